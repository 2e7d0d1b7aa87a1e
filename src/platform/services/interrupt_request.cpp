// SPDX-License-Identifier: GPL-3.0-or-later
// The signal handler only raises a flag; a timer on each event-processing thread that installed
// a handler looks at it and calls that thread's front-end, since nothing else may be done inside
// a signal handler. A thread that waits without processing events looks at it itself
// (ServeInterruptRequest).
#include "platform/services/interrupt_request.h"

#include <atomic>
#include <csignal>
#include <mutex>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace {

// Lock-free, so the signal handler may set it; every thread reads it.
std::atomic<int> interrupted{0};
static_assert(std::atomic<int>::is_always_lock_free);
// How often the flag is looked at: well inside the time a user waits for a reaction.
constexpr int POLL_MS = 20;

// The handlers installed on all threads: the signal's disposition follows their number.
std::mutex installedLock;
int installed = 0;

struct InterruptWatch {
    void (*callback)() = nullptr;
    QTimer* timer = nullptr;
    bool reported = false;
};

// One per thread: the timer and the callback belong to the thread that installed them.
InterruptWatch& watch() {
    thread_local InterruptWatch w;
    return w;
}

extern "C" void onSignal(int) {
    interrupted.store(1);
    // A second interrupt must still end a program that does not stop.
    std::signal(SIGINT, SIG_DFL);
}

bool lookAtFlag() {
    InterruptWatch& w = watch();
    if (interrupted.load() == 0 || w.reported || w.callback == nullptr)
        return false;
    w.reported = true;
    w.callback();
    return true;
}

// The application thread's timer lives as long as the application object; another thread's
// goes with its thread.
QTimer* newWatchTimer() {
    QCoreApplication* app = QCoreApplication::instance();
    // A thread without an event dispatcher (a plain std::thread) has no use for a timer: its
    // waits look at the flag themselves.
    if (app == nullptr || QThread::currentThread()->eventDispatcher() == nullptr)
        return nullptr;
    const bool applicationThread = app->thread() == QThread::currentThread();
    auto* timer = new QTimer(applicationThread ? app : nullptr);
    QObject::connect(timer, &QTimer::timeout, [] { lookAtFlag(); });
    if (!applicationThread)
        QObject::connect(QThread::currentThread(), &QThread::finished, timer,
                         &QObject::deleteLater);
    return timer;
}

void removeHandler(InterruptWatch& w) {
    const std::lock_guard<std::mutex> lock(installedLock);
    if (w.callback != nullptr && --installed == 0)
        std::signal(SIGINT, SIG_DFL);
    w.callback = nullptr;
    if (w.timer != nullptr)
        w.timer->stop();
}

void addHandler(InterruptWatch& w, void (*onInterrupt)()) {
    const std::lock_guard<std::mutex> lock(installedLock);
    if (w.callback == nullptr && installed++ == 0) {
        interrupted.store(0);
        std::signal(SIGINT, onSignal);
    }
    w.callback = onInterrupt;
    w.reported = false;
}

} // namespace

void InstallInterruptHandler(void (*onInterrupt)()) {
    InterruptWatch& w = watch();
    if (onInterrupt == nullptr) {
        removeHandler(w);
        return;
    }
    addHandler(w, onInterrupt);
    if (w.timer == nullptr)
        w.timer = newWatchTimer();
    if (w.timer != nullptr)
        w.timer->start(POLL_MS);
}

int ServeInterruptRequest() {
    return lookAtFlag() ? 1 : 0;
}

int InterruptRequested() {
    return interrupted.load() != 0 ? 1 : 0;
}
