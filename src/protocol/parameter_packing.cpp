// SPDX-License-Identifier: GPL-3.0-or-later
// Packing the parameter blocks and calibration headers into the frame packet and back.
#include "protocol/parameter_packing.h"

#include <cstring>

namespace {

constexpr int LAST_BLOCK = 2;
constexpr int SENT_HEADER_WORDS = 11;

} // namespace

uint32_t Unsigned32At(const unsigned short* pp, int lowWord) {
    return static_cast<uint32_t>(pp[lowWord]) | (static_cast<uint32_t>(pp[lowWord + 1]) << 16);
}

int32_t Signed32At(const unsigned short* pp, int lowWord) {
    return static_cast<int32_t>(Unsigned32At(pp, lowWord));
}

void Put32At(unsigned short* pp, int lowWord, uint32_t value) {
    pp[lowWord] = static_cast<unsigned short>(value & 0xFFFF);
    pp[lowWord + 1] = static_cast<unsigned short>(value >> 16);
}

int PackParameterBlock(const unsigned short* parameter, unsigned short block, unsigned short* pp) {
    if (block > LAST_BLOCK)
        return 0;
    std::memset(pp, 0, PP_WORDS * sizeof pp[0]);
    std::memcpy(pp, &parameter[blockWord(block, 0)], BLOCK_WORDS * sizeof pp[0]);
    return 1;
}

int UnpackParameterBlock(const unsigned short* pp, unsigned short block,
                         unsigned short* parameter) {
    if (block > LAST_BLOCK)
        return 0;
    std::memcpy(&parameter[blockWord(block, 0)], pp, BLOCK_WORDS * sizeof pp[0]);
    return 1;
}

void PackCalibrationChannel(const CalibrationChannel& channel, unsigned short* pp) {
    std::memset(pp, 0, PP_WORDS * sizeof pp[0]);
    std::memcpy(pp, channel.header, SENT_HEADER_WORDS * sizeof pp[0]);
    Put32At(pp, PP_RANGE, channel.range);
    Put32At(pp, PP_OFFSET, channel.offset);
}

void UnpackCalibrationChannel(const unsigned short* pp, CalibrationChannel& channel) {
    std::memcpy(channel.header, pp, (SENT_HEADER_WORDS + 1) * sizeof pp[0]);
    channel.range = Unsigned32At(pp, PP_RANGE);
    channel.offset = Unsigned32At(pp, PP_OFFSET);
}
