// SPDX-License-Identifier: GPL-3.0-or-later
// The connection items of the application settings file: the COM port and the baud-rate index
// the window uses, in section CONNECTION. Every front-end reads them the same way.
#pragma once

#include "protocol/ini_items.h"

// The application settings file in the settings directory.
inline constexpr const char* APP_SETTINGS_FILE = "QX-DU-Zirir.ini";

// What a settings file says about the connection; a field is 0 when the file has no usable
// value for it.
struct SettingsConnection {
    bool hasPort = false;
    unsigned short port = 0; // 1..255
    bool hasBaudIndex = false;
    unsigned short baudIndex = 0; // 0..4
};

// Takes "COM Port" when it is 1..255 and the baud-rate index when it is 0..4; the index is
// written as "BAUDRATE" and looked up as "Baudrate" (names are matched without regard to case).
SettingsConnection GetConnectionItems(IniItems& ini);
