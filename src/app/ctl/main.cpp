// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of kvor-ctl: a console application object, no window.
#include <QCoreApplication>

#include "app/ctl/ctl_program.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The window's name, so that both find the same settings directory when installed.
    QCoreApplication::setApplicationName(QStringLiteral("kvor-qxdu"));
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return RunCtl(args);
}
