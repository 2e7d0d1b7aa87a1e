// SPDX-License-Identifier: GPL-3.0-or-later
// The mode buttons start and end the acquisition modes. RUN resynchronises the line on
// mouse-down so the sensor is ready when the first request goes out on release; STOP acts on
// mouse-down and on a key press already, so a running loop ends without waiting for the commit.
#include "ui/acquisition/mode_buttons.h"

#include "device/acquisition/acquisition_modes.h"
#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "platform/gui/ui.h"
#include "ui/parameters/parameter_file.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/help_texts.h"
#include "ui/shell/panel_ids.h"

namespace {

// VIDEO and DATA keep the recorder from starting and point SEND and GET at the sensor's RAM.
void prepareForBlockMode() {
    PanelHandles& panels = panelHandles();

    SetCtrlAttribute(panels.pRec, REC_BTN_START, ATTR_DIMMED, 1);
    SetCtrlVal(panels.pHandle, MAIN_RBT_RAM, 1);
    SetCtrlVal(panels.pHandle, MAIN_RBT_EEPROM, 0);
    SetCtrlVal(panels.pHandle, MAIN_RBT_FILE, 0);
    parameterTarget().target = TARGET_RAM;
}

} // namespace

int CC_BTNRun(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK)
        ShowHelpText(panel, control);
    else if (event == EVENT_LEFT_CLICK)
        WriteDummyFrame(sensorLink().port);
    else if (event == EVENT_COMMIT)
        PushRUN();
    return 0;
}

int CC_BTNVideo(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK) {
        ShowHelpText(panel, control);
    } else if (event == EVENT_COMMIT) {
        prepareForBlockMode();
        PushVIDEO();
    }
    return 0;
}

int CC_BTNData(int panel, int control, int event, void*, int, int) {
    PanelHandles& panels = panelHandles();

    if (event == EVENT_RIGHT_CLICK)
        ShowHelpText(panel, control);
    if (event != EVENT_COMMIT)
        return 0;
    // DATA makes one pass and no PushSTOP follows it, so the recorder's start button gets back
    // the state it had, which also keeps it dimmed when DATA ran inside a RUN loop.
    int recorderWasDimmed = 0;
    GetCtrlAttribute(panels.pRec, REC_BTN_START, ATTR_DIMMED, &recorderWasDimmed);
    prepareForBlockMode();
    SetCtrlAttribute(panels.pHandle, MAIN_GRAPH_DATA_NORM, ATTR_VISIBLE, 1);
    SetCtrlAttribute(panels.pHandle, MAIN_BINSW_NORMRAW, ATTR_VISIBLE, 1);
    DisplayPanel(panels.pTrigg);
    int normalised = 0;
    GetCtrlVal(panels.pHandle, MAIN_BINSW_NORMRAW, &normalised);
    PushDATA(normalised);
    SetCtrlAttribute(panels.pRec, REC_BTN_START, ATTR_DIMMED, recorderWasDimmed);
    return 0;
}

int CC_BTNStop(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK) {
        ShowHelpText(panel, control);
    } else if (event == EVENT_COMMIT) {
        acquisition().runState = RUN_STOPPED;
        PushSTOP();
    } else if (event == EVENT_LEFT_CLICK || event == EVENT_KEYPRESS) {
        acquisition().runState = RUN_STOPPED;
    }
    return 0;
}
