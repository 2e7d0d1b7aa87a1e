// SPDX-License-Identifier: GPL-3.0-or-later
// Byte layout of the 36-byte frames the controller sends: 16-bit words high byte first, sync
// word 0x00AA, then either code + argument echo + 15 data words, or code + 16 data words.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kvorsim {

using Bytes = std::vector<std::uint8_t>;
using Words15 = std::array<std::uint16_t, 15>;
using Words16 = std::array<std::uint16_t, 16>;

std::uint16_t wordAt(std::span<const std::uint8_t> bytes, std::size_t offset);
void putWord(Bytes& bytes, std::size_t offset, std::uint16_t value);

// 32-bit values travel as two words, the low half first.
inline std::uint16_t lowHalf(std::int32_t value) {
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu);
}
inline std::uint16_t highHalf(std::int32_t value) {
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) >> 16);
}

// An ordinary answer: code in bytes 2-3, argument echo in 4-5, data words from byte 6.
Bytes ordinaryAnswer(std::uint16_t code, std::uint16_t argument, const Words15& data);
// An answer of codes 8, 16 and 18: data words from byte 4, no argument echo.
Bytes wideAnswer(std::uint16_t code, const Words16& data);
// The 15 data words of a command frame (bytes 6-35).
Words15 dataWords(std::span<const std::uint8_t> frame);

} // namespace kvorsim
