// SPDX-License-Identifier: GPL-3.0-or-later
// The mode loops. They wait for the line through the session's waiter (the window's still
// processes its events there, so its STOP and other callbacks run nested in the loop); STOP and
// commands at a safe point talk to the loop through runState, another thread through
// RequestStop.
#include "device/acquisition/acquisition_modes.h"

#include <algorithm>
#include <span>

#include "device/acquisition/measurement_exchange.h"
#include "device/device_events.h"
#include "device/device_session.h"
#include "device/link/com232.h"
#include "device/link/exchange.h"
#include "device/link/line_loss.h"
#include "device/link/line_waiter.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/evaluation_limits.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "protocol/frame_codec.h"

namespace {

// The longest RUN waits before it looks for a stop asked from another thread.
constexpr double STOP_LOOK_SECONDS = 0.05;

// The receive callback's settings, as the port set-up installs it.
constexpr int EVENT_CHARACTER = 0x55;

struct BlockRequest {
    int start, selector;
};

// MASTER profile in the first two blocks, SLAVE profile in the last two.
const BlockRequest kVideoBlocks[] = {{0, 0}, {64, 0}, {128, 1}, {192, 1}};

void flushBothQueues() {
    FlushQueues(sensorLink().port);
}

// While a block is read, its 128 raw bytes must stay in the queue for the block read alone.
void removeReceiveCallback() {
    InstallComCallback(sensorLink().port, eventMask, kvor::FRAME_SIZE, EVENT_CHARACTER, nullptr,
                       nullptr);
}

void installReceiveCallback() {
    InstallReceiveCallback(sensorLink().port);
}

// Reads the blocks in order while each one arrives; the result of the last read made.
int readBlockChain(std::span<const BlockRequest> blocks) {
    int result = 0;
    for (const BlockRequest& b : blocks) {
        result = ReadData64(b.start, b.selector);
        if (result <= 0)
            break;
    }
    return result;
}

int readScanBuffer(int selector) {
    const BlockRequest blocks[] = {{0, selector}, {64, selector}, {128, selector}, {192, selector}};
    flushBothQueues();
    return readBlockChain(blocks);
}

// Later requests of RUN carry the PARA0 block.
void requestNextFrame() {
    CopyVarsToPP(0);
    writeCommandFrame(sensorLink().port, kvor::CMD_MEASURE, 0);
    sensorLink().answerKind = ANSWER_NONE;
}

// Only a measurement answer behind the sync word is a frame of RUN; anything else that raised
// the flags (a misaligned frame, an answer to a command run in between) is neither drawn nor
// taken into the model.
bool measurementFrameArrived() {
    SensorLink& line = sensorLink();

    return line.answerKind == ANSWER_MEASUREMENT &&
           FrameWordAt(line.answerFrame, 0) == kvor::SYNC_IN &&
           FrameWordAt(line.answerFrame, kvor::CODE_OFFSET) == kvor::CMD_MEASURE;
}

// The next request goes out before the frame is drawn, so that the line carries the next
// answer while this one is drawn. The frame is taken out of frameWords first, since the request
// rebuilds frameWords; the request's own flush drops whatever came after the answer. Drawing raises
// zero tolerances of Eval-Mode 2 in block 0, which the request carries, so that is done first.
// Commands pressed during RUN run here, between this answer and the next request, so no
// answer is owed while they talk to the sensor; they hand the line back with ANSWER_MEASUREMENT.
void takeRunFrame(double* requested) {
    SensorLink& line = sensorLink();

    const bool measurement = measurementFrameArrived();
    if (measurement) {
        CopyPPtoRAWVars();
        SetTargetAndTolerances();
    }
    line.frameUndrawn = 0;
    if (line.answerKind == ANSWER_MEASUREMENT && acquisition().runState == RUN_GOING)
        deviceEvents().betweenExchanges();
    // A stop asked from another thread until now sends no further request.
    TakeStopRequest();
    if (line.answerKind == ANSWER_MEASUREMENT && acquisition().runState == RUN_GOING) {
        requestNextFrame();
        *requested = Timer();
    } else {
        flushBothQueues();
    }
    if (measurement)
        deviceEvents().measurementFrameTaken();
}

void fetchVideoProfiles() {
    if (measurementFrameArrived())
        CopyPPtoRAWVars();
    removeReceiveCallback();
    flushBothQueues();
    const int result = readBlockChain(kVideoBlocks);
    installReceiveCallback();
    // A lost block keeps the previous profile on the graphs.
    if (result > 0)
        deviceEvents().videoProfilesStored();
}

void fetchScanBuffers(bool normalised) {
    if (measurementFrameArrived())
        CopyPPtoRAWVars();
    removeReceiveCallback();
    int result;
    if (normalised) {
        result = readScanBuffer(4);
    } else {
        // The SLAVE series is fetched whatever became of the MASTER series.
        readScanBuffer(2);
        result = readScanBuffer(3);
    }
    installReceiveCallback();
    if (result > 0)
        deviceEvents().scanBuffersStored(normalised);
}

// STOP comes between a request and its answer. The answer is let in while it is still due,
// before the mode ends: flushed half-way, its tail would arrive behind the flush of the next
// command and run into that command's answer, which then reads as a misaligned frame.
void awaitOwedAnswer(double requested) {
    const SensorLink& line = sensorLink();

    while (line.answerKind == ANSWER_NONE && !comLineLost() && !waitsCancelled() &&
           Timer() - requested <= TIMEOUT)
        waitForLine(line.port, kvor::FRAME_SIZE, TIMEOUT - (Timer() - requested));
}

// Restores the idle line: receive callback in place, nothing left in either queue.
void endExchange() {
    installReceiveCallback();
    flushBothQueues();
}

} // namespace

void RequestStop(DeviceSession& session) {
    session.stopRequested.store(true);
}

bool TakeStopRequest() {
    if (!deviceSession().stopRequested.exchange(false))
        return false;
    if (acquisition().runState == RUN_GOING)
        acquisition().runState = RUN_STOPPED;
    return true;
}

void PushRUN() {
    SensorLink& line = sensorLink();
    Acquisition& buffers = acquisition();

    deviceEvents().modeStarted(AcquisitionMode::Run);
    buffers.runState = RUN_GOING;
    deviceSession().stopRequested.store(false);
    line.frameUndrawn = 0;
    line.answerKind = ANSWER_NONE;
    double requested = Timer();
    // On a time-out this sets runState, which ends the loop after one pass.
    const bool answered = RequestMeasurementFrame() == kvor::MEASUREMENT_ANSWER;
    do {
        if (line.frameUndrawn == 1)
            takeRunFrame(&requested);
        // A command run at the safe point hands the line back with a measurement answer; once
        // RUN was stopped there, no further request goes out.
        if (line.answerKind == ANSWER_MEASUREMENT && buffers.runState == RUN_GOING) {
            requestNextFrame();
            requested = Timer();
        }
        TakeStopRequest();
        if (buffers.runState != RUN_GOING)
            break;
        if (comLineLost() || Timer() - requested > 2.0 * TIMEOUT) {
            if (!comLineLost())
                ReportAnswerTimeout();
            ShowStatusText(lineFailureText("Timeout RS232-Line!"));
            buffers.runState = RUN_TIMED_OUT;
            break;
        }
        // The answer comes inside the wait, and STOP with it or between two waits; the loop
        // waits for them up to the time-out, looking for a stop asked from another thread
        // between slices.
        waitForLine(line.port, kvor::FRAME_SIZE,
                    std::min(STOP_LOOK_SECONDS, 2.0 * TIMEOUT - (Timer() - requested)));
    } while (buffers.runState == RUN_GOING);
    if (answered && buffers.runState == RUN_STOPPED && line.answerKind == ANSWER_NONE)
        awaitOwedAnswer(requested);
    PushSTOP();
    line.answerKind = ANSWER_NONE;
    line.frameUndrawn = 0;
    flushBothQueues();
}

void PushVIDEO() {
    Acquisition& buffers = acquisition();

    deviceEvents().modeStarted(AcquisitionMode::Video);
    buffers.runState = RUN_GOING;
    deviceSession().stopRequested.store(false);
    do {
        if (RequestMeasurementFrame() != kvor::MEASUREMENT_ANSWER)
            buffers.runState = RUN_TIMED_OUT;
        else
            fetchVideoProfiles();
        // What is due now is served (a STOP); the next request follows at once.
        waitForLine(sensorLink().port, kvor::FRAME_SIZE, 0);
        TakeStopRequest();
        // Commands pressed during the cycle run between two cycles, never inside a block read.
        if (buffers.runState == RUN_GOING)
            deviceEvents().betweenExchanges();
    } while (buffers.runState == RUN_GOING);
    PushSTOP();
    deviceEvents().modeEnded(AcquisitionMode::Video);
    endExchange();
}

void PushDATA(int normalised) {
    deviceEvents().modeStarted(AcquisitionMode::Data);
    if (RequestMeasurementFrame() == kvor::MEASUREMENT_ANSWER)
        fetchScanBuffers(normalised == 1);
    deviceEvents().modeEnded(AcquisitionMode::Data);
    endExchange();
}

void PushSTOP() {
    Acquisition& buffers = acquisition();

    deviceEvents().modeStopped();
    if (buffers.runState == RUN_GOING || buffers.runState == RUN_STOPPED)
        ShowStatusText(lineFailureText("Data-Transfer Stopped!"));
    else if (buffers.runState == RUN_TIMED_OUT)
        ShowStatusText(lineFailureText("Timeout RS232 Line!"));
    if (buffers.runState == RUN_GOING)
        buffers.runState = RUN_STOPPED;
}
