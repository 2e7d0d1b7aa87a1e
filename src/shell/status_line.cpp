// SPDX-License-Identifier: GPL-3.0-or-later
// The status line and the displays that show it.
#include "shell/status_line.h"

#include <cstring>

#include "platform/ui.h"
#include "shell/app_shell.h"
#include "shell/panel_ids.h"

char szStatus[STATUS_TEXT_SIZE + 1];

// Null stores an empty text. strncpy adds no terminator when the text fills STATUS_TEXT_SIZE, so
// the last byte is set by hand.
void SetStatus(const char* text) {
    std::strncpy(szStatus, text ? text : "", STATUS_TEXT_SIZE);
    szStatus[STATUS_TEXT_SIZE] = '\0';
}

void ShowStatus() {
    SetCtrlVal(pHandle, MAIN_STATUS, szStatus);
}

void ShowStatusBoth() {
    SetCtrlVal(pHandle, MAIN_STATUS, szStatus);
    SetCtrlVal(pConn, CONN_STATUS, szStatus);
}

// Leaves szStatus alone, so the next ShowStatus brings the stored text back.
void ShowStatusText(const char* text) {
    SetCtrlVal(pHandle, MAIN_STATUS, text ? text : "");
}
