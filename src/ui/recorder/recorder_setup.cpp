// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder panel's set-up controls: the choice of the recorder data file, the planned
// duration n x t, and the hidden unlock of the calibration record fields.
#include "ui/recorder/recorder_setup.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "device/recorder/recorder_file.h"
#include "device/recorder/recording_run.h"
#include "platform/gui/ui.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

constexpr int SECONDS_PER_DAY = 86400;
constexpr int SECONDS_PER_HOUR = 3600;
constexpr int SECONDS_PER_MINUTE = 60;
// The duration indicators stay as they are at and above these values.
constexpr unsigned short SAMPLES_SHOWN_BELOW = 32000;
constexpr double INCREMENT_SHOWN_BELOW = 3600.0;

const int kCalibRecordFields[] = {CALIB_HEADER1_A, CALIB_RANGE_A, CALIB_OFFSET_A,
                                  CALIB_HEADER1_B, CALIB_RANGE_B, CALIB_OFFSET_B};

// n x t truncated towards zero; the largest increments times many samples exceed the 32-bit
// count, and are held at its maximum rather than wrapped.
int plannedSeconds(const RecordingPlan& plan) {
    const double seconds = std::trunc(plan.samples * plan.increment);
    return seconds >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(seconds);
}

void showDurationPart(int control, int value) {
    SetCtrlVal(panelHandles().pRec, control, static_cast<int>(static_cast<unsigned short>(value)));
}

} // namespace

RecordingPlan RecordingPlanFromPanel() {
    PanelHandles& panels = panelHandles();

    RecordingPlan plan;
    GetCtrlVal(panels.pRec, REC_NUM_SAMPLES, &plan.samples);
    GetCtrlVal(panels.pRec, REC_RS232_MODE, &plan.mode);
    GetCtrlVal(panels.pRec, REC_NUM_INCTIME, &plan.increment);
    return plan;
}

void CalcRecTime(int seconds) {
    const int days = seconds / SECONDS_PER_DAY;
    int rest = seconds - days * SECONDS_PER_DAY;
    const int hours = rest / SECONDS_PER_HOUR;
    rest -= hours * SECONDS_PER_HOUR;
    const int minutes = rest / SECONDS_PER_MINUTE;
    showDurationPart(REC_NUM_DAYS, days);
    showDurationPart(REC_NUM_HOURS, hours);
    showDurationPart(REC_NUM_MINUTES, minutes);
    showDurationPart(REC_NUM_SECONDS, rest - minutes * SECONDS_PER_MINUTE);
}

int CC_CMDBTNrecfile(int, int, int event, void*, int, int) {
    // The button is dimmed during a run; this also holds when its callback is reached anyway.
    if (event != EVENT_COMMIT || recordingRunActive())
        return 0;
    char chosen[PATH_SIZE] = "";
    const int choice = FileSelectPopup(programFiles().proj_dir, "RECORD.DAT", "*.dat",
                                       "K-VOR-Series Recorder-File:", VAL_OK_BUTTON, 0, 1, 1, 1,
                                       chosen, sizeof chosen);
    if (choice != VAL_EXISTING_FILE_SELECTED && choice != VAL_NEW_FILE_SELECTED)
        return 0;
    // An existing file refused at the question is not taken: the previous file stays, in
    // rec_fname and in the box alike, so the file a run writes is always the one shown.
    if (choice == VAL_EXISTING_FILE_SELECTED &&
        ConfirmPopup("ATTENTION!", "Output-File already exist! - Overwrite ?") != 1)
        return 0;
    std::snprintf(recorderFile().rec_fname, sizeof recorderFile().rec_fname, "%s", chosen);
    if (choice == VAL_EXISTING_FILE_SELECTED)
        deleteRecorderFile();
    ResetTextBox(panelHandles().pRec, REC_FILE_NAME, recorderFile().rec_fname);
    return 0;
}

int CC_NUMsample(int, int, int event, void*, int, int) {
    if (event != EVENT_VAL_CHANGED)
        return 0;
    const RecordingPlan plan = RecordingPlanFromPanel();
    if (plan.samples < SAMPLES_SHOWN_BELOW)
        CalcRecTime(plannedSeconds(plan));
    return 0;
}

int CC_NUMinctime(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    const RecordingPlan plan = RecordingPlanFromPanel();
    if (plan.increment < INCREMENT_SHOWN_BELOW)
        CalcRecTime(plannedSeconds(plan));
    // A service technician's way in: nothing on screen tells of it.
    if (plan.increment == CALIB_UNLOCK_VALUE) {
        for (int field : kCalibRecordFields)
            SetCtrlAttribute(panelHandles().pCalib, field, ATTR_DIMMED, 0);
    }
    return 0;
}
