// SPDX-License-Identifier: GPL-3.0-or-later
// Writing and reading the parameter file through a platform .ini object.
#include "device/files/parameter_file.h"

#include "device/files/ini_text_items.h"

int SendParaToFile(const unsigned short* words, const char* path) {
    IniText ini = Ini_New(0);
    IniTextItems items(ini);
    int result = PutParameterItems(items, words);
    if (result == 1 && Ini_WriteToFile(ini, path) < 0)
        result = 0;
    Ini_Dispose(ini);
    return result;
}

int ReadParaFromFile(unsigned short* words, const char* path) {
    IniText ini = Ini_New(0);
    IniTextItems items(ini);
    const int found = Ini_ReadFromFile(ini, path) == 0 ? GetParameterItems(items, words) : -1;
    Ini_Dispose(ini);
    return found;
}
