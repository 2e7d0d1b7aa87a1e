// SPDX-License-Identifier: GPL-3.0-or-later
// The controller's X-FLASH: 16 pages of 256 words from word address 0x1000. Like real flash, a
// cleared page reads 0xFFFF and writing can only clear bits, so a page must be cleared first.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kvorsim {

class XFlashMemory {
  public:
    static constexpr std::uint16_t BASE = 0x1000;
    static constexpr int PAGE_WORDS = 256;
    static constexpr int PAGES = 16;
    static constexpr std::uint16_t ERASED = 0xFFFF;

    XFlashMemory() { words_.fill(ERASED); }

    // Clears the page that holds `address`; refused (false) outside 0x1100..0x1F00 because
    // page 0 holds the firmware's own data.
    bool clearPage(std::uint16_t address);
    // Programs consecutive words from `address`; refused outside 0x1100..0x1FFF, and words that
    // would run past the end are dropped.
    bool write(std::uint16_t address, std::span<const std::uint16_t> words);
    // Contents at a word address; 0 outside the memory.
    std::uint16_t word(std::uint16_t address) const;

  private:
    std::array<std::uint16_t, PAGES * PAGE_WORDS> words_{};
};

} // namespace kvorsim
