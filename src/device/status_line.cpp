// SPDX-License-Identifier: GPL-3.0-or-later
// The status line; showing it is the front-end's.
#include "device/status_line.h"

#include <cstring>

#include "device/device_events.h"

char szStatus[STATUS_TEXT_SIZE + 1];

void SetStatus(const char* text) {
    std::strncpy(szStatus, text ? text : "", STATUS_TEXT_SIZE);
    szStatus[STATUS_TEXT_SIZE] = '\0';
}

void ShowStatus() {
    deviceEvents().statusShown(szStatus, StatusPlace::Main);
}

void ShowStatusBoth() {
    deviceEvents().statusShown(szStatus, StatusPlace::MainAndConnection);
}

void ShowStatusText(const char* text) {
    deviceEvents().statusShown(text ? text : "", StatusPlace::Main);
}
