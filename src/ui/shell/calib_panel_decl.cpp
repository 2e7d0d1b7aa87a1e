// SPDX-License-Identifier: GPL-3.0-or-later
// Declaration of the calibration (linearisation) panel. The service controls start in the
// normal state: record fields and file buttons dimmed, write and role buttons hidden.
#include "ui/shell/panel_decls.h"
#include "ui/shell/panel_ids.h"

namespace {

// Describes the calibration panel as data: each row gives a control's place, its callback by name,
// its limits and its starting state. The callback names are resolved through kCallbackTable, so
// their spelling must match a row there. The starting state must also agree with CC_TBOXinfo,
// which reads the dimming of CALIB_HEADER1_A to decide which way to switch: it starts dimmed, so
// the first gesture enters the service state.
constexpr double U32_MAX = 4294967295.0;

// The four numbers after the label are left, top, width and height; the last two flags are visible
// and dimmed, so "false, true" is both hidden and dimmed. CC_TBOXinfo changes only the visibility
// of the write buttons, so they are still dimmed when it first shows them. The lower buttons stand
// in pairs: 148 + 128 = 276 ends the MASTER pair, and the SLAVE pair starts 16 further on at 292.
const ControlDecl kControls[] = {
    {CALIB_INFO, CtrlKind::TextBox, "CCD information", 16, 24, 260, 76, "CC_TBOXinfo"},
    {CALIB_NOTES, CtrlKind::TextBox, "Calibration", 292, 24, 262, 76, "CC_TBOXcalib"},

    {CALIB_HEADER1_A, CtrlKind::Numeric, "MASTER header value", 16, 124, 120, 22, nullptr, 0, 65535,
     0, 0, nullptr, 0, true, true},
    {CALIB_RANGE_A, CtrlKind::Numeric, "MASTER range [um]", 144, 124, 120, 22, nullptr, 0, U32_MAX,
     0, 0, nullptr, 0, true, true},
    {CALIB_OFFSET_A, CtrlKind::Numeric, "MASTER offset [um]", 272, 124, 120, 22, nullptr, 0,
     U32_MAX, 0, 0, nullptr, 0, true, true},
    {CALIB_HEADER1_B, CtrlKind::Numeric, "SLAVE header value", 16, 166, 120, 22, nullptr, 0, 65535,
     0, 0, nullptr, 0, true, true},
    {CALIB_RANGE_B, CtrlKind::Numeric, "SLAVE range [um]", 144, 166, 120, 22, nullptr, 0, U32_MAX,
     0, 0, nullptr, 0, true, true},
    {CALIB_OFFSET_B, CtrlKind::Numeric, "SLAVE offset [um]", 272, 166, 120, 22, nullptr, 0, U32_MAX,
     0, 0, nullptr, 0, true, true},

    {CALIB_FILE_NAME_A, CtrlKind::TextBox, "MASTER calibration file", 16, 210, 420, 24, nullptr, 0,
     0, 0, 0, nullptr, 0, true, true},
    {CALIB_BTN_FILE_A, CtrlKind::PictureButton, "MASTER file...", 444, 208, 110, 26,
     "CC_PICBTNSelectCalibFileMA", 0, 0, 0, 0, nullptr, 0, true, true},
    {CALIB_FILE_NAME_B, CtrlKind::TextBox, "SLAVE calibration file", 16, 256, 420, 24, nullptr, 0,
     0, 0, 0, nullptr, 0, true, true},
    {CALIB_BTN_FILE_B, CtrlKind::PictureButton, "SLAVE file...", 444, 254, 110, 26,
     "CC_PICBTNSelectCalibFileSL", 0, 0, 0, 0, nullptr, 0, true, true},

    {CALIB_BTN_LOOKUP_A, CtrlKind::CommandButton, "Write MASTER table", 16, 292, 128, 28,
     "CC_BTNWriteXFLOOKUP_A", 0, 0, 0, 0, nullptr, 0, false, true},
    {CALIB_BTN_HEADER_A, CtrlKind::CommandButton, "Send MASTER header", 148, 292, 128, 28,
     "CC_BTNWriteXFCAL_A", 0, 0, 0, 0, nullptr, 0, false, true},
    {CALIB_BTN_LOOKUP_B, CtrlKind::CommandButton, "Write SLAVE table", 292, 292, 128, 28,
     "CC_BTNWriteXFLOOKUP_B", 0, 0, 0, 0, nullptr, 0, false, true},
    {CALIB_BTN_HEADER_B, CtrlKind::CommandButton, "Send SLAVE header", 424, 292, 128, 28,
     "CC_BTNWriteXFCAL_B", 0, 0, 0, 0, nullptr, 0, false, true},
    {CALIB_BTN_SET_MASTER, CtrlKind::CommandButton, "Set as MASTER", 420, 120, 134, 26,
     "CC_BTNSetAsMaster", 0, 0, 0, 0, nullptr, 0, false},
    {CALIB_BTN_SET_SLAVE, CtrlKind::CommandButton, "Set as SLAVE", 420, 162, 134, 26,
     "CC_BTNSetAsSlave", 0, 0, 0, 0, nullptr, 0, false},
};

} // namespace

// The count is taken from the array, so a row can be added or removed without a second edit.
const PanelDecl kCalibPanelDecl = {PANEL_CALIB, "Calibration", CHILD_PANEL_W,       CHILD_PANEL_H,
                                   nullptr,     kControls,     std::size(kControls)};
