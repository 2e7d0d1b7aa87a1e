# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` lays out and the Debian packages CPack builds from it, one for each
# install component:
#   window   kvor-qxdu: the scope program, its logo and the logo's sharper copy, the desktop
#            entry, its icon and the AppStream metainfo, all under one reverse-DNS id;
#   tools    kvor-qxdu-tools: kvor-ctl with its manual page and bash completion, the virtual
#            controller kvor-sim, the user guide the manual page names (with its pictures and
#            example files), and the udev rule that sets FTDI USB-serial adapters' latency timer
#            to 1 ms; neither program links a Qt GUI library, so the package needs none and
#            serves a machine without a display.
#   dev      kvor-qxdu-dev: libkvor, the sensor library for programs of their own, with its
#            headers, CMake package and pkg-config file (src/app/lib/ installs them); it links
#            no Qt GUI library either.
#   python   python3-kvor: the Python module kvor on libkvor and its type stubs, in Debian's
#            python3 path (src/app/lib/python/ installs them); built when pybind11 is there.
# The window depends on the tools package: the guide and the udev rule serve it as well, and a
# machine without a display gets them without the window.
include(GNUInstallDirs)

set(KVOR_APP_ID io.github.kvor.QxDu)
set(KVOR_DIST_DIR ${PROJECT_SOURCE_DIR}/dist/linux)
# The scope program loads its logo (and the sharper copy for scaled screens) from its own
# directory, so it lives in a directory of its own with the logo beside it; the command path
# reaches it through a link, through which kvor-ctl and kvor-sim find its settings directory.
set(KVOR_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/kvor-qxdu)

install(TARGETS kvor-qxdu RUNTIME DESTINATION ${KVOR_PROGRAM_DIR} COMPONENT window)
install(FILES ${PROJECT_SOURCE_DIR}/src/ui/shell/vk.bmp ${PROJECT_SOURCE_DIR}/src/ui/shell/vk@2x.bmp
        DESTINATION ${KVOR_PROGRAM_DIR} COMPONENT window)
install(TARGETS kvor-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
install(TARGETS kvor-ctl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
install(FILES ${PROJECT_SOURCE_DIR}/dist/linux/kvor-ctl.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT tools)
install(FILES ${PROJECT_SOURCE_DIR}/dist/linux/kvor-ctl.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME kvor-ctl
        COMPONENT tools)
file(RELATIVE_PATH KVOR_PROGRAM_LINK /${CMAKE_INSTALL_BINDIR} /${KVOR_PROGRAM_DIR}/kvor-qxdu)
install(CODE "
    set(bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bindir}\")
    file(CREATE_LINK \"${KVOR_PROGRAM_LINK}\" \"\${bindir}/kvor-qxdu\" SYMBOLIC)
    message(STATUS \"Installing: \${bindir}/kvor-qxdu -> ${KVOR_PROGRAM_LINK}\")
" COMPONENT window)

# The user guide links its pictures and examples by relative paths; they go beside it.
# It goes with kvor-ctl's manual page, which names it.
install(FILES ${PROJECT_SOURCE_DIR}/docs/user-guide.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT tools)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/screenshots ${PROJECT_SOURCE_DIR}/docs/examples
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT tools PATTERN .gitattributes EXCLUDE)
# udev reads rules from lib/udev/rules.d under /usr, whatever the libraries' directory is. The
# rule serves every program on a USB adapter, so it goes with the tools, which the window needs.
install(FILES ${KVOR_DIST_DIR}/60-kvor-usb-serial-latency.rules DESTINATION lib/udev/rules.d
        COMPONENT tools)

install(FILES ${KVOR_DIST_DIR}/${KVOR_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT window)
install(FILES ${KVOR_DIST_DIR}/${KVOR_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT window)
install(FILES ${KVOR_DIST_DIR}/${KVOR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT window)

set(CPACK_PACKAGE_NAME kvor-qxdu)
set(CPACK_PACKAGE_VENDOR "The K-VOR-QX-DU developers")
set(CPACK_PACKAGE_CONTACT "The K-VOR-QX-DU developers")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kvor-qxdu)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# One package per component. Each description's first line is the package's summary.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL window tools dev)
if(TARGET kvor_python)
    list(APPEND CPACK_COMPONENTS_ALL python)
endif()
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME kvor-qxdu)
set(CPACK_DEBIAN_WINDOW_DESCRIPTION
    "Scope and set-up program for a dual laser line-sensor pair
The window program kvor-qxdu: live measurements, video profiles, parameter
blocks, recording and X-FLASH programming of a K-VOR-QX-DU sensor pair.")
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME kvor-qxdu-tools)
set(CPACK_DEBIAN_TOOLS_DESCRIPTION
    "Command-line tools for a dual laser line-sensor pair
kvor-ctl, the K-VOR-QX-DU sensor pair from the command line for scripts and
test rigs, and kvor-sim, a virtual sensor controller on a pseudo-terminal or
over TCP. Neither needs a display or a Qt GUI library.")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME kvor-qxdu-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_DESCRIPTION
    "Library for programs that use a dual laser line-sensor pair
libkvor and its C++ headers: open a K-VOR-QX-DU sensor pair on a serial port
or a network address, identify it, take measurement frames, read and write
its parameter blocks. With a CMake package (find_package(kvor)) and a
pkg-config file. Needs no display or Qt GUI library.")
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-kvor)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_DESCRIPTION
    "Python module for a dual laser line-sensor pair
The module kvor on libkvor: open a K-VOR-QX-DU sensor pair on a serial port or
a network address, identify it, take measurement frames, the video profiles
and scan buffers as numpy arrays, read and write its parameter blocks. With
type stubs for editors.")
# The libraries the programs link come from dpkg-shlibdeps: for the window the Qt 6 core, gui,
# widgets, serial-port, network, charts and svg libraries; for the tools Qt 6 core, serial-port
# and network only. The window-system plugins Qt loads at run time it cannot see, so the window
# names them here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The window takes the user guide and the udev rule from the tools package of its own version.
set(CPACK_COMPONENT_WINDOW_DEPENDS tools)
# The Python module loads libkvor, which kvor-qxdu-dev holds, of its own version; the
# interpreter and numpy it cannot name through its libraries, so they are named here. libkvor
# is no library of the system yet when the package is built: dpkg-shlibdeps finds it in the
# build tree and the dependency on the dev package stands for it.
set(CPACK_COMPONENT_PYTHON_DEPENDS dev)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3, python3-numpy")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/src/app/lib)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
include(CPack)
