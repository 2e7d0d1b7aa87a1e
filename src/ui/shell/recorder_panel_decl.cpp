// SPDX-License-Identifier: GPL-3.0-or-later
// Declaration of the data recorder panel: file, number of samples, time increment, RS-232 mode,
// planned and elapsed duration, START and STOP, and the run's status displays.
#include "ui/shell/panel_decls.h"
#include "ui/shell/panel_ids.h"

namespace {

// Describes the data recorder panel as constant tables: the ring items go into the control table,
// and that into the panel declaration which RegisterPanels registers. The work behind the buttons
// and fields is reached through the callback names in the rows. Value and position of a ring item
// agree, and the RS-232 row repeats the table's size as range 0 to 3 and count 4.
const RingItem kRs232Modes[] = {
    {"0 - polled by the PC", 0},
    {"1 - sensor sends on external trigger", 1},
    {"2 - sensor sends with edges", 2},
    {"3 - sensor sends in um", 3},
};

// The wide rows share a right edge at 554, for example 464 + 90 for the file button and 304 + 250
// for the RS-232 ring, which leaves the same 16 pixel margin as on the left of the 570 pixel
// panel. The time increment runs from 0.1 s to 86400 s, which is 24 hours, and starts at 1 s.
const ControlDecl kControls[] = {
    {REC_FILE_NAME, CtrlKind::TextBox, "Recorder file", 16, 30, 440, 40},
    {REC_BTN_FILE, CtrlKind::CommandButton, "File...", 464, 30, 90, 28, "CC_CMDBTNrecfile"},
    {REC_NUM_SAMPLES, CtrlKind::Numeric, "Number of samples", 16, 96, 130, 24, "CC_NUMsample", 0,
     32000, 100},
    {REC_NUM_INCTIME, CtrlKind::Numeric, "Time increment [s]", 160, 96, 130, 24, "CC_NUMinctime",
     0.1, 86400, 1, 1},
    {REC_RS232_MODE, CtrlKind::Ring, "RS-232 mode", 304, 96, 250, 24, nullptr, 0, 3, 0, 0,
     kRs232Modes, 4},
    {REC_NUM_DAYS, CtrlKind::Indicator, "Days", 16, 150, 60, 22, nullptr, 0, 0, 0, 0, nullptr, 0,
     true, true},
    {REC_NUM_HOURS, CtrlKind::Indicator, "Hours", 84, 150, 60, 22, nullptr, 0, 0, 0, 0, nullptr, 0,
     true, true},
    {REC_NUM_MINUTES, CtrlKind::Indicator, "Minutes", 152, 150, 60, 22, nullptr, 0, 0, 0, 0,
     nullptr, 0, true, true},
    {REC_NUM_SECONDS, CtrlKind::Indicator, "Seconds", 220, 150, 60, 22, nullptr, 0, 0, 0, 0,
     nullptr, 0, true, true},
    {REC_NUM_SAMPLE_COUNT, CtrlKind::Indicator, "Samples written", 304, 150, 110, 22, nullptr, 0, 0,
     0, 0, nullptr, 0, true, true},
    {REC_DATE, CtrlKind::StringField, "Date", 16, 204, 120, 22, nullptr, 0, 0, 0, 0, nullptr, 0,
     true, true},
    {REC_TIME, CtrlKind::StringField, "Time", 144, 204, 100, 22, nullptr, 0, 0, 0, 0, nullptr, 0,
     true, true},
    {REC_BTN_START, CtrlKind::CommandButton, "START", 304, 200, 110, 30, "CC_BTNStartRecord"},
    {REC_BTN_STOP, CtrlKind::CommandButton, "STOP", 424, 200, 110, 30, "CC_BTNStopRecord"},
    {REC_STATUS, CtrlKind::TextBox, "Recorder status", 16, 262, 538, 40},
};

} // namespace

// Uses the common child panel size, because this panel appears in the same place as the parameter
// and calibration panels.
const PanelDecl kRecPanelDecl = {PANEL_REC, "Data recorder", CHILD_PANEL_W,       CHILD_PANEL_H,
                                 nullptr,   kControls,       std::size(kControls)};
