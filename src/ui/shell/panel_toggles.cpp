// SPDX-License-Identifier: GPL-3.0-or-later
// The panel toggles behave as one group: the mouse press releases the other four, the commit
// shows the toggle's panel and hides the others. The panels' visibility is the only state.
#include "ui/shell/panel_toggles.h"

#include "platform/gui/ui.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

struct Toggle {
    int control;
    const int* panel;
};

const Toggle kToggles[] = {
    {MAIN_TOGGLE_PARA0, &panelHandles().pPara0}, {MAIN_TOGGLE_PARA1, &panelHandles().pPara1},
    {MAIN_TOGGLE_PARA2, &panelHandles().pPara2}, {MAIN_TOGGLE_REC, &panelHandles().pRec},
    {MAIN_TOGGLE_CALIB, &panelHandles().pCalib},
};

int togglePanel(int control, int event) {
    if (event == EVENT_LEFT_CLICK) {
        for (const Toggle& t : kToggles)
            if (t.control != control)
                SetCtrlVal(panelHandles().pHandle, t.control, 0);
    } else if (event == EVENT_COMMIT) {
        const int* shown = nullptr;
        for (const Toggle& t : kToggles) {
            if (t.control == control)
                shown = t.panel;
            else
                HidePanel(*t.panel);
        }
        if (shown)
            DisplayPanel(*shown);
    }
    return 0;
}

} // namespace

int CC_TOGGBTN_Para0(int, int control, int event, void*, int, int) {
    return togglePanel(control, event);
}
int CC_TOGGBTN_Para1(int, int control, int event, void*, int, int) {
    return togglePanel(control, event);
}
int CC_TOGGBTN_Para2(int, int control, int event, void*, int, int) {
    return togglePanel(control, event);
}
int CC_TOGGBTN_Rec(int, int control, int event, void*, int, int) {
    return togglePanel(control, event);
}
int CC_TOGGBTN_Calib(int, int control, int event, void*, int, int) {
    return togglePanel(control, event);
}

// The strip chart reads the zoom toggle's value when it draws; the click itself changes nothing.
int CC_TOGGBTN_Zoom(int, int, int, void*, int, int) {
    return 0;
}
