// SPDX-License-Identifier: GPL-3.0-or-later
// The integer items of an .ini object, as the file formats put and take them: a value under a
// section and a key. The formats know no file and no .ini code of their own; the caller hands
// them its object through this interface (the device layer adapts the platform's IniText).
#pragma once

class IniItems {
  public:
    virtual ~IniItems() = default;
    // 0 when the item was put, negative when it could not be.
    virtual int putInt(const char* section, const char* key, int value) = 0;
    // 1 when the item is there and is an integer (then stored in `value`), 0 when it is
    // missing or not an integer, negative on error.
    virtual int getInt(const char* section, const char* key, int* value) = 0;
};
