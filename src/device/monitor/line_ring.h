// SPDX-License-Identifier: GPL-3.0-or-later
// The line monitor's memory: the last entries up to a fixed number, oldest overwritten first.
// Entries are numbered from the first ever taken, so that a view can ask for "everything after
// the one I showed last" even after the oldest were overwritten.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "device/monitor/line_entry.h"

class LineRing {
  public:
    static constexpr std::size_t DEFAULT_CAPACITY = 100000;

    explicit LineRing(std::size_t capacity = DEFAULT_CAPACITY);

    // The slot for the next entry, to be filled in place (no copy on the hot path); it may hold
    // an overwritten entry, so every field is the caller's to set.
    LineEntry& append();
    void clear();

    std::size_t capacity() const { return capacity_; }
    std::size_t size() const { return static_cast<std::size_t>(end_ - begin()); }
    // Numbers of the oldest entry kept and one past the newest.
    std::uint64_t begin() const { return end_ - std::min<std::uint64_t>(end_, entries_.size()); }
    std::uint64_t end() const { return end_; }
    // The entry numbered `number`, begin() <= number < end().
    const LineEntry& at(std::uint64_t number) const;

  private:
    std::size_t capacity_;
    std::vector<LineEntry> entries_;
    std::uint64_t end_ = 0;
};
