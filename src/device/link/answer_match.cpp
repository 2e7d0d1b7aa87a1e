// SPDX-License-Identifier: GPL-3.0-or-later
// The answer code awaited by the exchange under way, the test the receive path applies, and
// what the line carried besides answers.
#include "device/link/answer_match.h"

#include "protocol/frame_codec.h"

namespace {

constexpr int ANY_FRAME = AnswerMatch::ANY_FRAME;
constexpr int NO_FRAME = AnswerMatch::NO_FRAME;

} // namespace

void AwaitAnswerTo(unsigned short command) {
    AnswerMatch& match = answerMatch();

    if (command != kvor::CMD_DUMMY)
        match.strayFramesAtRequest = match.strayFrames;
    switch (command) {
    case kvor::CMD_ECHO:
        match.awaitedCode = ANY_FRAME;
        break;
    case kvor::CMD_DUMMY:
        // Sent to resynchronise the line, also while an answer is still awaited (STOP of a
        // recording), which stays awaited.
        break;
    case kvor::CMD_FIRMWARE:
    case kvor::CMD_DATA64:
        match.awaitedCode = NO_FRAME;
        break;
    default:
        match.awaitedCode = command;
    }
}

bool StartsAFrame(const unsigned char* frame) {
    return FrameWordAt(frame, 0) == kvor::SYNC_IN ||
           (answerMatch().awaitedCode == ANY_FRAME && FrameWordAt(frame, 2) == kvor::SYNC_IN);
}

bool IsAwaitedAnswer(const unsigned char* frame) {
    const int awaitedCode = answerMatch().awaitedCode;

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
    return answerMatch().strayFrames;
}

unsigned long StrayFramesSinceRequest() {
    const AnswerMatch& match = answerMatch();
    return match.strayFrames - match.strayFramesAtRequest;
}

void CountStrayFrame() {
    ++answerMatch().strayFrames;
    NoteUnaskedBytes();
}

void NoteUnaskedBytes() {
    answerMatch().unaskedBytesSeen = true;
}

bool UnaskedBytesSeen() {
    return answerMatch().unaskedBytesSeen;
}

void ForgetUnaskedBytes() {
    answerMatch().unaskedBytesSeen = false;
}
