// SPDX-License-Identifier: GPL-3.0-or-later
// The exchange primitives: the shared write and wait, the wait for any answer, the
// dummy frame that resynchronises the line and the echo check.
#include "device/link/exchange.h"

#include <algorithm>
#include <cstring>

#include "device/device_events.h"
#include "device/link/answer_match.h"
#include "device/link/line_loss.h"
#include "device/link/line_waiter.h"
#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "protocol/frame_codec.h"

namespace {

constexpr const char* TIMEOUT_TEXT = "Timeout-RS-232...";

bool answerCame(int awaitedFlag) {
    return awaitedFlag == ANY_ANSWER ? sensorLink().answerKind != ANSWER_NONE
                                     : sensorLink().answerKind == awaitedFlag;
}

// The echo answer's first two words, kept in frameWords words 0 and 1: either one must be the sync
// word of an answer.
int judgeEchoAnswer() {
    SensorModel& model = sensorModel();
    SensorLink& line = sensorLink();

    if (line.answerKind != ANSWER_ORDINARY)
        return 0; // a measurement or wide answer: wrong, and the status line stays as it was
    model.frameWords[0] = FrameWordAt(line.answerFrame, 0);
    model.frameWords[1] = FrameWordAt(line.answerFrame, 2);
    if (model.frameWords[0] == kvor::SYNC_IN || model.frameWords[1] == kvor::SYNC_IN) {
        SetStatus("Echo Check - Line Ok!");
        return 1;
    }
    SetStatus("read error - not sync byte 0xAA!");
    return 0;
}

// Drops what came in so far, so that the answer is the first thing read, and writes the
// built frame, behind whatever output is still queued or, with `dropQueuedOutput`, instead.
int sendBuiltFrame(unsigned short port, bool dropQueuedOutput) {
    if (dropQueuedOutput)
        FlushQueues(port);
    else
        FlushInput(port);
    AwaitAnswerTo(FrameWordAt(sensorLink().requestFrame, 2));
    return ComWrt(port, reinterpret_cast<const char*>(sensorLink().requestFrame), kvor::FRAME_SIZE);
}

} // namespace

int writeCommandFrame(unsigned short port, unsigned short command, unsigned short argument) {
    FillTxBuf(command, argument, sensorModel().frameWords);
    return writeBuiltFrame(port);
}

int writeCommandFrameAfterQueuedOutput(unsigned short port, unsigned short command,
                                       unsigned short argument) {
    FillTxBuf(command, argument, sensorModel().frameWords);
    return sendBuiltFrame(port, false);
}

int writeBuiltFrame(unsigned short port) {
    return sendBuiltFrame(port, true);
}

int waitForAnswer(int awaitedFlag, double timeout) {
    const unsigned short port = sensorLink().port;
    const double start = Timer();
    for (;;) {
        // The receive callback takes the answer inside the wait; the wait also ends when the
        // line is lost or the waits are cancelled.
        waitForLine(port, kvor::FRAME_SIZE, timeout - (Timer() - start));
        if (answerCame(awaitedFlag))
            return 1;
        if (comLineLost() || waitsCancelled())
            return -1;
        if (Timer() - start > timeout) {
            ReportAnswerTimeout();
            return -1;
        }
    }
}

QueuedBytesWake::QueuedBytesWake(unsigned short port, int count) : port_(port) {
    SetComWakeCount(port_, count);
}

QueuedBytesWake::~QueuedBytesWake() {
    SetComWakeCount(port_, 0);
}

void ReportAnswerTimeout() {
    NoteUnaskedBytes();
    const int queued = std::max(GetInQLen(sensorLink().port), 0);
    const auto wrong = static_cast<int>(std::min<unsigned long>(StrayFramesSinceRequest(), 1000));
    deviceEvents().answerTimedOut(sensorModel().parameter[PW_COMMAND], wrong, queued);
}

// A queue found empty is left as it is: a byte that comes after the look is one that might as
// well have come just after the flush, and the next request's flush looks again.
void FlushInput(unsigned short port) {
    if (GetInQLen(port) <= 0)
        return;
    NoteUnaskedBytes();
    FlushInQ(port);
}

void FlushQueues(unsigned short port) {
    if (GetInQLen(port) <= 0) {
        FlushOutQ(port);
        return;
    }
    NoteUnaskedBytes();
    FlushInAndOutQ(port);
}

int WaitRxFull() {
    if (waitForAnswer(ANY_ANSWER, TIMEOUT) < 0) {
        SetStatus(lineFailureText(TIMEOUT_TEXT));
        sensorLink().answerKind = ANSWER_TIMED_OUT;
    }
    return sensorLink().answerKind;
}

int WriteDummyFrame(unsigned short port) {
    SensorModel& model = sensorModel();

    model.parameter[PW_COMMAND] = kvor::CMD_DUMMY;
    model.parameter[PW_ARGUMENT] = 0;
    std::memset(sensorLink().requestFrame, 0, sizeof sensorLink().requestFrame);
    std::memset(model.frameWords, 0, sizeof model.frameWords);
    // No answer is awaited, so answerKind is left alone.
    const int written = writeCommandFrame(port, kvor::CMD_DUMMY, 0);
    waitForLine(port, kvor::FRAME_SIZE, BRIEF_LOOK_SECONDS);
    const int ok = written == kvor::FRAME_SIZE ? 1 : 0;
    SetStatus(ok ? "Writing RS-232 dummy frame ok!" : "Error transmit dummy frame!");
    ShowStatus();
    return ok;
}

int CheckComLine(unsigned short port) {
    return checkComLine(port, writeCommandFrame);
}

int checkComLineBehindQueuedOutput(unsigned short port) {
    return checkComLine(port, writeCommandFrameAfterQueuedOutput);
}

int checkComLine(unsigned short port,
                 int (*write)(unsigned short, unsigned short, unsigned short)) {
    sensorModel().parameter[PW_COMMAND] = kvor::CMD_ECHO;
    sensorModel().parameter[PW_ARGUMENT] = 0;
    CopyVarsToPP(0);
    write(port, kvor::CMD_ECHO, 0);
    sensorLink().answerKind = ANSWER_NONE;
    int result;
    // Unlike WaitRxFull, a time-out leaves answerKind at ANSWER_NONE.
    if (waitForAnswer(ANY_ANSWER, TIMEOUT) < 0) {
        SetStatus(lineFailureText(TIMEOUT_TEXT));
        result = -1;
    } else {
        result = judgeEchoAnswer();
    }
    ShowStatusBoth();
    return result;
}
