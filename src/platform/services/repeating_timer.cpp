// SPDX-License-Identifier: GPL-3.0-or-later
// RepeatingTimer on a QTimer, made at the first start: an owner may outlive the application
// object or be made before it (an object with static storage), where no QTimer should exist.
#include "platform/services/repeating_timer.h"

#include <cmath>

#include <QTimer>

struct RepeatingTimer::State {
    QTimer timer;
    std::function<void()> tick;
    // A tick that processes events may see the next one come due; it is not entered twice.
    bool ticking = false;
};

RepeatingTimer::RepeatingTimer() = default;

RepeatingTimer::~RepeatingTimer() = default;

void RepeatingTimer::start(double seconds, std::function<void()> tick) {
    if (!state_) {
        state_ = std::make_unique<State>();
        QObject::connect(&state_->timer, &QTimer::timeout, [state = state_.get()] {
            if (state->ticking || !state->tick)
                return;
            state->ticking = true;
            state->tick();
            state->ticking = false;
        });
    }
    state_->tick = std::move(tick);
    state_->timer.start(static_cast<int>(std::lround(seconds * 1000)));
}

void RepeatingTimer::stop() {
    if (state_)
        state_->timer.stop();
}

bool RepeatingTimer::active() const {
    return state_ && state_->timer.isActive();
}
