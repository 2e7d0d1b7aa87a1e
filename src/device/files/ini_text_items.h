// SPDX-License-Identifier: GPL-3.0-or-later
// A platform .ini object as the file formats take it: their IniItems over an IniText.
#pragma once

#include "platform/services/ini.h"
#include "protocol/ini_items.h"

class IniTextItems final : public IniItems {
  public:
    explicit IniTextItems(IniText ini) : ini_(ini) {}
    int putInt(const char* section, const char* key, int value) override {
        return Ini_PutInt(ini_, section, key, value);
    }
    int getInt(const char* section, const char* key, int* value) override {
        return Ini_GetInt(ini_, section, key, value);
    }

  private:
    IniText ini_;
};
