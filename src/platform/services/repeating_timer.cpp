// SPDX-License-Identifier: GPL-3.0-or-later
// RepeatingTimer on a QTimer, made at the first start: an owner may outlive the application
// object or be made before it (an object with static storage), where no QTimer should exist.
// The QTimer belongs to the application's thread, which has the event loop that fires it; a
// start or stop from another thread (a sensor session's own) is handed to that thread in order.
#include "platform/services/repeating_timer.h"

#include <atomic>
#include <cmath>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

struct RepeatingTimer::State {
    QTimer timer;
    std::function<void()> tick;
    // A tick that processes events may see the next one come due; it is not entered twice.
    bool ticking = false;
    std::atomic<bool> running{false};
};

namespace {

QThread* applicationThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr ? app->thread() : nullptr;
}

// Runs `change` on the timer's thread: at once there, else queued to it.
template <class Change> void onTimerThread(QTimer& timer, Change change) {
    if (QThread::currentThread() == timer.thread())
        change();
    else
        QMetaObject::invokeMethod(&timer, change, Qt::QueuedConnection);
}

} // namespace

RepeatingTimer::RepeatingTimer() = default;

RepeatingTimer::~RepeatingTimer() = default;

void RepeatingTimer::start(double seconds, std::function<void()> tick) {
    if (!state_) {
        state_ = std::make_unique<State>();
        if (QThread* home = applicationThread();
            home != nullptr && home != QThread::currentThread())
            state_->timer.moveToThread(home);
        QObject::connect(&state_->timer, &QTimer::timeout, [state = state_.get()] {
            if (state->ticking || !state->tick)
                return;
            state->ticking = true;
            state->tick();
            state->ticking = false;
        });
    }
    const int ms = static_cast<int>(std::lround(seconds * 1000));
    state_->running = true;
    onTimerThread(state_->timer, [state = state_.get(), ms, tick = std::move(tick)]() mutable {
        state->tick = std::move(tick);
        state->timer.start(ms);
    });
}

void RepeatingTimer::stop() {
    if (!state_)
        return;
    state_->running = false;
    onTimerThread(state_->timer, [state = state_.get()] { state->timer.stop(); });
}

bool RepeatingTimer::active() const {
    return state_ && state_->running.load();
}
