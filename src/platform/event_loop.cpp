// SPDX-License-Identifier: GPL-3.0-or-later
// The event loop and the event processing that long operations call on every pass.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "platform/paint_pacing.h"
#include "platform/ui.h"
#include "platform/ui_registry.h"

namespace {

// Armed while a long operation processes events, so that a wait in the dispatcher ends within
// a few milliseconds and the operation can test its flags and the clock again. Without an
// armed timer WaitForMoreEvents would block until the next user or serial event.
constexpr int WAKE_INTERVAL_MS = 2;

QTimer* wakeTimer() {
    static QTimer* timer = [] {
        auto* t = new QTimer(QCoreApplication::instance());
        t->setInterval(WAKE_INTERVAL_MS);
        t->setTimerType(Qt::PreciseTimer);
        return t;
    }();
    return timer;
}

// A quit asked for before the loop runs (the main window closed while start-up still talks to
// the sensor) is kept, so that the loop ends at once instead of waiting without a window.
bool quitRequested = false;
int quitCode = 0;

} // namespace

void ui::forgetPendingQuit() {
    quitRequested = false;
    quitCode = 0;
}

int RunUserInterface() {
    while (!quitRequested) {
        // Idle at the top level: no operation needs waking, so sleep until a real event.
        wakeTimer()->stop();
        ui::pacePaints(false);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    wakeTimer()->stop();
    quitRequested = false;
    return quitCode;
}

int QuitUserInterface(int returnCode) {
    quitCode = returnCode;
    quitRequested = true;
    return 0;
}

int UserInterfaceQuitPending() {
    return quitRequested ? 1 : 0;
}

int ProcessSystemEvents() {
    if (!wakeTimer()->isActive()) {
        wakeTimer()->start();
        ui::pacePaints(true);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return 0;
}
