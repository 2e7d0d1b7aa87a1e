// SPDX-License-Identifier: GPL-3.0-or-later
// Monotonic seconds and a plain wait.
#include <chrono>
#include <thread>

#include "platform/services/timing.h"

// Measures seconds on a steady clock from the first call of Timer, and blocks the calling thread
// for waits above zero.
double Timer() {
    using clock = std::chrono::steady_clock;
    static const clock::time_point origin = clock::now();
    return std::chrono::duration<double>(clock::now() - origin).count();
}

void Delay(double seconds) {
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}
