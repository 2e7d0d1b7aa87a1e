// SPDX-License-Identifier: GPL-3.0-or-later
// Re-aligning frame splitter for the PC-to-controller direction.
#include "frame_splitter.h"

#include <algorithm>

namespace kvorsim {

void FrameSplitter::push(std::span<const std::uint8_t> bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
}

void FrameSplitter::alignOnSync() {
    // Find the first 0x00 0x55 pair; a lone 0x00 at the very end may be the start of one.
    std::size_t start = 0;
    while (start + 1 < pending_.size() && !(pending_[start] == 0x00 && pending_[start + 1] == 0x55))
        ++start;
    if (start + 1 == pending_.size() && pending_[start] != 0x00)
        ++start;
    start = std::min(start, pending_.size());
    skipped_ += start;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start));
}

std::optional<CommandFrame> FrameSplitter::next() {
    alignOnSync();
    if (pending_.size() < kvor::FRAME_SIZE)
        return std::nullopt;
    CommandFrame frame{};
    std::copy_n(pending_.begin(), kvor::FRAME_SIZE, frame.begin());
    pending_.erase(pending_.begin(), pending_.begin() + kvor::FRAME_SIZE);
    return frame;
}

} // namespace kvorsim
