// SPDX-License-Identifier: GPL-3.0-or-later
// The recording run's start, loop, end and stop. The loop runs inside the START callback and
// processes events on every pass; the STOP buttons and the receive callback run nested in it
// and speak to it through stop_flag and rx_flag only.
#include "recorder/recording_run.h"

#include <cstdio>

#include "acquisition/acquisition_buffers.h"
#include "acquisition/video_plot.h"
#include "parameters/parameter_model.h"
#include "platform/files.h"
#include "platform/rs232.h"
#include "platform/timing.h"
#include "platform/ui.h"
#include "recorder/recorder_file.h"
#include "recorder/recorder_setup.h"
#include "serial/answer_match.h"
#include "serial/com232.h"
#include "serial/exchange.h"
#include "serial/line_loss.h"
#include "protocol/commands.h"
#include "shell/app_shell.h"
#include "shell/panel_ids.h"
#include "shell/status_line.h"

namespace {

// rx_flag of an answer with code 16, 18 or 19.
constexpr int RECORDER_ANSWER = 18;
// In modes 1 to 3 the sensor sends on its own; the run looks for a new frame this often (s).
constexpr double SENSOR_DRIVEN_INCREMENT = 0.1;
// The receive callback's event character, as the port set-up installs it.
constexpr int EVENT_CHARACTER = 0x55;
constexpr int POLLED_MODE = 0;
constexpr int TRIGGERED_MODE = 1;

const int kMainModeButtons[] = {MAIN_BTN_RUN, MAIN_BTN_VIDEO, MAIN_BTN_TEACH, MAIN_BTN_RESET};
const int kRunIndicators[] = {REC_DATE,      REC_TIME,        REC_NUM_SAMPLE_COUNT, REC_NUM_DAYS,
                              REC_NUM_HOURS, REC_NUM_MINUTES, REC_NUM_SECONDS};

// True from START to the end of the run: a START that the STOP buttons undimmed inside the
// run's wait must not begin a second run in the same file.
bool runActive = false;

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
    ResetTextBox(pRec, REC_STATUS, text);
}

void setButtonsDimmed(int dimmed) {
    for (int button : kMainModeButtons)
        SetCtrlAttribute(pHandle, button, ATTR_DIMMED, dimmed);
    SetCtrlAttribute(pRec, REC_BTN_START, ATTR_DIMMED, dimmed);
    // The file is written row by row; another file chosen mid-run would get rows without a
    // header. The STOP buttons leave this one dimmed until the run has ended.
    SetCtrlAttribute(pRec, REC_BTN_FILE, ATTR_DIMMED, dimmed);
}

// The RUN view of the main panel shows each sample; RUN, VIDEO, TEACH and RESET stay dimmed so
// none of their loops starts inside the run.
void showRunView() {
    SetCtrlAttribute(pHandle, MAIN_STRIPCHART, ATTR_VISIBLE, 1);
    SetCtrlAttribute(pHandle, MAIN_GRAPH_BAR_A, ATTR_VISIBLE, 1);
    SetCtrlAttribute(pHandle, MAIN_GRAPH_BAR_B, ATTR_VISIBLE, 1);
    SetCtrlAttribute(pHandle, MAIN_GRAPH_VIDEO_A, ATTR_VISIBLE, 0);
    SetCtrlAttribute(pHandle, MAIN_GRAPH_VIDEO_B, ATTR_VISIBLE, 0);
    setButtonsDimmed(1);
    SetCtrlAttribute(pRec, REC_STATUS, ATTR_TEXT_BGCOLOR, VAL_DK_GREEN);
    SetCtrlAttribute(pRec, REC_STATUS, ATTR_TEXT_COLOR, VAL_WHITE);
    SetCtrlAttribute(pRec, REC_STATUS, ATTR_TEXT_BOLD, 1);
    for (int indicator : kRunIndicators)
        SetCtrlAttribute(pRec, indicator, ATTR_DIMMED, 0);
    SetCtrlVal(pRec, REC_DATE, DateStr());
    SetCtrlVal(pRec, REC_TIME, TimeStr());
    SetCtrlVal(pRec, REC_NUM_SAMPLE_COUNT, 0);
}

// False when the user keeps an existing file, or when it cannot be deleted: a new header
// appended to old rows would make a file no reader understands.
bool newFileMayStart() {
    if (GetFileInfo(rec_fname, nullptr) != 1)
        return true;
    if (ConfirmPopup("ATTENTION !", "File already exist - overwrite ?") != 1)
        return false;
    return deleteRecorderFile() == 1;
}

// Sends one request with the PARA0 block and waits for any answer; a silent sensor ends the
// run, and a STOP pressed meanwhile does not shorten the wait. Closing the window ends the
// wait at once, and the run as stopped rather than as a time-out.
void requestSample() {
    CopyVarsToPP(0);
    writeCommandFrame(rs232port, kvor::CMD_RECORD, 0);
    rx_flag = 0;
    if (waitForAnswer(ANY_ANSWER, TIMEOUT) > 0)
        return;
    if (UserInterfaceQuitPending()) {
        stop_flag = REC_STOPPED;
        return;
    }
    ShowStatusText(lineFailureText("Timeout RS232-Line!"));
    stop_flag = REC_TIMEOUT;
}

void recordAnswer(Run& run) {
    // A STOP click handled in the same event pass as the answer has cleared pp with its dummy
    // frame; the answer itself is still in szReadBuf.
    GetRxBuf();
    CopyPPtoRAW18();
    PlotVIDEOBarGraph();
    setStatusBox("APPEND TO DATA-FILE...");
    if (writeRecordRow() != 1) {
        stop_flag = REC_FILE_ERROR;
        return;
    }
    ++run.rows;
    SetCtrlVal(pRec, REC_NUM_SAMPLE_COUNT, run.rows);
    char text[STATUS_TEXT_SIZE + 1];
    std::snprintf(text, sizeof text, "Data-Recorder active!   Sample: %d", run.rows);
    SetStatus(text);
    ShowStatus();
}

void takeSampleStep(Run& run) {
    if (run.mode == POLLED_MODE) {
        setStatusBox("DATA-RECORDER: RS-232-BUSY ...");
        requestSample();
    } else if (run.mode == TRIGGERED_MODE) {
        setStatusBox("WAITING FOR EXT.-TRIGGER ...");
    }
    if (rx_flag != RECORDER_ANSWER)
        return;
    recordAnswer(run);
    rx_flag = 0;
    graph_flag = 0;
    FlushOutQ(rs232port);
}

void showElapsedTime(Run& run, double now) {
    const int seconds = static_cast<int>(now - run.started);
    if (seconds == run.shownSeconds)
        return;
    run.shownSeconds = seconds;
    CalcRecTime(seconds);
}

void runLoop(Run& run) {
    while (stop_flag == 0) {
        const double now = Timer();
        // Each step is timed from the start of the previous one, so a slow answer does not
        // shift the steps that follow.
        if (now - run.lastStep >= run.increment) {
            run.lastStep = now;
            takeSampleStep(run);
        }
        showElapsedTime(run, Timer());
        if (run.rows >= run.samples)
            stop_flag = REC_COMPLETED;
        // The sensor-driven modes send no request that could time out.
        else if (comLineLost())
            stop_flag = REC_TIMEOUT;
        else if (UserInterfaceQuitPending())
            stop_flag = REC_STOPPED;
        ProcessSystemEvents();
    }
}

struct EndState {
    int flag;
    int background;
    const char* box;
    const char* status;
};

const EndState kEndStates[] = {
    {REC_COMPLETED, VAL_LT_GRAY, "DATA-RECORDER COMPLETED!",
     "Data-Recorder completed successfully!"},
    {REC_TIMEOUT, VAL_RED, "DATA-REC. ERROR - TIMEOUT!", "Data-Recorder error - rs232 timeout!"},
    {REC_STOPPED, VAL_RED, "DATA-RECORDER STOPPED!", "Data-Recorder stopped!"},
    {REC_FILE_ERROR, VAL_RED, "DATA-REC. ERROR - FILE!", "Data-Recorder error - file not written!"},
};

void showEndState() {
    for (const EndState& end : kEndStates) {
        if (end.flag != stop_flag)
            continue;
        SetCtrlAttribute(pRec, REC_STATUS, ATTR_TEXT_BGCOLOR, end.background);
        // The error states keep the run's white bold text on red.
        if (end.flag == REC_COMPLETED) {
            SetCtrlAttribute(pRec, REC_STATUS, ATTR_TEXT_COLOR, VAL_BLUE);
            SetCtrlAttribute(pRec, REC_STATUS, ATTR_TEXT_BOLD, 0);
        }
        setStatusBox(end.box);
        ShowStatusText(end.flag == REC_TIMEOUT ? lineFailureText(end.status) : end.status);
    }
}

// Puts the receive path back in its idle settings, whatever ran nested inside the loop.
void endRun() {
    rx_flag = 0;
    graph_flag = 0;
    FlushInQ(rs232port);
    FlushOutQ(rs232port);
    InstallComCallback(rs232port, eventMask, kvor::FRAME_SIZE, EVENT_CHARACTER, RX_Receive_Function,
                       nullptr);
    ProcessSystemEvents();
    setButtonsDimmed(0);
    showEndState();
}

void startRun() {
    showRunView();
    Run run;
    GetCtrlVal(pRec, REC_NUM_SAMPLES, &run.samples);
    GetCtrlVal(pRec, REC_RS232_MODE, &run.mode);
    const int headerWritten = writeFileHeader(run.mode);
    FlushInQ(rs232port);
    FlushOutQ(rs232port);
    run.increment = SENSOR_DRIVEN_INCREMENT;
    if (run.mode == POLLED_MODE)
        GetCtrlVal(pRec, REC_NUM_INCTIME, &run.increment);
    run.started = Timer();
    run.lastStep = run.started;
    stop_flag = headerWritten == 1 ? 0 : REC_FILE_ERROR;
    graph_flag = 0;
    rx_flag = 0;
    // In the sensor-driven modes the samples come without a request.
    AwaitAnswerTo(kvor::CMD_RECORD);
    runLoop(run);
    endRun();
}

} // namespace

bool recordingRunActive() {
    return runActive;
}

int CC_BTNStartRecord(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT || runActive || !newFileMayStart())
        return 0;
    runActive = true;
    startRun();
    runActive = false;
    return 0;
}

int CC_BTNStopRecord(int, int, int event, void*, int, int) {
    if (event == EVENT_LEFT_CLICK) {
        stop_flag = REC_STOPPED;
        WriteDummyFrame(rs232port);
    } else if (event == EVENT_COMMIT) {
        stop_flag = REC_STOPPED;
        for (int button : kMainModeButtons)
            SetCtrlAttribute(pHandle, button, ATTR_DIMMED, 0);
        SetCtrlAttribute(pRec, REC_BTN_START, ATTR_DIMMED, 0);
    }
    return 0;
}
