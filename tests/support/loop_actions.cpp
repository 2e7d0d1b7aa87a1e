// SPDX-License-Identifier: GPL-3.0-or-later
// In-loop actions on zero-interval timers, which fire on every event pass.
#include "loop_actions.h"

#include <QTimer>

#include "platform/services/timing.h"

// Polls each armed condition from a zero-interval timer, so the check runs whenever the program's
// own loop processes events; timers_ keeps the timers, fired or not, until clear() or the
// destructor deletes them.
LoopActions::~LoopActions() {
    clear();
}

void LoopActions::clear() {
    for (QTimer* t : timers_)
        delete t;
    timers_.clear();
}

void LoopActions::whenInsideLoop(std::function<bool()> condition, std::function<void()> action,
                                 double seconds, std::function<void()> fallback) {
    auto* timer = new QTimer;
    timers_.push_back(timer);
    const double deadline = Timer() + seconds;
    QObject::connect(timer, &QTimer::timeout, [=, this] {
        if (condition()) {
            // Stopped before the action runs: an action that processes events itself would
            // otherwise be fired again.
            timer->stop();
            action();
        } else if (Timer() > deadline) {
            timer->stop();
            gaveUp_ = true;
            if (fallback)
                fallback();
        }
    });
    timer->start(0);
}
