// SPDX-License-Identifier: GPL-3.0-or-later
// The status line: one text of up to 72 characters, shown in the main panel's status display
// and, for serial-link texts, in the connection panel's status text as well.
#pragma once

inline constexpr int STATUS_TEXT_SIZE = 72;

// The status text last set, shown on the main panel and the connection panel.
struct StatusLine {
    char szStatus[STATUS_TEXT_SIZE + 1] = {};
};

// The device session's status line.
StatusLine& statusLine();

// Copies text into szStatus, cut to 72 characters.
void SetStatus(const char* text);
// Shows szStatus in the main panel's status display.
void ShowStatus();
// Shows szStatus in the main panel and in the connection panel.
void ShowStatusBoth();
// Writes a text straight into the main panel's status display; szStatus keeps its content.
void ShowStatusText(const char* text);
