// SPDX-License-Identifier: GPL-3.0-or-later
// The device field and the list of detected serial ports on the connection panel.
#include "serial/port_finder.h"

#include <cstdio>

#include "platform/com_port_map.h"
#include "platform/ui.h"
#include "shell/app_shell.h"
#include "shell/panel_ids.h"

namespace {

// Builds one line from the port number in the panel's control: port 3 without a known device gives
// "COM3: no device known".
void showDeviceOfChosenPort() {
    unsigned short port = 0;
    GetCtrlVal(pConn, CONN_NUM_COMPORT, &port);
    char device[260];
    char line[300];
    // Zero means the lookup succeeded; only then is the device buffer read.
    if (ComPortDevice(port, device, sizeof device) == 0)
        std::snprintf(line, sizeof line, "COM%u = %s", port, device);
    else
        std::snprintf(line, sizeof line, "COM%u: no device known", port);
    SetCtrlVal(pConn, CONN_DEVICE, line);
}

void showDetectedPorts() {
    char list[2048];
    // With nothing found, the message reuses the list buffer, so the box still gets a text.
    if (ListSerialPorts(list, sizeof list) == 0)
        std::snprintf(list, sizeof list, "No serial port detected.");
    ResetTextBox(pConn, CONN_PORT_LIST, list);
}

} // namespace

void ShowPortChoices() {
    showDeviceOfChosenPort();
    showDetectedPorts();
}

// Refreshes the device line only; the port list stays as ShowPortChoices last filled it.
int CC_NUMrs232comport(int, int, int event, void*, int, int) {
    if (event == EVENT_VAL_CHANGED)
        showDeviceOfChosenPort();
    return 0;
}
