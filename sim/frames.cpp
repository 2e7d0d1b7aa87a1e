// SPDX-License-Identifier: GPL-3.0-or-later
// Builds and reads the words of the frames the controller exchanges with the PC.
#include "frames.h"

#include "protocol/frame_codec.h"

namespace kvorsim {

// Adapts the frame codec to byte vectors and word arrays; answers are encoded into a zeroed buffer
// of FRAME_SIZE bytes. The codec gets a bare pointer without a length, so callers must keep both
// bytes of a word inside the buffer.
std::uint16_t wordAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return FrameWordAt(bytes.data(), static_cast<int>(offset));
}

void putWord(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    PutFrameWord(bytes.data(), static_cast<int>(offset), value);
}

Bytes ordinaryAnswer(std::uint16_t code, std::uint16_t argument, const Words15& data) {
    Bytes frame(kvor::FRAME_SIZE, 0);
    EncodeOrdinaryAnswer(frame.data(), code, argument, data.data());
    return frame;
}

Bytes wideAnswer(std::uint16_t code, const Words16& data) {
    Bytes frame(kvor::FRAME_SIZE, 0);
    EncodeWideAnswer(frame.data(), code, data.data());
    return frame;
}

Words15 dataWords(std::span<const std::uint8_t> frame) {
    Words15 words{};
    // The last word starts at byte 34, so the frame needs all 36 bytes.
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = wordAt(frame, 6 + 2 * i);
    return words;
}

} // namespace kvorsim
