// SPDX-License-Identifier: GPL-3.0-or-later
// Cuts the byte stream from the PC into 36-byte command frames. Bytes arrive in any portions;
// anything before a 0x00 0x55 sync word is dropped so the stream re-aligns after junk.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/commands.h"

namespace kvorsim {

using CommandFrame = std::array<std::uint8_t, kvor::FRAME_SIZE>;

class FrameSplitter {
  public:
    void push(std::span<const std::uint8_t> bytes);
    // The next complete frame, if one has arrived.
    std::optional<CommandFrame> next();
    // Bytes dropped so far because they came before a sync word.
    std::size_t skippedBytes() const { return skipped_; }

  private:
    void alignOnSync();

    std::vector<std::uint8_t> pending_;
    std::size_t skipped_ = 0;
};

} // namespace kvorsim
