// SPDX-License-Identifier: GPL-3.0-or-later
// Words the hint for a device this user may not open.
#include "device/link/port_access_hint.h"

#include <cstdio>

#include "device/device_events.h"
#include "platform/services/com_port_map.h"
#include "platform/services/files.h"
#include "platform/services/rs232.h"

// Turns the recorded reason for a port's failed open into advice for the user. The text is filled
// only for a missing permission whose device name can be had; ShowPortAccessHint passes it on
// either way, empty after any other outcome.
bool PortAccessHint(unsigned short port, char* hint, std::size_t size) {
    if (size > 0)
        hint[0] = '\0';
    char device[MAX_PATHNAME_LEN];
    const bool noPermission = GetComOpenFailure(port) == COM_OPEN_NO_PERMISSION &&
                              ComPortDevice(port, device, sizeof device) == 0;
    if (!noPermission || size == 0)
        return false;
    std::snprintf(hint, size,
                  "No permission to open %s:\n"
                  "add your user to the dialout group\n"
                  "(sudo usermod -aG dialout $USER), then log in again.",
                  device);
    return true;
}

void ShowPortAccessHint(unsigned short port) {
    // The 160 bytes beyond the path hold the fixed wording, about 110 characters, so a long device
    // name is not cut.
    char hint[MAX_PATHNAME_LEN + 160];
    PortAccessHint(port, hint, sizeof hint);
    deviceEvents().portAccessHint(hint);
}
