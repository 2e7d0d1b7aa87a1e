// SPDX-License-Identifier: GPL-3.0-or-later
// The application settings file: the COM port, the baud-rate index, the hardware type, the
// main window's placement and the whole parameter model, saved at close and read at start
// (the window's place and size are restored).
#pragma once

#include "ui/shell/app_shell.h"

// Writes the settings file at path, replacing it at once (never half-written); 1 when saved.
int WriteAppVarToIniFile(const unsigned short* words, const char* path);
// Reads the settings file at path into the model and the connection panel, then shows the
// model on the panels. Without a readable file only the COM-port numeric is set to 1.
void ReadAppVarFromIniFile(unsigned short* words, const char* path);

// A port and baud-rate index given for this run only (-1: not given), with the values the
// settings file had; the file keeps its values while the connection panel shows the given ones.
struct ConnectionOverride {
    int port = -1, baudIndex = -1;
    int filePort = 1, fileBaudIndex = 1;
};
void SetConnectionOverride(const ConnectionOverride& given);
