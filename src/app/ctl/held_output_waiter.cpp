// SPDX-License-Identifier: GPL-3.0-or-later
// A wait never runs past the moment held output is due: it ends early, and its caller waits
// again (every caller of a waiter looks at its answer and the clock after each wait).
#include "app/ctl/held_output_waiter.h"

#include <algorithm>

#include "app/ctl/result_output.h"
#include "device/device_session.h"

namespace {

// How much later than due a wait writes held lines out: a line written within it takes them
// along, so that a steady run of lines costs no wake-up of its own.
constexpr double GRACE_SECONDS = 0.02;

} // namespace

HeldOutputWaiter::HeldOutputWaiter() : session_(deviceSession()), inner_(*session_.waiter) {
    session_.waiter = this;
}

HeldOutputWaiter::~HeldOutputWaiter() {
    session_.waiter = &inner_;
}

void HeldOutputWaiter::waitForLine(unsigned short port, int count, double maxSeconds) {
    inner_.waitForLine(port, count, std::min(maxSeconds, WriteHeldOutputWhenDue() + GRACE_SECONDS));
}
