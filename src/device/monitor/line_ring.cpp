// SPDX-License-Identifier: GPL-3.0-or-later
// The bounded ring of line monitor entries.
#include "device/monitor/line_ring.h"

#include <algorithm>

LineRing::LineRing(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

LineEntry& LineRing::append() {
    // Grows until full, then reuses the oldest slot: no allocation once the ring is full.
    LineEntry* slot;
    if (entries_.size() < capacity_)
        slot = &entries_.emplace_back();
    else
        slot = &entries_[end_ % capacity_];
    ++end_;
    return *slot;
}

void LineRing::clear() {
    entries_.clear();
    end_ = 0;
}

const LineEntry& LineRing::at(std::uint64_t number) const {
    return entries_[number % capacity_];
}
