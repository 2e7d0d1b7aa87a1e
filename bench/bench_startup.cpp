// SPDX-License-Identifier: GPL-3.0-or-later
// Time from this process's start (as the kernel records it) to the program's main window shown,
// with the virtual controller answering on a paced line at 19200 baud.
#include <cstdio>

#include <QApplication>
#include <QWidget>

#include "bench_harness.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/timing.h"
#include "ui/shell/app_shell.h"

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    auto sim = session.startProgram(1, true);
    if (!sim)
        return 1;
    const double begin = Timer();
    QWidget* mainWindow = Inspect_Panel(panelHandles().pHandle);
    while (mainWindow == nullptr || !mainWindow->isVisible()) {
        if (Timer() - begin > 10) {
            std::fprintf(stderr, "the main window was not shown\n");
            return 1;
        }
        QApplication::processEvents();
        mainWindow = Inspect_Panel(panelHandles().pHandle);
    }
    const double seconds = bench::secondsSinceProcessStart();
    bench::Session::endProgram(sim);
    bench::figure("startup_ms", seconds * 1000.0, "ms");
    return 0;
}
