// SPDX-License-Identifier: GPL-3.0-or-later
// The blocking waiter and the accessors of the session's waiter.
#include "device/link/line_waiter.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "device/device_session.h"
#include "platform/services/interrupt_request.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"

namespace {

// The longest the waiter blocks before it looks at the interrupt and the cancel flag again.
constexpr double SLICE_SECONDS = 0.05;

} // namespace

void BlockingLineWaiter::waitForLine(unsigned short port, int count, double maxSeconds) {
    const double end = Timer() + std::max(maxSeconds, 0.0);
    for (;;) {
        const double left = end - Timer();
        const double slice = std::clamp(left, 0.0, SLICE_SECONDS);
        const int result = ComWaitForInput(port, count, slice);
        if (ServeInterruptRequest() != 0 || cancelled())
            return;
        if (result == RS232_TIMEOUT) {
            if (left <= SLICE_SECONDS)
                return;
            continue;
        }
        // A port that is not open (and was not lost just now) has nothing to wait for: the
        // slice is slept out, so that a caller that waits again does not spin.
        if (result < 0 && GetComLineError(port) == 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(slice));
        return;
    }
}

LineWaiter& lineWaiter() {
    return *deviceSession().waiter;
}

void waitForLine(unsigned short port, int count, double maxSeconds) {
    lineWaiter().waitForLine(port, count, maxSeconds);
}

bool waitsCancelled() {
    return lineWaiter().cancelled();
}
