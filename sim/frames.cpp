// SPDX-License-Identifier: GPL-3.0-or-later
// Builds and reads the words of the frames the controller exchanges with the PC.
#include "frames.h"

#include "../src/serial/protocol.h"

namespace kvorsim {

std::uint16_t wordAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
}

void putWord(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value >> 8);
    bytes[offset + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

Bytes ordinaryAnswer(std::uint16_t code, std::uint16_t argument, const Words15& data) {
    Bytes frame(kvor::FRAME_SIZE, 0);
    putWord(frame, 0, kvor::SYNC_IN);
    putWord(frame, 2, code);
    putWord(frame, 4, argument);
    for (std::size_t i = 0; i < data.size(); ++i)
        putWord(frame, 6 + 2 * i, data[i]);
    return frame;
}

Bytes wideAnswer(std::uint16_t code, const Words16& data) {
    Bytes frame(kvor::FRAME_SIZE, 0);
    putWord(frame, 0, kvor::SYNC_IN);
    putWord(frame, 2, code);
    for (std::size_t i = 0; i < data.size(); ++i)
        putWord(frame, 4 + 2 * i, data[i]);
    return frame;
}

Words15 dataWords(std::span<const std::uint8_t> frame) {
    Words15 words{};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = wordAt(frame, 6 + 2 * i);
    return words;
}

} // namespace kvorsim
