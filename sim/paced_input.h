// SPDX-License-Identifier: GPL-3.0-or-later
// The controller's receive side on a line paced both ways: bytes the PC wrote at once are
// taken only when they would have crossed the line, 10 bit times a byte after the line was
// free, so a request's own line time passes before the controller can answer it.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "frames.h"

namespace kvorsim {

class PacedInput {
  public:
    using Clock = std::chrono::steady_clock;

    // Bytes that arrived together, and what they were sent with.
    struct Arrival {
        Bytes bytes;
        // The speed the PC's side of the line was set to, when it is known.
        std::optional<long> pcBaud;
        Clock::time_point takenAt;
    };

    // Queues bytes that arrived at `arrivedAt` on a line at `baudIndex`; they are taken after
    // their line time, once those before them are.
    void push(std::span<const std::uint8_t> bytes, std::optional<long> pcBaud,
              Clock::time_point arrivedAt, int baudIndex);
    // Takes the arrivals whose line time has passed, oldest first.
    std::vector<Arrival> due(Clock::time_point now);
    // When the next arrival is due; nothing when none waits.
    std::optional<Clock::time_point> nextDeadline() const;
    void clear() { queue_.clear(); }

  private:
    std::deque<Arrival> queue_;
    // When the last byte queued has crossed the line.
    Clock::time_point lineFree_{};
};

} // namespace kvorsim
