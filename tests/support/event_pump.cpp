// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting loops for tests (see event_pump.h).
#include "event_pump.h"

#include "platform/services/event_loop.h"
#include "platform/services/timing.h"

namespace {
// Pumps system events until a condition or deadline is met, counting the calls in progress so
// callbacks can detect nesting.
int depth = 0;
}

bool pumpEventsUntil(const std::function<bool()>& done, double seconds) {
    const double end = Timer() + seconds;
    while (!done() && Timer() < end) {
        ++depth;
        ProcessSystemEvents();
        --depth;
    }
    // Asked afresh, since the last pass may have met the condition after the deadline.
    return done();
}

void pumpEventsFor(double seconds) {
    pumpEventsUntil([] { return false; }, seconds);
}

int pumpDepth() {
    return depth;
}
