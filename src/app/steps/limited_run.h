// SPDX-License-Identifier: GPL-3.0-or-later
// RUN until a number of frames or a time is reached, or the front-end asks it to stop, for the
// front-ends that end RUN themselves (kvor-ctl's `run`, the library's run).
#pragma once

#include <functional>

struct RunLimits {
    long count = 0;     // 0: no limit
    double seconds = 0; // 0: no limit
};

struct LimitedRunEnd {
    bool stopped = false;      // RUN ended by a stop, not by a time-out
    bool limitReached = false; // the count or the time was reached
};

// Runs RUN with `onFrame` and `onBetweenExchanges`, the front-end listener's hooks, set for its
// length and cleared after it. `takeFrame(seconds since the start)` sees each frame taken and
// returns false to end RUN there; a limit reached, or `stopAsked()` true, ends it at the next
// frame or safe point.
LimitedRunEnd RunWithLimits(std::function<void()>& onFrame,
                            std::function<void()>& onBetweenExchanges, const RunLimits& limits,
                            const std::function<bool(double)>& takeFrame,
                            const std::function<bool()>& stopAsked = {});
