// SPDX-License-Identifier: GPL-3.0-or-later
// The answer code awaited by the exchange under way, and the test the receive path applies.
#include "device/link/answer_match.h"

#include "protocol/frame_codec.h"

namespace {

constexpr int ANY_FRAME = -1;
constexpr int NO_FRAME = -2;

int awaitedCode = ANY_FRAME;
unsigned long strayFrames = 0;
unsigned long strayFramesAtRequest = 0;

} // namespace

void AwaitAnswerTo(unsigned short command) {
    if (command != kvor::CMD_DUMMY)
        strayFramesAtRequest = strayFrames;
    switch (command) {
    case kvor::CMD_ECHO:
        awaitedCode = ANY_FRAME;
        break;
    case kvor::CMD_DUMMY:
        // Sent to resynchronise the line, also while an answer is still awaited (STOP of a
        // recording), which stays awaited.
        break;
    case kvor::CMD_FIRMWARE:
    case kvor::CMD_DATA64:
        awaitedCode = NO_FRAME;
        break;
    default:
        awaitedCode = command;
    }
}

bool IsAwaitedAnswer(const unsigned char* frame) {
    if (awaitedCode == NO_FRAME)
        return false;
    if (awaitedCode == ANY_FRAME || FrameWordAt(frame, 0) != kvor::SYNC_IN)
        return true;
    const int code = FrameWordAt(frame, kvor::CODE_OFFSET);
    if (code == awaitedCode)
        return true;
    return kvor::isWideAnswerCode(code) && kvor::isWideAnswerCode(awaitedCode);
}

unsigned long StrayFramesDropped() {
    return strayFrames;
}

unsigned long StrayFramesSinceRequest() {
    return strayFrames - strayFramesAtRequest;
}

void CountStrayFrame() {
    ++strayFrames;
}
