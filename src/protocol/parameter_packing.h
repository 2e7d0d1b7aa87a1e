// SPDX-License-Identifier: GPL-3.0-or-later
// How the parameter model and the calibration headers travel in the 16-word frame packet: a
// parameter block as its 15 words, a calibration channel as header words 0..10 followed by Range
// and Offset, and every 32-bit value as two words, low half first.
#pragma once

#include <cstdint>

#include "protocol/parameter_words.h"

// Packet word where a calibration channel's Range and Offset start.
inline constexpr int PP_RANGE = 11;
inline constexpr int PP_OFFSET = 13;

// The 32-bit value in the packet words lowWord (low half) and lowWord + 1.
uint32_t Unsigned32At(const unsigned short* frameWords, int lowWord);
// The same, two's complement: 0xFFFF 0xFFFF is -1.
int32_t Signed32At(const unsigned short* frameWords, int lowWord);
void Put32At(unsigned short* frameWords, int lowWord, uint32_t value);

// Block 0..2 of the parameter words into a cleared packet, and back; the header words 0..2 of
// the parameter model stay as they are. 0 for a block number outside 0..2, nothing changed.
int PackParameterBlock(const unsigned short* parameter, unsigned short block,
                       unsigned short* frameWords);
int UnpackParameterBlock(const unsigned short* frameWords, unsigned short block,
                         unsigned short* parameter);

// A calibration channel into a cleared packet: header words 0..10, then Range and Offset (header
// word 11 is never sent), and back (word 11 then takes the low half of Range, as it arrived).
void PackCalibrationChannel(const CalibrationChannel& channel, unsigned short* frameWords);
void UnpackCalibrationChannel(const unsigned short* frameWords, CalibrationChannel& channel);
