// SPDX-License-Identifier: GPL-3.0-or-later
// Building a command frame from pp-like words and decoding an answer frame into pp.
#include "serial/frames.h"

#include "parameters/parameter_model.h"
#include "serial/com232.h"
#include "serial/protocol.h"

namespace {

// Command frame: sync, command, argument, then 15 data words.
constexpr int COMMAND_OFFSET = 2;
constexpr int ARGUMENT_OFFSET = 4;
constexpr int DATA_OFFSET = 6;
constexpr int SENT_WORDS = 15;
// Answers with codes 8, 16, 18 and 19 carry 16 data words from byte 4, without argument echo.
constexpr int WIDE_DATA_OFFSET = 4;

static_assert(DATA_OFFSET + 2 * SENT_WORDS == kvor::FRAME_SIZE);
static_assert(WIDE_DATA_OFFSET + 2 * PP_WORDS == kvor::FRAME_SIZE);

void decodeWords(int firstByte, int count) {
    for (int i = 0; i < count; ++i)
        pp[i] = FrameWordAt(szReadBuf, firstByte + 2 * i);
}

} // namespace

void FillTxBuf(unsigned short command, unsigned short argument, const unsigned short* words) {
    PutFrameWord(szWriteBuf, 0, kvor::SYNC_OUT);
    PutFrameWord(szWriteBuf, COMMAND_OFFSET, command);
    PutFrameWord(szWriteBuf, ARGUMENT_OFFSET, argument);
    // Word 15 of a packet never goes out: the frame has room for 15 data words only.
    for (int i = 0; i < SENT_WORDS; ++i)
        PutFrameWord(szWriteBuf, DATA_OFFSET + 2 * i, words ? words[i] : 0);
}

int GetRxBuf() {
    // Read as signed, so codes of 0x8000 and above fall to the ordinary answer.
    const short code = static_cast<short>(FrameWordAt(szReadBuf, COMMAND_OFFSET));
    switch (code) {
    case kvor::CMD_UM_TEACH:
    case kvor::CMD_RECORD:
    case 19: // decoded like 16 and 18, though the program never sends command 19
        decodeWords(WIDE_DATA_OFFSET, PP_WORDS);
        return 18;
    case kvor::CMD_MEASURE:
        decodeWords(WIDE_DATA_OFFSET, PP_WORDS);
        return 8;
    default:
        // pp word 15 keeps its value.
        decodeWords(DATA_OFFSET, SENT_WORDS);
        return 1;
    }
}
