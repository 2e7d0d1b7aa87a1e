// SPDX-License-Identifier: GPL-3.0-or-later
// The USB-serial adapter's receive buffer and latency timer.
#include "usb_adapter.h"

#include <algorithm>

namespace kvorsim {

// Bytes queue in held_: take() appends them, released() only shows what may leave, and
// handedOver() removes what the PC really took. Only the first byte entering an empty buffer
// starts the timer, so later bytes do not postpone it.
void UsbAdapter::take(std::span<const std::uint8_t> bytes, Clock::time_point now) {
    if (bytes.empty())
        return;
    if (held_.empty())
        heldSince_ = now;
    held_.insert(held_.end(), bytes.begin(), bytes.end());
}

// The span points into held_, so use it before the next take() or handedOver().
std::span<const std::uint8_t> UsbAdapter::released(Clock::time_point now) const {
    if (held_.size() >= PACKET_BYTES)
        return std::span<const std::uint8_t>(held_).first(PACKET_BYTES);
    if (!held_.empty() && now >= heldSince_ + latency_)
        return held_;
    return {};
}

void UsbAdapter::handedOver(std::size_t count, Clock::time_point now) {
    // With 100 bytes held and 62 taken, 38 wait a fresh latency period.
    count = std::min(count, held_.size());
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(count));
    if (count > 0)
        heldSince_ = now;
}

std::optional<UsbAdapter::Clock::time_point> UsbAdapter::nextDeadline() const {
    if (held_.empty())
        return std::nullopt;
    return heldSince_ + latency_;
}

} // namespace kvorsim
