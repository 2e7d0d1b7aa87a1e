// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter file: the 45 block words under their keys, one section per block. The same
// items make up the parameter sections of the application settings file.
#include "protocol/parameter_file.h"

#include "protocol/parameter_keys.h"

int PutParameterItems(IniItems& ini, const unsigned short* words) {
    int result = 1;
    for (const ParameterKey& k : kParameterKeys) {
        if (ini.putInt(k.section, k.key, words[k.word]) < 0)
            result = 0;
    }
    return result;
}

int GetParameterItems(IniItems& ini, unsigned short* words) {
    int found = 0;
    for (const ParameterKey& k : kParameterKeys) {
        int value = 0;
        if (ini.getInt(k.section, k.key, &value) > 0) {
            words[k.word] = static_cast<unsigned short>(value & 0xFFFF);
            ++found;
        }
    }
    return found;
}
