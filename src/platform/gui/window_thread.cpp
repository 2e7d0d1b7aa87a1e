// SPDX-License-Identifier: GPL-3.0-or-later
// Calls from other threads carried to the application thread as queued functors, the caller
// waiting on a condition variable. The caller checks every few milliseconds whether the window
// still takes calls, and a call it gave up on is marked under the same lock the functor runs
// under, so a dropped call never runs later with the caller's references gone.
#include "platform/gui/window_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

#include <QCoreApplication>
#include <QThread>

#include "platform/gui/ui.h"

namespace platform {

namespace {

std::atomic<bool> callsEnded{false};

// How often a waiting caller looks whether the window still takes calls.
constexpr std::chrono::milliseconds LOOK_INTERVAL{20};

struct PendingCall {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool dropped = false;
    int result = UIE_NO_WINDOW;
};

bool windowTakesCalls() {
    return !callsEnded.load() && QCoreApplication::instance() != nullptr &&
           !QCoreApplication::closingDown();
}

} // namespace

bool onWindowThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || app->thread() == QThread::currentThread();
}

int callOnWindowThread(const std::function<int()>& call) {
    if (onWindowThread())
        return call();
    if (!windowTakesCalls())
        return UIE_NO_WINDOW;
    auto pending = std::make_shared<PendingCall>();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [pending, &call] {
            const std::lock_guard<std::mutex> hold(pending->lock);
            if (pending->dropped)
                return;
            pending->result = call();
            pending->done = true;
            pending->finished.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> hold(pending->lock);
    while (!pending->done) {
        if (!windowTakesCalls()) {
            pending->dropped = true;
            return UIE_NO_WINDOW;
        }
        pending->finished.wait_for(hold, LOOK_INTERVAL);
    }
    return pending->result;
}

void postToWindowThread(std::function<void()> call) {
    if (!windowTakesCalls())
        return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

void endWindowThreadCalls() {
    callsEnded.store(true);
}

void beginWindowThreadCalls() {
    callsEnded.store(false);
}

} // namespace platform

void PostToWindowThread(std::function<void()> call) {
    platform::postToWindowThread(std::move(call));
}

void RunOnWindowThread(std::function<void()> call) {
    if (platform::onWindowThread())
        call();
    else
        platform::postToWindowThread(std::move(call));
}
