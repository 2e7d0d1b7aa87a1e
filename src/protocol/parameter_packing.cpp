// SPDX-License-Identifier: GPL-3.0-or-later
// Packing the parameter blocks and calibration headers into the frame packet and back.
#include "protocol/parameter_packing.h"

#include <cstring>

namespace {

// Copies parameter blocks and calibration channels between the model and 16-word packets. Both
// pack functions clear the whole packet before filling it, so the caller need not prepare the
// buffer. Range and Offset pass through the 32-bit helpers, which alone fix the order of the
// halves.
constexpr int LAST_BLOCK = 2;
constexpr int SENT_HEADER_WORDS = 11;

} // namespace

uint32_t Unsigned32At(const unsigned short* frameWords, int lowWord) {
    // Widening comes before the shift: an unsigned short would promote to int, and a high half of
    // 0x8000 or more would reach its sign bit.
    return static_cast<uint32_t>(frameWords[lowWord]) |
           (static_cast<uint32_t>(frameWords[lowWord + 1]) << 16);
}

int32_t Signed32At(const unsigned short* frameWords, int lowWord) {
    return static_cast<int32_t>(Unsigned32At(frameWords, lowWord));
}

void Put32At(unsigned short* frameWords, int lowWord, uint32_t value) {
    // 0x00012345 is stored as 0x2345, then 0x0001.
    frameWords[lowWord] = static_cast<unsigned short>(value & 0xFFFF);
    frameWords[lowWord + 1] = static_cast<unsigned short>(value >> 16);
}

int PackParameterBlock(const unsigned short* parameter, unsigned short block,
                       unsigned short* frameWords) {
    if (block > LAST_BLOCK)
        return 0;
    // The block fills words 0..14 only; without this, word 15 would keep its old content.
    std::memset(frameWords, 0, PP_WORDS * sizeof frameWords[0]);
    std::memcpy(frameWords, &parameter[blockWord(block, 0)], BLOCK_WORDS * sizeof frameWords[0]);
    return 1;
}

int UnpackParameterBlock(const unsigned short* frameWords, unsigned short block,
                         unsigned short* parameter) {
    if (block > LAST_BLOCK)
        return 0;
    // Block 2 lands on words 33..47, the end of the model.
    std::memcpy(&parameter[blockWord(block, 0)], frameWords, BLOCK_WORDS * sizeof frameWords[0]);
    return 1;
}

void PackCalibrationChannel(const CalibrationChannel& channel, unsigned short* frameWords) {
    std::memset(frameWords, 0, PP_WORDS * sizeof frameWords[0]);
    std::memcpy(frameWords, channel.header, SENT_HEADER_WORDS * sizeof frameWords[0]);
    Put32At(frameWords, PP_RANGE, channel.range);
    Put32At(frameWords, PP_OFFSET, channel.offset);
}

void UnpackCalibrationChannel(const unsigned short* frameWords, CalibrationChannel& channel) {
    std::memcpy(channel.header, frameWords, (SENT_HEADER_WORDS + 1) * sizeof frameWords[0]);
    channel.range = Unsigned32At(frameWords, PP_RANGE);
    channel.offset = Unsigned32At(frameWords, PP_OFFSET);
}
