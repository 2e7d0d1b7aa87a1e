// SPDX-License-Identifier: GPL-3.0-or-later
// The event loop and the event processing that long operations call on every pass.
#include <algorithm>
#include <atomic>
#include <cmath>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "platform/services/event_loop.h"
#include "platform/services/event_loop_hooks.h"

namespace {

// Armed while a long operation processes events, so that a wait in the dispatcher ends within
// a few milliseconds and the operation can test its flags and the clock again. Without an
// armed timer WaitForMoreEvents would block until the next user or serial event.
constexpr int WAKE_INTERVAL_MS = 2;

bool onApplicationThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && app->thread() == QThread::currentThread();
}

// Timers belong to the thread that processes events. The application thread's live as long as
// the application object; another thread's (a port's own thread in kvor-ctl) go with it.
QTimer* newPreciseTimer(bool singleShot) {
    const bool applicationThread = onApplicationThread();
    auto* t = new QTimer(applicationThread ? QCoreApplication::instance() : nullptr);
    t->setSingleShot(singleShot);
    t->setTimerType(Qt::PreciseTimer);
    if (!applicationThread && QThread::currentThread() != nullptr)
        QObject::connect(QThread::currentThread(), &QThread::finished, t, &QObject::deleteLater);
    return t;
}

QTimer* wakeTimer() {
    thread_local QTimer* timer = [] {
        QTimer* t = newPreciseTimer(false);
        t->setInterval(WAKE_INTERVAL_MS);
        return t;
    }();
    return timer;
}

// Ends the sleep of ProcessSystemEventsFor at its time-out.
QTimer* deadlineTimer() {
    thread_local QTimer* timer = newPreciseTimer(true);
    return timer;
}

// A quit asked for before the loop runs (the main window closed while start-up still talks to
// the sensor) is kept, so that the loop ends at once instead of waiting without a window. A
// sensor session's own thread may ask as well.
std::atomic<bool> quitRequested{false};
std::atomic<int> quitCode{0};

platform::EventProcessingHook processingHook = nullptr;

// The hook paces the window's repaints: events processed on any other thread are none of its
// business.
void tellProcessingHook(bool longOperation) {
    if (processingHook && onApplicationThread())
        processingHook(longOperation);
}

} // namespace

void platform::setEventProcessingHook(EventProcessingHook hook) {
    processingHook = hook;
}

void platform::forgetPendingQuit() {
    quitRequested = false;
    quitCode = 0;
}

int RunUserInterface() {
    while (!quitRequested) {
        // Idle at the top level: no operation needs waking, so sleep until a real event.
        wakeTimer()->stop();
        tellProcessingHook(false);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    wakeTimer()->stop();
    deadlineTimer()->stop();
    quitRequested = false;
    return quitCode;
}

int QuitUserInterface(int returnCode) {
    quitCode = returnCode;
    quitRequested = true;
    // Asked from another thread: an empty call wakes the application's loop to see it.
    if (QCoreApplication* app = QCoreApplication::instance();
        app != nullptr && !onApplicationThread())
        QMetaObject::invokeMethod(
            app, [] {}, Qt::QueuedConnection);
    return 0;
}

int UserInterfaceQuitPending() {
    return quitRequested ? 1 : 0;
}

int ProcessSystemEvents() {
    if (!wakeTimer()->isActive()) {
        wakeTimer()->start();
        tellProcessingHook(true);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return 0;
}

int ProcessSystemEventsFor(double maxSeconds) {
    // No polling wake-up: the wait ends with the next event or the time-out.
    wakeTimer()->stop();
    tellProcessingHook(true);
    if (!(maxSeconds > 0)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return 0;
    }
    // Rounded up, so that the caller's clock shows the time-out passed when the timer ends the
    // wait, instead of a spin through the last fraction of a millisecond.
    const double ms = std::ceil(std::min(maxSeconds, 3600.0) * 1000.0);
    deadlineTimer()->start(static_cast<int>(ms));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    deadlineTimer()->stop();
    return 0;
}
