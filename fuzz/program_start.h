// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the program's panels and state once per fuzzing process, the way the tests' program
// fixture does, for targets whose reader reports through the status line and the panels.
#pragma once

#include <string>

// Creates the offscreen application, a temporary project directory with COM1 mapped to a
// device that does not exist, scripted popups, and starts the program. Aborts on failure.
void startProgramForFuzzing(int* argc, char*** argv);
// A path inside the project directory.
std::string fuzzPath(const char* fileName);
// Writes `size` bytes to `path`, replacing it; aborts when it cannot.
void writeFuzzFile(const std::string& path, const unsigned char* data, std::size_t size);
