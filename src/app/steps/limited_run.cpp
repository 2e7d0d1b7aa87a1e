// SPDX-License-Identifier: GPL-3.0-or-later
// RUN with its limits looked at after each frame and at each safe point.
#include "app/steps/limited_run.h"

#include "device/acquisition/acquisition_modes.h"
#include "device/model/acquisition_buffers.h"
#include "platform/services/timing.h"

// Borrows the two listener hooks for one blocking PushRUN and ends it by setting the session's
// runState, which the RUN loop tests on each pass. Both hooks share one frame counter and one
// start time.
LimitedRunEnd RunWithLimits(std::function<void()>& onFrame,
                            std::function<void()>& onBetweenExchanges, const RunLimits& limits,
                            const std::function<bool(double)>& takeFrame,
                            const std::function<bool()>& stopAsked) {
    long frames = 0;
    const double start = Timer();
    auto limitReached = [&] {
        return (limits.count > 0 && frames >= limits.count) ||
               (limits.seconds > 0 && Timer() - start >= limits.seconds);
    };
    auto stopWhen = [&](bool stop) {
        // stopAsked may be empty, and calling an empty std::function throws, so it is tested
        // first.
        if (stop || limitReached() || (stopAsked && stopAsked()))
            acquisition().runState = RUN_STOPPED;
    };
    onFrame = [&] {
        ++frames;
        stopWhen(!takeFrame(Timer() - start));
    };
    onBetweenExchanges = [&] { stopWhen(false); };
    PushRUN();
    // The lambdas refer to locals of this call, so they must not outlive it.
    onFrame = nullptr;
    onBetweenExchanges = nullptr;
    return {acquisition().runState == RUN_STOPPED, limitReached()};
}
