// SPDX-License-Identifier: GPL-3.0-or-later
// The recording run's start, loop, end and stop. The loop waits for the line through the
// session's waiter on every pass; the receive callback runs inside those waits, and the STOP
// buttons (inside the window's waits, or RequestStop from another thread) speak to it through
// runState and answerKind only.
#include "device/recorder/recording_run.h"

#include <algorithm>
#include <cstdio>

#include "device/acquisition/acquisition_modes.h"
#include "device/device_events.h"
#include "device/device_session.h"
#include "device/link/answer_match.h"
#include "device/link/com232.h"
#include "device/link/exchange.h"
#include "device/link/line_loss.h"
#include "device/link/line_waiter.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/parameter_model.h"
#include "device/recorder/recorder_file.h"
#include "device/status_line.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"

namespace {

// answerKind of an answer with code 16, 18 or 19.
constexpr int RECORDER_ANSWER = 18;
// In modes 1 to 3 the sensor sends on its own; the run looks for a new frame this often (s).
constexpr double SENSOR_DRIVEN_INCREMENT = 0.1;
constexpr int POLLED_MODE = 0;
constexpr int TRIGGERED_MODE = 1;

struct Run {
    unsigned short samples = 0;
    unsigned short mode = 0;
    double increment = 0; // seconds
    double started = 0;
    double lastStep = 0;
    int rows = 0;
    int shownSeconds = -1;
};

void setStatusBox(const char* text) {
    deviceEvents().recordingStep(text);
}

// Sends one request with the PARA0 block and waits for any answer; a silent sensor ends the
// run, and a STOP pressed meanwhile does not shorten the wait. Closing the window ends the
// wait at once, and the run as stopped rather than as a time-out.
void requestSample() {
    CopyVarsToPP(0);
    writeCommandFrame(sensorLink().port, kvor::CMD_RECORD, 0);
    sensorLink().answerKind = ANSWER_NONE;
    if (waitForAnswer(ANY_ANSWER, TIMEOUT) > 0)
        return;
    if (waitsCancelled()) {
        acquisition().runState = REC_STOPPED;
        return;
    }
    ShowStatusText(lineFailureText("Timeout RS232-Line!"));
    acquisition().runState = REC_TIMEOUT;
}

void recordAnswer(Run& run) {
    // A STOP click handled in the same event pass as the answer has cleared frameWords with its
    // dummy frame; the answer itself is still in answerFrame.
    GetRxBuf();
    CopyPPtoRAW18();
    deviceEvents().recorderSampleTaken();
    setStatusBox("APPEND TO DATA-FILE...");
    if (writeRecordRow() != 1) {
        acquisition().runState = REC_FILE_ERROR;
        return;
    }
    ++run.rows;
    deviceEvents().recorderRowWritten(run.rows);
    char text[STATUS_TEXT_SIZE + 1];
    std::snprintf(text, sizeof text, "Data-Recorder active!   Sample: %d", run.rows);
    SetStatus(text);
    ShowStatus();
}

void takeSampleStep(Run& run) {
    SensorLink& line = sensorLink();

    if (run.mode == POLLED_MODE) {
        setStatusBox("DATA-RECORDER: RS-232-BUSY ...");
        requestSample();
    } else if (run.mode == TRIGGERED_MODE) {
        setStatusBox("WAITING FOR EXT.-TRIGGER ...");
    }
    if (line.answerKind != ANSWER_WIDE)
        return;
    recordAnswer(run);
    line.answerKind = ANSWER_NONE;
    line.frameUndrawn = 0;
    FlushOutQ(line.port);
}

void showElapsedTime(Run& run, double now) {
    const int seconds = static_cast<int>(now - run.started);
    if (seconds == run.shownSeconds)
        return;
    run.shownSeconds = seconds;
    deviceEvents().recordingElapsed(seconds);
}

void runLoop(Run& run) {
    Acquisition& buffers = acquisition();

    while (buffers.runState == RUN_GOING) {
        if (TakeStopRequest())
            break;
        const double now = Timer();
        // Each step is timed from the start of the previous one, so a slow answer does not
        // shift the steps that follow.
        if (now - run.lastStep >= run.increment) {
            run.lastStep = now;
            takeSampleStep(run);
        }
        showElapsedTime(run, Timer());
        if (run.rows >= run.samples)
            buffers.runState = REC_COMPLETED;
        // The sensor-driven modes send no request that could time out.
        else if (comLineLost())
            buffers.runState = REC_TIMEOUT;
        else if (waitsCancelled())
            buffers.runState = REC_STOPPED;
        // Waits for the line until the next step or the next second shown.
        waitForLine(sensorLink().port, kvor::FRAME_SIZE,
                    std::min(run.lastStep + run.increment, run.started + run.shownSeconds + 1) -
                        Timer());
    }
}

struct EndState {
    int flag;
    const char* status;
};

const EndState kEndStates[] = {
    {REC_COMPLETED, "Data-Recorder completed successfully!"},
    {REC_TIMEOUT, "Data-Recorder error - rs232 timeout!"},
    {REC_STOPPED, "Data-Recorder stopped!"},
    {REC_FILE_ERROR, "Data-Recorder error - file not written!"},
};

void showEndState() {
    deviceEvents().recordingEnded(acquisition().runState);
    for (const EndState& end : kEndStates) {
        if (end.flag == acquisition().runState)
            ShowStatusText(end.flag == REC_TIMEOUT ? lineFailureText(end.status) : end.status);
    }
}

// Puts the receive path back in its idle settings, whatever ran nested inside the loop. A run
// that ended early (STOP, closing the window, a time-out, the line lost, a row not written)
// states the rows it wrote, not the rows it planned.
void endRun(const Run& run) {
    SensorLink& line = sensorLink();

    if (acquisition().runState != REC_COMPLETED)
        restateSampleCount(run.rows);
    line.answerKind = ANSWER_NONE;
    line.frameUndrawn = 0;
    FlushInput(line.port);
    FlushOutQ(line.port);
    InstallReceiveCallback(line.port);
    waitForLine(line.port, kvor::FRAME_SIZE, BRIEF_LOOK_SECONDS);
    showEndState();
}

void startRun(const RecordingPlan& plan) {
    SensorLink& line = sensorLink();

    deviceEvents().recordingStarted();
    Run run;
    run.samples = plan.samples;
    run.mode = plan.mode;
    const int headerWritten = writeFileHeader(plan);
    FlushInput(line.port);
    FlushOutQ(line.port);
    run.increment = run.mode == POLLED_MODE ? plan.increment : SENSOR_DRIVEN_INCREMENT;
    run.started = Timer();
    run.lastStep = run.started;
    acquisition().runState = headerWritten == 1 ? RUN_GOING : REC_FILE_ERROR;
    deviceSession().stopRequested.store(false);
    line.frameUndrawn = 0;
    line.answerKind = ANSWER_NONE;
    // In the sensor-driven modes the samples come without a request.
    AwaitAnswerTo(kvor::CMD_RECORD);
    runLoop(run);
    endRun(run);
}

} // namespace

bool recordingRunActive() {
    return deviceSession().recordingActive;
}

void RunRecording(const RecordingPlan& plan) {
    DeviceSession& session = deviceSession();

    if (session.recordingActive)
        return;
    session.recordingActive = true;
    startRun(plan);
    session.recordingActive = false;
}
