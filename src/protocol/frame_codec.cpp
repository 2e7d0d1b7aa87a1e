// SPDX-License-Identifier: GPL-3.0-or-later
// Building and reading the 36-byte frames.
#include "protocol/frame_codec.h"

namespace {

void putWords(unsigned char* frame, int firstByte, const unsigned short* words, int count) {
    for (int i = 0; i < count; ++i)
        PutFrameWord(frame, firstByte + 2 * i, words ? words[i] : 0);
}

void putHead(unsigned char* frame, unsigned short sync, unsigned short code) {
    PutFrameWord(frame, 0, sync);
    PutFrameWord(frame, kvor::CODE_OFFSET, code);
}

} // namespace

void EncodeCommandFrame(unsigned char* frame, unsigned short command, unsigned short argument,
                        const unsigned short* words) {
    putHead(frame, kvor::SYNC_OUT, command);
    PutFrameWord(frame, kvor::ARGUMENT_OFFSET, argument);
    // Word 15 of a packet never goes out: the frame has room for 15 data words only.
    putWords(frame, kvor::DATA_OFFSET, words, kvor::SENT_WORDS);
}

void EncodeOrdinaryAnswer(unsigned char* frame, unsigned short code, unsigned short argument,
                          const unsigned short* words) {
    putHead(frame, kvor::SYNC_IN, code);
    PutFrameWord(frame, kvor::ARGUMENT_OFFSET, argument);
    putWords(frame, kvor::DATA_OFFSET, words, kvor::SENT_WORDS);
}

void EncodeWideAnswer(unsigned char* frame, unsigned short code, const unsigned short* words) {
    putHead(frame, kvor::SYNC_IN, code);
    putWords(frame, kvor::WIDE_DATA_OFFSET, words, kvor::WIDE_WORDS);
}

int DecodeAnswerFrame(const unsigned char* frame, unsigned short* packet) {
    // Read as signed, so codes of 0x8000 and above fall to the ordinary answer.
    const short code = static_cast<short>(FrameWordAt(frame, kvor::CODE_OFFSET));
    const bool wide = kvor::isWideAnswerCode(code);
    if (wide || code == kvor::CMD_MEASURE) {
        for (int i = 0; i < kvor::WIDE_WORDS; ++i)
            packet[i] = FrameWordAt(frame, kvor::WIDE_DATA_OFFSET + 2 * i);
        return wide ? kvor::WIDE_ANSWER : kvor::MEASUREMENT_ANSWER;
    }
    for (int i = 0; i < kvor::SENT_WORDS; ++i)
        packet[i] = FrameWordAt(frame, kvor::DATA_OFFSET + 2 * i);
    return kvor::ORDINARY_ANSWER;
}
