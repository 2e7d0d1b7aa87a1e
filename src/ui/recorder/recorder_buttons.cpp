// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder panel's START and STOP buttons, and the panels during a recording: the RUN view,
// the status box and its colours, the sample count and the elapsed time.
#include "ui/recorder/recorder_buttons.h"

#include "device/link/com232.h"
#include "device/link/exchange.h"
#include "device/model/acquisition_buffers.h"
#include "device/recorder/recorder_file.h"
#include "platform/gui/ui.h"
#include "platform/services/files.h"
#include "ui/acquisition/video_plot.h"
#include "ui/recorder/recorder_setup.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

const int kMainModeButtons[] = {MAIN_BTN_RUN, MAIN_BTN_VIDEO, MAIN_BTN_TEACH, MAIN_BTN_RESET};
const int kRunIndicators[] = {REC_DATE,      REC_TIME,        REC_NUM_SAMPLE_COUNT, REC_NUM_DAYS,
                              REC_NUM_HOURS, REC_NUM_MINUTES, REC_NUM_SECONDS};

void setStatusBox(const char* text) {
    ResetTextBox(panelHandles().pRec, REC_STATUS, text);
}

void setButtonsDimmed(int dimmed) {
    PanelHandles& panels = panelHandles();

    for (int button : kMainModeButtons)
        SetCtrlAttribute(panels.pHandle, button, ATTR_DIMMED, dimmed);
    SetCtrlAttribute(panels.pRec, REC_BTN_START, ATTR_DIMMED, dimmed);
    // The file is written row by row; another file chosen mid-run would get rows without a
    // header. The STOP buttons leave this one dimmed until the run has ended.
    SetCtrlAttribute(panels.pRec, REC_BTN_FILE, ATTR_DIMMED, dimmed);
}

// The RUN view of the main panel shows each sample; RUN, VIDEO, TEACH and RESET stay dimmed so
// none of their loops starts inside the run.
void showRunView() {
    PanelHandles& panels = panelHandles();

    SetCtrlAttribute(panels.pHandle, MAIN_STRIPCHART, ATTR_VISIBLE, 1);
    SetCtrlAttribute(panels.pHandle, MAIN_GRAPH_BAR_A, ATTR_VISIBLE, 1);
    SetCtrlAttribute(panels.pHandle, MAIN_GRAPH_BAR_B, ATTR_VISIBLE, 1);
    SetCtrlAttribute(panels.pHandle, MAIN_GRAPH_VIDEO_A, ATTR_VISIBLE, 0);
    SetCtrlAttribute(panels.pHandle, MAIN_GRAPH_VIDEO_B, ATTR_VISIBLE, 0);
    setButtonsDimmed(1);
    SetCtrlAttribute(panels.pRec, REC_STATUS, ATTR_TEXT_BGCOLOR, VAL_DK_GREEN);
    SetCtrlAttribute(panels.pRec, REC_STATUS, ATTR_TEXT_COLOR, VAL_WHITE);
    SetCtrlAttribute(panels.pRec, REC_STATUS, ATTR_TEXT_BOLD, 1);
    for (int indicator : kRunIndicators)
        SetCtrlAttribute(panels.pRec, indicator, ATTR_DIMMED, 0);
    SetCtrlVal(panels.pRec, REC_DATE, DateStr());
    SetCtrlVal(panels.pRec, REC_TIME, TimeStr());
    SetCtrlVal(panels.pRec, REC_NUM_SAMPLE_COUNT, 0);
}

// False when the user keeps an existing file, or when it cannot be deleted: a new header
// appended to old rows would make a file no reader understands.
bool newFileMayStart() {
    if (GetFileInfo(recorderFile().rec_fname, nullptr) != 1)
        return true;
    if (ConfirmPopup("ATTENTION !", "File already exist - overwrite ?") != 1)
        return false;
    return deleteRecorderFile() == 1;
}

struct EndState {
    int flag;
    int background;
    const char* box;
};

const EndState kEndStates[] = {
    {REC_COMPLETED, VAL_LT_GRAY, "DATA-RECORDER COMPLETED!"},
    {REC_TIMEOUT, VAL_RED, "DATA-REC. ERROR - TIMEOUT!"},
    {REC_STOPPED, VAL_RED, "DATA-RECORDER STOPPED!"},
    {REC_FILE_ERROR, VAL_RED, "DATA-REC. ERROR - FILE!"},
};

} // namespace

void ShowRecordingStarted() {
    showRunView();
}

void ShowRecordingStep(const char* text) {
    setStatusBox(text);
}

void ShowRecorderSample() {
    PlotVIDEOBarGraph();
}

void ShowRecorderRows(int rows) {
    SetCtrlVal(panelHandles().pRec, REC_NUM_SAMPLE_COUNT, rows);
}

void ShowRecordingElapsed(int seconds) {
    CalcRecTime(seconds);
}

void ShowRecordingEnded(int end) {
    PanelHandles& panels = panelHandles();

    setButtonsDimmed(0);
    for (const EndState& e : kEndStates) {
        if (e.flag != end)
            continue;
        SetCtrlAttribute(panels.pRec, REC_STATUS, ATTR_TEXT_BGCOLOR, e.background);
        // The error states keep the run's white bold text on red.
        if (e.flag == REC_COMPLETED) {
            SetCtrlAttribute(panels.pRec, REC_STATUS, ATTR_TEXT_COLOR, VAL_BLUE);
            SetCtrlAttribute(panels.pRec, REC_STATUS, ATTR_TEXT_BOLD, 0);
        }
        setStatusBox(e.box);
    }
}

int CC_BTNStartRecord(int, int, int event, void*, int, int) {
    // A START that the STOP buttons undimmed inside the run's wait must not begin a second run
    // in the same file.
    if (event != EVENT_COMMIT || recordingRunActive() || !newFileMayStart())
        return 0;
    RunRecording(RecordingPlanFromPanel());
    return 0;
}

int CC_BTNStopRecord(int, int, int event, void*, int, int) {
    if (event == EVENT_LEFT_CLICK) {
        acquisition().runState = REC_STOPPED;
        WriteDummyFrame(sensorLink().port);
    } else if (event == EVENT_COMMIT) {
        acquisition().runState = REC_STOPPED;
        for (int button : kMainModeButtons)
            SetCtrlAttribute(panelHandles().pHandle, button, ATTR_DIMMED, 0);
        SetCtrlAttribute(panelHandles().pRec, REC_BTN_START, ATTR_DIMMED, 0);
    }
    return 0;
}
