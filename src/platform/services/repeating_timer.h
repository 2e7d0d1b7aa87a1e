// SPDX-License-Identifier: GPL-3.0-or-later
// A timer that calls a function at a fixed interval from the event loop (and from inside
// ProcessSystemEvents, like every other event). For watches that need no thread: "is the lost
// device back?", "draw what came since the last look". Usable without any panel service. The tick
// runs on the application's thread; start and stop may be called from any thread.
#pragma once

#include <functional>
#include <memory>

class RepeatingTimer {
  public:
    RepeatingTimer();
    ~RepeatingTimer();
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;

    // Calls `tick` every `seconds` until stop(); a running timer restarts with the new values.
    void start(double seconds, std::function<void()> tick);
    void stop();
    bool active() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};
