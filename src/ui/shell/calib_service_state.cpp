// SPDX-License-Identifier: GPL-3.0-or-later
// Switches the calibration panel between its normal state (inputs dimmed, write and role
// buttons hidden) and the service state. The state is not stored: the MASTER header field's
// dimming tells which state the panel is in.
#include "ui/shell/calib_service_state.h"

#include "platform/gui/ui.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

const int kServiceInputs[] = {
    CALIB_HEADER1_A, CALIB_RANGE_A,     CALIB_OFFSET_A,    CALIB_HEADER1_B,  CALIB_RANGE_B,
    CALIB_OFFSET_B,  CALIB_FILE_NAME_A, CALIB_FILE_NAME_B, CALIB_BTN_FILE_A, CALIB_BTN_FILE_B,
};
const int kServiceButtons[] = {
    CALIB_BTN_LOOKUP_A, CALIB_BTN_LOOKUP_B,   CALIB_BTN_HEADER_A,
    CALIB_BTN_HEADER_B, CALIB_BTN_SET_MASTER, CALIB_BTN_SET_SLAVE,
};

} // namespace

int CC_TBOXinfo(int, int, int event, void*, int, int) {
    PanelHandles& panels = panelHandles();

    if (event != EVENT_RIGHT_DOUBLE_CLICK)
        return 0;
    // The record fields may have been undimmed by the recorder's unlock value alone; an
    // undimmed MASTER header field then counts as the service state, and this gesture leaves it.
    int dimmed = 0;
    GetCtrlAttribute(panels.pCalib, CALIB_HEADER1_A, ATTR_DIMMED, &dimmed);
    const int entering = dimmed != 0;
    for (int control : kServiceInputs)
        SetCtrlAttribute(panels.pCalib, control, ATTR_DIMMED, !entering);
    for (int control : kServiceButtons)
        SetCtrlAttribute(panels.pCalib, control, ATTR_VISIBLE, entering);
    return 0;
}

int CC_TBOXcalib(int, int, int event, void*, int, int) {
    if (event != EVENT_RIGHT_DOUBLE_CLICK)
        return 0;
    SetCtrlAttribute(panelHandles().pCalib, CALIB_BTN_SET_MASTER, ATTR_VISIBLE, 1);
    SetCtrlAttribute(panelHandles().pCalib, CALIB_BTN_SET_SLAVE, ATTR_VISIBLE, 1);
    return 0;
}
