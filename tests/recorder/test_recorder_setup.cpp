// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder panel's set-up: the duration shown for n samples at t seconds, the hidden unlock
// of the calibration record fields and the choice of the recorder data file.
#include <climits>
#include <string>

#include <QDoubleSpinBox>
#include <QFile>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/files.h"
#include "program_fixture.h"
#include "ui/recorder/recorder_setup.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

using RecorderSetup = ProgramTestWithoutSessionThread;

// Equality compares field by field, so 60 s must come back as {0, 0, 1, 0}; {0, 0, 0, 60} would
// not match.
struct Duration {
    int days, hours, minutes, seconds;
    bool operator==(const Duration&) const = default;
};

// GoogleTest prints a mismatch through this operator, so a failure reads as "0 d 2 h 30 min 0 s".
std::ostream& operator<<(std::ostream& out, const Duration& d) {
    return out << d.days << " d " << d.hours << " h " << d.minutes << " min " << d.seconds << " s";
}

Duration shownDuration() {
    PanelHandles& panels = panelHandles();

    // No case expects -1, so an indicator that could not be read fails the comparison instead of
    // passing as 0.
    Duration d{-1, -1, -1, -1};
    GetCtrlVal(panels.pRec, REC_NUM_DAYS, &d.days);
    GetCtrlVal(panels.pRec, REC_NUM_HOURS, &d.hours);
    GetCtrlVal(panels.pRec, REC_NUM_MINUTES, &d.minutes);
    GetCtrlVal(panels.pRec, REC_NUM_SECONDS, &d.seconds);
    return d;
}

// A value the indicators never show by themselves, to tell "left as they were".
constexpr Duration MARKER{99, 99, 99, 99};

// Writes MARKER.days to all four indicators, which matches MARKER only while its four fields are
// equal.
void showMarker() {
    for (int indicator : {REC_NUM_DAYS, REC_NUM_HOURS, REC_NUM_MINUTES, REC_NUM_SECONDS})
        SetCtrlVal(panelHandles().pRec, indicator, MARKER.days);
}

// Entries as the user makes them: each one brings its field's callbacks.
void enterSamples(int samples) {
    // QSpinBox signals a change only when the value differs from the one it holds, so the field
    // must hold another value before the call.
    qobject_cast<QSpinBox*>(Inspect_Control(panelHandles().pRec, REC_NUM_SAMPLES))
        ->setValue(samples);
}
void enterIncrement(double seconds) {
    // The same rule holds here. setValue also rounds to the box's decimals, so 4816.9 and 3599.9
    // count as entries of their own only if the box keeps at least one.
    qobject_cast<QDoubleSpinBox*>(Inspect_Control(panelHandles().pRec, REC_NUM_INCTIME))
        ->setValue(seconds);
}

// 90061 is 86400 + 3600 + 60 + 1, one of each unit. INT_MAX, 2147483647, is 24855 days with 11647
// s left: 3 h, 14 min and 7 s.
TEST_F(RecorderSetup, CalcRecTime_SplitsSecondsIntoDaysHoursMinutesSeconds) {
    const struct {
        int seconds;
        Duration shown;
    } cases[] = {
        {0, {0, 0, 0, 0}},     {59, {0, 0, 0, 59}},          {60, {0, 0, 1, 0}},
        {9000, {0, 2, 30, 0}}, {86399, {0, 23, 59, 59}},     {86400, {1, 0, 0, 0}},
        {90061, {1, 1, 1, 1}}, {INT_MAX, {24855, 3, 14, 7}},
    };
    for (const auto& c : cases) {
        CalcRecTime(c.seconds);
        EXPECT_EQ(shownDuration(), c.shown) << c.seconds << " s";
    }
}

// The field the user changes is entered last; the other one is already set.
TEST_F(RecorderSetup, PlannedDuration_IsSamplesTimesIncrement_WithinTheFieldsLimits) {
    PanelHandles& panels = panelHandles();

    // The product is cut to whole seconds: 5 x 1.5 = 7.5 shows 7. 31999 x 86400 = 2764713600
    // exceeds INT_MAX, so the indicators show INT_MAX split up. Each limit belongs to the field
    // being entered: 3600 s entered last changes nothing, yet 86400 s already set does not stop an
    // entry of samples.
    const struct {
        const char* what;
        int samples;
        double increment;
        bool samplesEnteredLast;
        Duration shown;
    } cases[] = {
        {"100 samples at 90 s", 100, 90.0, false, {0, 2, 30, 0}},
        {"the same, samples entered last", 100, 90.0, true, {0, 2, 30, 0}},
        {"a fraction is cut: 5 x 1.5 s", 5, 1.5, true, {0, 0, 0, 7}},
        {"32000 samples leave the indicators", 32000, 1.0, true, MARKER},
        {"31999 samples are shown", 31999, 1.0, true, {0, 8, 53, 19}},
        {"an increment of 3600 s leaves them", 10, 3600.0, false, MARKER},
        {"3599.9 s is shown", 1, 3599.9, false, {0, 0, 59, 59}},
        {"a count beyond 32 bits is held at the largest", 31999, 86400.0, true, {24855, 3, 14, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.samplesEnteredLast) {
            SetCtrlVal(panels.pRec, REC_NUM_INCTIME, c.increment);
            // Starting from 1 makes each entry below a real change. The marker comes after both
            // presets, so whatever it is replaced by comes from the entry alone.
            SetCtrlVal(panels.pRec, REC_NUM_SAMPLES, 1);
            showMarker();
            enterSamples(c.samples);
        } else {
            SetCtrlVal(panels.pRec, REC_NUM_SAMPLES, c.samples);
            // No case that enters the increment last uses 1.0, so this entry is always a change
            // too.
            SetCtrlVal(panels.pRec, REC_NUM_INCTIME, 1.0);
            showMarker();
            enterIncrement(c.increment);
        }
        EXPECT_EQ(shownDuration(), c.shown);
    }
}

TEST_F(RecorderSetup, Increment4817_UndimsTheSixCalibrationRecordFields_OtherValuesDoNot) {
    const int recordFields[] = {CALIB_HEADER1_A, CALIB_RANGE_A, CALIB_OFFSET_A,
                                CALIB_HEADER1_B, CALIB_RANGE_B, CALIB_OFFSET_B};
    // These inputs on the same panel must stay dimmed even after the unlock.
    const int otherInputs[] = {CALIB_FILE_NAME_A, CALIB_FILE_NAME_B, CALIB_BTN_FILE_A,
                               CALIB_BTN_FILE_B};
    const auto dimmed = [](int control) {
        int value = -1;
        GetCtrlAttribute(panelHandles().pCalib, control, ATTR_DIMMED, &value);
        return value;
    };
    // The near misses run first, while the fields are still dimmed: 0.1 to either side, and the
    // same digits with the decimal point moved.
    for (double other : {4816.9, 4817.1, 481.7, 48170.0}) {
        enterIncrement(other);
        for (int field : recordFields)
            EXPECT_EQ(dimmed(field), 1) << "after " << other << ", field " << field;
    }
    enterIncrement(4817.0);
    for (int field : recordFields)
        EXPECT_EQ(dimmed(field), 0) << "field " << field;
    for (int input : otherInputs)
        EXPECT_EQ(dimmed(input), 1) << "input " << input;
    // The unlocking value stays in the field as an ordinary increment; it is not reset.
    double kept = 0;
    GetCtrlVal(panelHandles().pRec, REC_NUM_INCTIME, &kept);
    EXPECT_EQ(kept, 4817.0);
}

// One press of the file button: the state before it, the answers given, and what must hold
// afterwards.
struct FileChoiceCase {
    const char* what;
    bool fileExists;
    bool cancelled;
    int overwrite;  // answer to the question, -1 when none is expected
    bool nameTaken; // rec_fname holds the chosen path afterwards
    bool boxShowsChoice;
    bool fileKept;
};

TEST_F(RecorderSetup, FileButton_ChoosesTheFile_AndAsksBeforeDeletingAnExistingOne) {
    PanelHandles& panels = panelHandles();

    // Choosing a file never creates it, so a new name leaves nothing on disk. Answering 1 deletes
    // the existing file at once, before any run; answering 0 or cancelling keeps both the file and
    // the former name.
    const FileChoiceCase cases[] = {
        {"a new file", false, false, -1, true, true, false},
        {"an existing file, overwrite", true, false, 1, true, true, false},
        {"an existing file, keep it", true, false, 0, false, false, true},
        {"cancelled", true, true, -1, false, false, true},
    };
    // A copy, because rec_fname itself is overwritten by the cases and has to be restored from
    // here.
    const std::string startName = recorderFile().rec_fname;
    const std::string chosen = projectPath("chosen.dat").toStdString();
    for (const FileChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Name, text box and disk are put back for each case, so no result depends on the case
        // before it.
        qstrncpy(recorderFile().rec_fname, startName.c_str(), sizeof recorderFile().rec_fname);
        ResetTextBox(panels.pRec, REC_FILE_NAME, startName.c_str());
        QFile::remove(QString::fromStdString(chosen));
        if (c.fileExists) {
            ASSERT_EQ(AppendToFile(chosen.c_str(), "rows\r\n", 6), 0);
        }
        // The records are cleared so that index 0 is this case's file dialog, and the answers are
        // given before the click because the popups come up during it.
        PopupSeam_Clear();
        PopupSeam_AnswerFile(c.cancelled ? nullptr : chosen.c_str());
        if (c.overwrite >= 0)
            PopupSeam_AnswerConfirm(c.overwrite);
        QTest::mouseClick(Inspect_Control(panels.pRec, REC_BTN_FILE), Qt::LeftButton);

        const auto& popups = PopupSeam_Records();
        ASSERT_GE(popups.size(), 1u);
        EXPECT_EQ(popups[0].title, "K-VOR-Series Recorder-File:");
        EXPECT_EQ(popups[0].text, "RECORD.DAT");
        if (c.overwrite >= 0) {
            ASSERT_EQ(popups.size(), 2u);
            EXPECT_EQ(popups[1].title, "ATTENTION!");
            EXPECT_EQ(popups[1].text, "Output-File already exist! - Overwrite ?");
        } else {
            EXPECT_EQ(popups.size(), 1u);
        }
        // The name is held twice, in rec_fname and in the text box; both are checked so that they
        // cannot drift apart.
        EXPECT_EQ(std::string(recorderFile().rec_fname), c.nameTaken ? chosen : startName);
        char box[300] = "";
        GetCtrlString(panels.pRec, REC_FILE_NAME, box, sizeof box);
        EXPECT_EQ(std::string(box), c.boxShowsChoice ? chosen : startName);
        EXPECT_EQ(QFile::exists(QString::fromStdString(chosen)), c.fileKept);
    }
}

} // namespace
