// SPDX-License-Identifier: GPL-3.0-or-later
// The hint beside "Cannot open port" when the device's permissions keep this user out. Serial
// devices on Linux belong to the dialout group, and a new group membership counts only from
// the next login on, so the hint says both.
#include "serial/port_access_hint.h"

#include <cstdio>

#include "platform/com_port_map.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "shell/app_shell.h"
#include "shell/panel_ids.h"

void ShowPortAccessHint(unsigned short port) {
    char device[MAX_PATHNAME_LEN];
    const bool noPermission = GetComOpenFailure(port) == COM_OPEN_NO_PERMISSION &&
                              ComPortDevice(port, device, sizeof device) == 0;
    if (!noPermission) {
        ResetTextBox(pConn, CONN_ACCESS_HINT, "");
        SetCtrlAttribute(pConn, CONN_ACCESS_HINT, ATTR_VISIBLE, 0);
        return;
    }
    char hint[MAX_PATHNAME_LEN + 160];
    std::snprintf(hint, sizeof hint,
                  "No permission to open %s:\n"
                  "add your user to the dialout group\n"
                  "(sudo usermod -aG dialout $USER), then log in again.",
                  device);
    ResetTextBox(pConn, CONN_ACCESS_HINT, hint);
    SetCtrlAttribute(pConn, CONN_ACCESS_HINT, ATTR_VISIBLE, 1);
}
