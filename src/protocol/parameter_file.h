// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter file: an .ini file with the sections PARA0, PARA1 and PARA2 holding the 45 block
// words under their keys; the application settings file holds the same items.
#pragma once

#include "platform/ini.h"

// Writes the 45 block words of `words` (a whole parameter model) to path, replacing the file.
// 1 when the file was written, 0 when it could not be.
int SendParaToFile(const unsigned short* words, const char* path);
// Reading the file, with the values that are no words named: protocol/parameter_file_reader.h.

// The 45 block words as items of an .ini object, in file order; 1 when all were put.
int PutParameterItems(IniText ini, const unsigned short* words);
// Takes every item of the 45 that the object holds as an integer into `words` (low 16 bits);
// returns how many there were. The settings file's parameter sections are read so.
int GetParameterItems(IniText ini, unsigned short* words);
