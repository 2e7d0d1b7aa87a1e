// SPDX-License-Identifier: GPL-3.0-or-later
// Where a command's result goes: standard output, or a file named with -o that is replaced
// whole (never left half-written).
#pragma once

#include <string>

// EXIT_DONE, or EXIT_FILE with a message naming the file.
int WriteResult(const std::string& path, const std::string& bytes);
// Reads a whole file that a device routine wrote; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
