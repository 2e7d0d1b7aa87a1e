// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration panel's service state, switched by right double-clicks on its text boxes.
#include <QAbstractScrollArea>
#include <QDoubleSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "program_fixture.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

using CalibServiceState = ProgramTest;

// Reads the control's own attribute. A nonzero value counts as visible, also the -1 it starts
// from, so a read that writes nothing fails the checks that expect a hidden control.
bool visible(int control) {
    int v = -1;
    GetCtrlAttribute(panelHandles().pCalib, control, ATTR_VISIBLE, &v);
    return v != 0;
}

// Works as visible() does: an untouched -1 counts as dimmed and fails the checks that expect an
// open input.
bool dimmed(int control) {
    int v = -1;
    GetCtrlAttribute(panelHandles().pCalib, control, ATTR_DIMMED, &v);
    return v != 0;
}

// Text boxes take the mouse on their viewport.
QWidget* viewport(int control) {
    // The cast gives null for a control that is not a scroll area, so this may be called for text
    // boxes but not for the buttons.
    return qobject_cast<QAbstractScrollArea*>(Inspect_Control(panelHandles().pCalib, control))
        ->viewport();
}

// The ten inputs that the service state undims and the six buttons it shows.
const int kInputs[] = {CALIB_HEADER1_A,  CALIB_RANGE_A,   CALIB_OFFSET_A,    CALIB_HEADER1_B,
                       CALIB_RANGE_B,    CALIB_OFFSET_B,  CALIB_FILE_NAME_A, CALIB_FILE_NAME_B,
                       CALIB_BTN_FILE_A, CALIB_BTN_FILE_B};
// These are the first six entries of kInputs. The other four, the file names and file buttons,
// stay out because the recorder's unlock value does not touch them.
const int kRecordFields[] = {CALIB_HEADER1_A, CALIB_RANGE_A, CALIB_OFFSET_A,
                             CALIB_HEADER1_B, CALIB_RANGE_B, CALIB_OFFSET_B};
// Kept apart from the role buttons because a gesture on the notes box shows those without these.
const int kWriteButtons[] = {CALIB_BTN_LOOKUP_A, CALIB_BTN_LOOKUP_B, CALIB_BTN_HEADER_A,
                             CALIB_BTN_HEADER_B};
const int kRoleButtons[] = {CALIB_BTN_SET_MASTER, CALIB_BTN_SET_SLAVE};

// Settles before it returns, so callers can read the control states straight after the call.
void rightDoubleClick(int control) {
    QTest::mouseDClick(viewport(control), Qt::RightButton);
    ProgramTest::settle();
}

// Inputs and buttons run opposite ways: with service true the inputs must not be dimmed and both
// button groups must be visible. The checks do not stop at the first failure, so one run names
// every control in the wrong state.
void expectState(bool service, const char* when) {
    SCOPED_TRACE(when);
    for (int c : kInputs)
        EXPECT_EQ(dimmed(c), !service) << "input " << c;
    for (int c : kWriteButtons)
        EXPECT_EQ(visible(c), service) << "write button " << c;
    for (int c : kRoleButtons)
        EXPECT_EQ(visible(c), service) << "role button " << c;
}

TEST_F(CalibServiceState, RightDoubleClickOnInfoSwitchesOnAndOff) {
    DisplayPanel(panelHandles().pCalib);
    expectState(false, "at start");
    rightDoubleClick(CALIB_INFO);
    expectState(true, "after the first double-click");
    rightDoubleClick(CALIB_INFO);
    expectState(false, "after the second double-click");
}

TEST_F(CalibServiceState, OtherClicksOnInfoChangeNothing) {
    DisplayPanel(panelHandles().pCalib);
    // Each of the two clicks misses the gesture in one point: this one has the wrong button, the
    // next one the wrong click count.
    QTest::mouseDClick(viewport(CALIB_INFO), Qt::LeftButton);
    settle();
    QTest::mouseClick(viewport(CALIB_INFO), Qt::RightButton);
    settle();
    expectState(false, "after a left double-click and a right click");
}

TEST_F(CalibServiceState, RightDoubleClickOnNotesShowsOnlyTheRoleButtons) {
    DisplayPanel(panelHandles().pCalib);
    rightDoubleClick(CALIB_NOTES);
    // expectState() cannot be used here, since the role buttons are as in the service state while
    // everything else is as at the start.
    for (int c : kRoleButtons)
        EXPECT_TRUE(visible(c));
    for (int c : kWriteButtons)
        EXPECT_FALSE(visible(c));
    for (int c : kInputs)
        EXPECT_TRUE(dimmed(c));
}

TEST_F(CalibServiceState, AfterTheRecordFieldsWereUnlockedTheGestureLeaves) {
    DisplayPanel(panelHandles().pCalib);
    // The recorder's unlock value undims the six record fields and nothing else.
    qobject_cast<QDoubleSpinBox*>(Inspect_Control(panelHandles().pRec, REC_NUM_INCTIME))
        ->setValue(4817.0);
    settle();
    // This must hold before the gesture is tried: the test is about a double-click that finds the
    // record fields already open.
    for (int c : kRecordFields)
        ASSERT_FALSE(dimmed(c)) << "record field " << c;
    // Brings up the role buttons first, so the final check also proves that the double-click on
    // the info box hides them again. That double-click ends the state here, while in a fresh
    // program it would switch it on.
    rightDoubleClick(CALIB_NOTES);
    rightDoubleClick(CALIB_INFO);
    expectState(false, "after the double-click");
}

} // namespace
