// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of kvor-qxdu: the application object, the panel resource, then WinMain.
#include <QApplication>

#include "app/program.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_decls.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kvor-qxdu"));
    QApplication::setQuitOnLastWindowClosed(false);
    RegisterPanels();
    return WinMain(nullptr, nullptr, nullptr, 0);
}
