# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` lays out and the Debian package CPack builds from it: the two programs,
# the desktop entry, its icon and the AppStream metainfo, all under one reverse-DNS id; the
# command-line front-end with its manual page and bash completion; the user guide the manual page
# names, with its pictures and example files; and the udev rule that sets FTDI USB-serial
# adapters' latency timer to 1 ms.
include(GNUInstallDirs)

set(KVOR_APP_ID io.github.kvor.QxDu)
set(KVOR_DIST_DIR ${PROJECT_SOURCE_DIR}/dist/linux)
# The scope program loads its logo (and the sharper copy for scaled screens) from its own
# directory, so it lives in a directory of its own with the logo beside it; the command path
# reaches it through a link, through which kvor-ctl and kvor-sim find its settings directory.
set(KVOR_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/kvor-qxdu)

install(TARGETS kvor-qxdu RUNTIME DESTINATION ${KVOR_PROGRAM_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/src/ui/shell/vk.bmp ${PROJECT_SOURCE_DIR}/src/ui/shell/vk@2x.bmp
        DESTINATION ${KVOR_PROGRAM_DIR})
install(TARGETS kvor-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS kvor-ctl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/dist/linux/kvor-ctl.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/dist/linux/kvor-ctl.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME kvor-ctl)
file(RELATIVE_PATH KVOR_PROGRAM_LINK /${CMAKE_INSTALL_BINDIR} /${KVOR_PROGRAM_DIR}/kvor-qxdu)
install(CODE "
    set(bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bindir}\")
    file(CREATE_LINK \"${KVOR_PROGRAM_LINK}\" \"\${bindir}/kvor-qxdu\" SYMBOLIC)
    message(STATUS \"Installing: \${bindir}/kvor-qxdu -> ${KVOR_PROGRAM_LINK}\")
")

# The user guide links its pictures and examples by relative paths; they go beside it.
install(FILES ${PROJECT_SOURCE_DIR}/docs/user-guide.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/screenshots ${PROJECT_SOURCE_DIR}/docs/examples
        DESTINATION ${CMAKE_INSTALL_DOCDIR} PATTERN .gitattributes EXCLUDE)
# udev reads rules from lib/udev/rules.d under /usr, whatever the libraries' directory is.
install(FILES ${KVOR_DIST_DIR}/60-kvor-usb-serial-latency.rules DESTINATION lib/udev/rules.d)

install(FILES ${KVOR_DIST_DIR}/${KVOR_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KVOR_DIST_DIR}/${KVOR_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${KVOR_DIST_DIR}/${KVOR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_PACKAGE_NAME kvor-qxdu)
set(CPACK_PACKAGE_VENDOR "The K-VOR-QX-DU developers")
set(CPACK_PACKAGE_CONTACT "The K-VOR-QX-DU developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Scope and set-up program for a dual laser line-sensor pair")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kvor-qxdu)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the programs link (the Qt 6 core, gui, widgets, serial-port and charts
# libraries among them) come from dpkg-shlibdeps; the window-system plugins Qt loads at run time
# it cannot see, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
include(CPack)
