// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter file: an .ini file with the sections PARA0, PARA1 and PARA2 holding the 45 block
// words under their keys; the application settings file holds the same items.
#pragma once

#include "protocol/ini_items.h"

// The 45 block words as items of an .ini object, in file order; 1 when all were put.
int PutParameterItems(IniItems& ini, const unsigned short* words);
// Takes every item of the 45 that the object holds as an integer into `words` (low 16 bits);
// returns how many there were. The settings file's parameter sections are read so; a
// parameter file is read item by item with its lines: protocol/parameter_file_reader.h.
int GetParameterItems(IniItems& ini, unsigned short* words);
