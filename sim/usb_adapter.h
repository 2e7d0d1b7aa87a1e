// SPDX-License-Identifier: GPL-3.0-or-later
// A USB-serial adapter between the controller and the PC, as the common chips behave: bytes
// received from the line wait in the adapter until a USB packet's worth (62 bytes) is there or
// the latency timer, started by the first byte waiting, runs out. A 36-byte answer therefore
// reaches the PC a whole latency period after it began.
#pragma once

#include <chrono>
#include <optional>
#include <span>

#include "frames.h"

namespace kvorsim {

class UsbAdapter {
  public:
    using Clock = std::chrono::steady_clock;
    // Data bytes in one USB packet of the adapter (64 bytes less two status bytes).
    static constexpr std::size_t PACKET_BYTES = 62;

    explicit UsbAdapter(std::chrono::milliseconds latency = {}) : latency_(latency) {}

    // No latency: bytes pass at once, nothing is held.
    bool passesAtOnce() const { return latency_.count() <= 0; }
    void setLatency(std::chrono::milliseconds latency) { latency_ = latency; }

    // Bytes from the line, received at `now`.
    void take(std::span<const std::uint8_t> bytes, Clock::time_point now);
    // What the adapter hands the PC at `now`: a full packet, or all it holds once the latency
    // has passed; empty while it holds its bytes.
    std::span<const std::uint8_t> released(Clock::time_point now) const;
    // The PC took the first `count` bytes of released(); the timer starts again for the rest.
    void handedOver(std::size_t count, Clock::time_point now);
    // When the held bytes are released, if any are held.
    std::optional<Clock::time_point> nextDeadline() const;
    bool empty() const { return held_.empty(); }
    void clear() { held_.clear(); }

  private:
    std::chrono::milliseconds latency_;
    Bytes held_;
    Clock::time_point heldSince_{};
};

} // namespace kvorsim
