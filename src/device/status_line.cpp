// SPDX-License-Identifier: GPL-3.0-or-later
// The status line; showing it is the front-end's.
#include "device/status_line.h"

#include <cstring>

#include "device/device_events.h"

void SetStatus(const char* text) {
    // A null text empties the line. strncpy adds no terminator when the text has 72 characters or
    // more, so the next line writes one into the array's 73rd element.
    std::strncpy(statusLine().szStatus, text ? text : "", STATUS_TEXT_SIZE);
    statusLine().szStatus[STATUS_TEXT_SIZE] = '\0';
}

void ShowStatus() {
    deviceEvents().statusShown(statusLine().szStatus, StatusPlace::Main);
}

void ShowStatusBoth() {
    deviceEvents().statusShown(statusLine().szStatus, StatusPlace::MainAndConnection);
}

void ShowStatusText(const char* text) {
    deviceEvents().statusShown(text ? text : "", StatusPlace::Main);
}
