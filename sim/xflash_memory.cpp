// SPDX-License-Identifier: GPL-3.0-or-later
// Page clearing and bit-clearing writes of the X-FLASH model.
#include "xflash_memory.h"

#include "protocol/commands.h"

namespace kvorsim {

namespace {
// Word addresses become indexes into words_ by subtracting BASE, and END, one past the last word
// (0x1000 + 16 * 256 = 0x2000), bounds writing and reading.
constexpr std::uint32_t END = XFlashMemory::BASE + XFlashMemory::PAGES * XFlashMemory::PAGE_WORDS;
}

bool XFlashMemory::clearPage(std::uint16_t address) {
    if (address < kvor::XFLASH_FIRST || address > kvor::XFLASH_LAST)
        return false;
    // Integer division rounds down to the page start: 0x1234 gives offset 0x234, page 2, index
    // 0x200.
    const std::size_t first = (address - BASE) / PAGE_WORDS * PAGE_WORDS;
    for (std::size_t i = 0; i < PAGE_WORDS; ++i)
        words_[first + i] = ERASED;
    return true;
}

bool XFlashMemory::write(std::uint16_t address, std::span<const std::uint16_t> words) {
    if (address < kvor::XFLASH_FIRST || address >= END)
        return false;
    for (std::size_t i = 0; i < words.size() && address + i < END; ++i)
        words_[address - BASE + i] &= words[i];
    return true;
}

std::uint16_t XFlashMemory::word(std::uint16_t address) const {
    if (address < BASE || address >= END)
        return 0;
    return words_[address - BASE];
}

} // namespace kvorsim
