// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the connection items of a settings file through a platform .ini object.
#include "device/files/settings_file.h"

#include "device/files/ini_text_items.h"

SettingsConnection ReadSettingsConnection(const char* path) {
    SettingsConnection found;
    IniText ini = Ini_New(0);
    IniTextItems items(ini);
    if (Ini_ReadFromFile(ini, path) >= 0)
        found = GetConnectionItems(items);
    Ini_Dispose(ini);
    return found;
}
