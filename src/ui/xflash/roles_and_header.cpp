// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration panel's role and calibration-header buttons.
#include "ui/xflash/roles_and_header.h"

#include "device/xflash/roles_and_header.h"
#include "platform/gui/ui.h"
#include "ui/parameters/parameter_panels.h"

int CC_BTNSetAsMaster(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        PushSetRole(1);
    return 0;
}

int CC_BTNSetAsSlave(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        PushSetRole(0);
    return 0;
}

int CC_BTNWriteXFCAL_A(int, int, int event, void*, int, int) {
    // The panel's fields are taken first, so edits made on the panel are what is sent.
    if (event == EVENT_COMMIT) {
        GetCalibPanelValues();
        PushSendCalibHeader(1);
    }
    return 0;
}

int CC_BTNWriteXFCAL_B(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT) {
        GetCalibPanelValues();
        PushSendCalibHeader(0);
    }
    return 0;
}
