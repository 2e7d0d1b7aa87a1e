// SPDX-License-Identifier: GPL-3.0-or-later
// The controller's transmit queue. With pacing on, byte k of the line's continuous output may
// leave only when k+1 byte times (10 bit times: start, 8 data, stop) have passed since the line
// became busy, so a reader sees the timing of a real RS-232 line at the selected baud rate.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <span>

#include "reply.h"

namespace kvorsim {

class PacedOutput {
  public:
    using Clock = std::chrono::steady_clock;

    void setPacing(bool on) { pacing_ = on; }
    // Queues a reply produced at `producedAt`; it starts after its delay and after all that is
    // queued before it.
    void push(Reply reply, Clock::time_point producedAt);
    // The bytes of the head reply whose time has come; empty when nothing is due.
    std::span<const std::uint8_t> due(Clock::time_point now);
    // Marks the first `count` due bytes as written; call it after every `due`, also with 0, so
    // that a reply without bytes (a bare line drop) is taken off the queue. Returns true when
    // the reply that just ended asks for the line to drop.
    bool written(std::size_t count, Clock::time_point now);
    // When the next byte becomes due; nothing when the queue is empty.
    std::optional<Clock::time_point> nextDeadline() const;
    bool empty() const { return queue_.empty(); }
    void clear() { queue_.clear(); }

    // Duration of `bytes` on the line at `baudIndex`.
    static Clock::duration lineTime(std::size_t bytes, int baudIndex);

  private:
    struct Pending {
        Reply reply;
        Clock::time_point notBefore;
        std::optional<Clock::time_point> start;
        std::size_t sent = 0;
    };
    Clock::time_point startOf(Pending& pending);
    Clock::time_point deadline(const Pending& pending, std::size_t index) const;

    std::deque<Pending> queue_;
    bool pacing_ = true;
    // End of the last byte put on the line; the next reply cannot start before it.
    Clock::time_point lineFree_{};
};

} // namespace kvorsim
