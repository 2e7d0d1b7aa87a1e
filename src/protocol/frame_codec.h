// SPDX-License-Identifier: GPL-3.0-or-later
// The 36-byte frame in both directions: every word on the line is 16 bits, high byte first.
// A command frame (PC to sensor) is sync 0x0055, command, argument and 15 data words; an
// answer is sync 0x00AA, its code, then either the argument echo and 15 data words or, for the
// codes 8, 16, 18 and 19, 16 data words. The program and the virtual controller both build and
// read frames here.
#pragma once

#include "protocol/commands.h"

namespace kvor {

inline constexpr int CODE_OFFSET = 2;
inline constexpr int ARGUMENT_OFFSET = 4;
inline constexpr int DATA_OFFSET = 6;
inline constexpr int SENT_WORDS = 15;
// Answers with codes 8, 16, 18 and 19 carry 16 data words from byte 4, without argument echo.
inline constexpr int WIDE_DATA_OFFSET = 4;
inline constexpr int WIDE_WORDS = 16;

static_assert(DATA_OFFSET + 2 * SENT_WORDS == FRAME_SIZE);
static_assert(WIDE_DATA_OFFSET + 2 * WIDE_WORDS == FRAME_SIZE);

// What an answer decodes to, by its code.
inline constexpr int ORDINARY_ANSWER = 1;
inline constexpr int MEASUREMENT_ANSWER = 8;
inline constexpr int WIDE_ANSWER = 18;

// 16, 18 and 19 are decoded alike, although the program never sends command 19.
inline constexpr bool isWideAnswerCode(int code) {
    return code == CMD_UM_TEACH || code == CMD_RECORD || code == 19;
}

} // namespace kvor

// The word at bytes offset and offset + 1.
inline unsigned short FrameWordAt(const unsigned char* bytes, int offset) {
    return static_cast<unsigned short>((bytes[offset] << 8) | bytes[offset + 1]);
}

// Writes value into bytes offset (high byte) and offset + 1 (low byte).
inline void PutFrameWord(unsigned char* bytes, int offset, unsigned short value) {
    bytes[offset] = static_cast<unsigned char>(value >> 8);
    bytes[offset + 1] = static_cast<unsigned char>(value & 0xFF);
}

// Bytes 0..35 of a command frame; the data words are words[0..14] (zeros without words).
void EncodeCommandFrame(unsigned char* frame, unsigned short command, unsigned short argument,
                        const unsigned short* words);
// Bytes 0..35 of an ordinary answer: sync 0x00AA, code, argument echo, words[0..14].
void EncodeOrdinaryAnswer(unsigned char* frame, unsigned short code, unsigned short argument,
                          const unsigned short* words);
// Bytes 0..35 of an answer of codes 8, 16, 18 or 19: sync 0x00AA, code, words[0..15].
void EncodeWideAnswer(unsigned char* frame, unsigned short code, const unsigned short* words);
// Decodes an answer into the 16-word packet: 16 words for the codes 8, 16, 18 and 19, else
// words 0..14 (word 15 keeps its value). Returns 8 (measurement), 18 (16, 18, 19) or 1.
int DecodeAnswerFrame(const unsigned char* frame, unsigned short* packet);
