// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of kvor-qxdu: the command line, the application object, the panel resource,
// the sensor session, then WinMain.
#include <cstdio>
#include <memory>

#include <QApplication>

#include "app/command_line.h"
#include "app/program.h"
#include "device/device_session.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_decls.h"
#include "ui/shell/window_session_thread.h"

namespace {

// The desktop entry's id (dist/linux), so that desktops group the window with its entry.
constexpr const char* DESKTOP_ID = "io.github.kvor.QxDu";

} // namespace

int main(int argc, char** argv) {
    // --help and --version need no display, so they are answered before Qt starts.
    WindowOptions options;
    const CommandLineResult parsed = ParseWindowCommandLine(argc, argv, options);
    if (parsed.action == CommandLineResult::Exit) {
        std::fputs(parsed.output.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kvor-qxdu"));
    QApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DESKTOP_ID));
    RegisterPanels();
    // The window's one controller: its session lives on a thread of its own for the whole life
    // of the window; the window's thread has a session of its own that shows what that one
    // reports and never opens a port.
    const auto windowSession = std::make_unique<DeviceSession>();
    SessionInUse use(*windowSession);
    WindowSessionThread sessionThread(*windowSession);
    return WinMain(options, sessionThread);
}
