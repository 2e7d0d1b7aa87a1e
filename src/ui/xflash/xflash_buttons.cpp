// SPDX-License-Identifier: GPL-3.0-or-later
// The look-up write buttons and the green bar that shows how far a table has come.
#include "ui/xflash/xflash_buttons.h"

#include "device/model/identification.h"
#include "device/xflash/xflash_programming.h"
#include "platform/gui/ui.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

// Starts the programming of a channel's look-up table from its button and draws the progress on
// that channel's bar graph. Any channel number other than 1 selects graph B.
int barGraphOf(unsigned short channel) {
    return channel == 1 ? MAIN_GRAPH_BAR_A : MAIN_GRAPH_BAR_B;
}

} // namespace

int CC_BTNWriteXFLOOKUP_A(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        ProgramLookupTable(1);
    return 0;
}

int CC_BTNWriteXFLOOKUP_B(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        ProgramLookupTable(0);
    return 0;
}

void ShowXflashPageStarted(unsigned short channel) {
    // The axis starts at 1.0, the left edge of the progress rectangle, so both must change
    // together.
    SetAxisScalingMode(panelHandles().pHandle, barGraphOf(channel), VAL_XAXIS, VAL_MANUAL, 1.0,
                       sensorModel().ccdsubpixel);
    DeleteGraphPlot(panelHandles().pHandle, barGraphOf(channel), -1, VAL_IMMEDIATE_DRAW);
}

void ShowXflashProgress(unsigned short channel, int words) {
    // The rectangle always starts at 1.0, so words is a running total, not the size of the last
    // chunk.
    PlotRectangle(panelHandles().pHandle, barGraphOf(channel), 1.0, 0.0, words, 1.0, VAL_GREEN,
                  VAL_GREEN);
    SetCtrlVal(panelHandles().pHandle, MAIN_NUM_MVALUE, words);
}
