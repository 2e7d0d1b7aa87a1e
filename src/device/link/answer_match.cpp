// SPDX-License-Identifier: GPL-3.0-or-later
// The answer code awaited by the exchange under way, the test the receive path applies, and
// what the line carried besides answers.
#include "device/link/answer_match.h"

#include "protocol/frame_codec.h"

namespace {

constexpr int ANY_FRAME = -1;
constexpr int NO_FRAME = -2;

int awaitedCode = ANY_FRAME;
unsigned long strayFrames = 0;
unsigned long strayFramesAtRequest = 0;
bool unaskedBytesSeen = false;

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

bool StartsAFrame(const unsigned char* frame) {
    return FrameWordAt(frame, 0) == kvor::SYNC_IN ||
           (awaitedCode == ANY_FRAME && FrameWordAt(frame, 2) == kvor::SYNC_IN);
}

bool IsAwaitedAnswer(const unsigned char* frame) {
    if (awaitedCode == NO_FRAME)
        return false;
    if (FrameWordAt(frame, 0) != kvor::SYNC_IN)
        return true;
    const int code = FrameWordAt(frame, kvor::CODE_OFFSET);
    // In RS-232 modes 1-3 the sensor sends recorder frames on its own: they answer no echo
    // and no request for the µm values, whose answer code belongs to the same kind.
    if (awaitedCode == ANY_FRAME)
        return !kvor::isWideAnswerCode(code);
    if (code == awaitedCode)
        return true;
    return awaitedCode == kvor::CMD_RECORD && kvor::isWideAnswerCode(code);
}

unsigned long StrayFramesDropped() {
    return strayFrames;
}

unsigned long StrayFramesSinceRequest() {
    return strayFrames - strayFramesAtRequest;
}

void CountStrayFrame() {
    ++strayFrames;
    NoteUnaskedBytes();
}

void NoteUnaskedBytes() {
    unaskedBytesSeen = true;
}

bool UnaskedBytesSeen() {
    return unaskedBytesSeen;
}

void ForgetUnaskedBytes() {
    unaskedBytesSeen = false;
}
