// SPDX-License-Identifier: GPL-3.0-or-later
// The main panel's TEACH and RESET buttons and the pixel/mm switch. All three may be used
// while RUN runs; they then hand the line back to the RUN loop when they are done.
#include "ui/parameters/sensor_command_buttons.h"
#include "device/link/com232.h"
#include "device/link/exchange.h"
#include "device/link/line_loss.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/parameter_model.h"
#include "device/parameters/parameter_transfer.h"
#include "device/status_line.h"
#include "platform/gui/ui.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "ui/parameters/parameter_file.h"
#include "ui/parameters/parameter_panels.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/help_texts.h"
#include "ui/shell/panel_ids.h"

namespace {

constexpr double SETPOINT_CURSOR_Y = 0.75;

void showRunView() {
    PanelHandles& panels = panelHandles();

    SetCtrlAttribute(panels.pHandle, MAIN_GRAPH_VIDEO_A, ATTR_VISIBLE, 0);
    SetCtrlAttribute(panels.pHandle, MAIN_GRAPH_VIDEO_B, ATTR_VISIBLE, 0);
    SetCtrlAttribute(panels.pHandle, MAIN_STRIPCHART, ATTR_VISIBLE, 1);
}

void teachButton() {
    GetPanelValues();
    const int result = PushTEACH();
    // The panels show what was read back, as after GET; otherwise the next SEND, which reads
    // the panels first, would write the old set-points back.
    if (result >= 0)
        ShowReadParameters();
    SetGraphCursor(panelHandles().pHandle, MAIN_GRAPH_BAR_A, 1,
                   sensorModel().parameter[PW_TEACH_VALUE_A], SETPOINT_CURSOR_Y);
    SetGraphCursor(panelHandles().pHandle, MAIN_GRAPH_BAR_B, 1,
                   sensorModel().parameter[PW_TEACH_VALUE_B], SETPOINT_CURSOR_Y);
    if (acquisition().runState != RUN_GOING)
        return;
    handBackToRunLoop();
    if (result == 1) {
        SetStatus("New setpoint value teached!");
        ShowStatus();
    }
    showRunView();
}

} // namespace

int CC_ButtonTeach(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        teachButton();
    else if (event == EVENT_RIGHT_CLICK)
        ShowHelpText(panel, control);
    return 0;
}

int CC_ButtonReset(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        ResetMaxMin();
    else if (event == EVENT_RIGHT_CLICK)
        ShowHelpText(panel, control);
    return 0;
}

int CC_BINSWpixel(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    int millimetres = 0;
    GetCtrlVal(panel, control, &millimetres);
    // Without the µm values the chart cannot show mm: the switch goes back to pixels with it.
    if (millimetres == 1 && PushBINSWPixel() == 1) {
        ShowStripChartInMillimetres();
    } else {
        SetCtrlVal(panel, control, 0);
        // The pixel range is set by SetPanelValues and by the strip chart itself.
        ShowStripChartInPixels();
    }
    return 0;
}
