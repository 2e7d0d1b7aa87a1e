// SPDX-License-Identifier: GPL-3.0-or-later
// Measurement-frame and data-block exchanges with the controller.
#include "device/acquisition/measurement_exchange.h"

#include <algorithm>
#include <cstring>

#include "device/link/answer_match.h"
#include "device/link/com232.h"
#include "device/link/exchange.h"
#include "device/link/line_loss.h"
#include "device/link/line_waiter.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "protocol/frame_codec.h"

namespace {

constexpr int BLOCK_WORDS = kvor::DATA_BLOCK_BYTES / 2;

struct Destination {
    unsigned short* buffer = nullptr;
    int size = 0;
    int offset = 0;
};

// Where a block goes by selector and start; no buffer for a pair that matches no buffer.
Destination destinationOf(int start, int selector) {
    Acquisition& buffers = acquisition();

    switch (selector) {
    case 0:
        return start < 128 ? Destination{buffers.adcbufA, 256, start} : Destination{};
    case 1:
        return start >= 128 ? Destination{buffers.adcbufB, 256, start - 128} : Destination{};
    case 2:
        return {buffers.mvalBUFA, SCANS, start};
    case 3:
        return {buffers.mvalBUFB, SCANS, start};
    case 4:
        return {buffers.mvalBUFAB, SCANS, start};
    default:
        return {};
    }
}

void storeBlock(int start, int selector) {
    const Destination d = destinationOf(start, selector);
    // A start that would run past the buffer is stored nowhere rather than over other data.
    if (!d.buffer || d.offset < 0 || d.offset + BLOCK_WORDS > d.size)
        return;
    for (int i = 0; i < BLOCK_WORDS; ++i)
        d.buffer[d.offset + i] = FrameWordAt(sensorLink().answerFrame, 2 * i);
}

void writeBlockRequest(int start, int selector) {
    SensorLink& line = sensorLink();

    std::memset(line.requestFrame, 0, kvor::FRAME_SIZE);
    PutFrameWord(line.requestFrame, 0, sensorModel().parameter[PW_SYNC]);
    PutFrameWord(line.requestFrame, 2, kvor::CMD_DATA64);
    PutFrameWord(line.requestFrame, 4, static_cast<unsigned short>(start));
    PutFrameWord(line.requestFrame, 6, static_cast<unsigned short>(selector));
    writeBuiltFrame(line.port);
}

const char* waitingText(int start) {
    switch (start) {
    case 0:
        return "Waiting for Data[64] Block 0 ...";
    case 64:
        return "Waiting for Data[64] Block 1 ...";
    case 128:
        return "Waiting for Data[64] Block 2 ...";
    case 192:
        return "Waiting for Data[64] Block 3 ...";
    default:
        return "Waiting for Data[64] Block x ...";
    }
}

// The block comes without a frame around it, so the wait watches the input queue itself.
// False when the wait ended without 128 bytes (time-out, lost line, closing window).
// The queue is looked at before each sleep: bytes taken in during the request's own write
// bring no further event.
bool waitForBlock() {
    const unsigned short port = sensorLink().port;
    const QueuedBytesWake wake(port, kvor::DATA_BLOCK_BYTES);
    const double begin = Timer();
    while (GetInQLen(port) < kvor::DATA_BLOCK_BYTES) {
        const bool late = Timer() - begin > TIMEOUT;
        if (comLineLost() || waitsCancelled() || late) {
            if (late && !comLineLost())
                ReportAnswerTimeout();
            SetStatus(lineFailureText("Timeout-RS-232 while reading 64 data-words!"));
            return false;
        }
        waitForLine(port, kvor::DATA_BLOCK_BYTES, TIMEOUT - (Timer() - begin));
    }
    return true;
}

// Takes whatever is queued (at most one read buffer); only a block of exactly 128 bytes counts.
// A block that came in time but at another length is no block either, and the status says so
// instead of keeping the text of an earlier block.
int takeBlock(int start, int selector, bool cameInTime) {
    SensorLink& line = sensorLink();

    const int queued = std::min(GetInQLen(line.port), COM_BUFFER_SIZE);
    const int received =
        queued > 0 ? ComRd(line.port, reinterpret_cast<char*>(line.answerFrame), queued) : 0;
    if (received != kvor::DATA_BLOCK_BYTES) {
        if (received > kvor::DATA_BLOCK_BYTES)
            NoteUnaskedBytes();
        if (cameInTime)
            SetStatus("Data[64] block not received - wrong length!");
        return 0;
    }
    SetStatus("Data[64] block received!");
    storeBlock(start, selector);
    return 1;
}

} // namespace

int RequestMeasurementFrame() {
    SensorLink& line = sensorLink();

    sensorModel().parameter[PW_COMMAND] = kvor::CMD_MEASURE;
    sensorModel().parameter[PW_ARGUMENT] = 0;
    if (writeCommandFrame(line.port, kvor::CMD_MEASURE, 0) == kvor::FRAME_SIZE)
        ShowStatusText("Line Ok!");
    line.answerKind = ANSWER_NONE;
    line.frameUndrawn = 0;
    if (waitForAnswer(kvor::MEASUREMENT_ANSWER, TIMEOUT) > 0)
        return kvor::MEASUREMENT_ANSWER;
    ShowStatusText(lineFailureText("Timeout RS232-Line!"));
    acquisition().runState = RUN_STOPPED;
    return -1;
}

int ReadData64(int start, int selector) {
    sensorModel().parameter[PW_COMMAND] = kvor::CMD_DATA64;
    writeBlockRequest(start, selector);
    ShowStatusText(waitingText(start));
    const bool cameInTime = waitForBlock();
    const int result = takeBlock(start, selector, cameInTime);
    ShowStatus();
    return result;
}
