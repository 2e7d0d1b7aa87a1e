// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the COM port and baud-rate index from the application settings file.
#include "protocol/settings_connection.h"

namespace {

// Looks up two integers in one section and judges each on its own, so an unusable port does not
// discard a good baud-rate index.
constexpr const char* CONNECTION = "CONNECTION";
constexpr int FIRST_PORT = 1, LAST_PORT = 255;
constexpr int LAST_BAUD_INDEX = 4;

} // namespace

SettingsConnection GetConnectionItems(IniItems& ini) {
    SettingsConnection found;
    int value = 0;
    // Checked before the narrowing cast, which would turn 65537 into port 1.
    if (ini.getInt(CONNECTION, "COM Port", &value) > 0 && value >= FIRST_PORT &&
        value <= LAST_PORT) {
        found.hasPort = true;
        found.port = static_cast<unsigned short>(value);
    }
    // Index 0 is valid, so only hasBaudIndex tells it from none.
    if (ini.getInt(CONNECTION, "Baudrate", &value) > 0 && value >= 0 && value <= LAST_BAUD_INDEX) {
        found.hasBaudIndex = true;
        found.baudIndex = static_cast<unsigned short>(value);
    }
    return found;
}
