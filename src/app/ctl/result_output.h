// SPDX-License-Identifier: GPL-3.0-or-later
// Where a command's result goes: standard output, or a file named with -o that is replaced
// whole (never left half-written).
#pragma once

#include <string>

// EXIT_DONE, or EXIT_FILE with a message naming the file (for standard output once, however
// many writes fail). A reader that closed the pipe of standard output has read all it wanted:
// that write and all after it count as done, without a message.
int WriteResult(const std::string& path, const std::string& bytes);
// True once the reader of standard output has closed its end; a command that writes as it goes
// may stop then.
bool StandardOutputReaderGone();
// Reads a whole file that a device routine wrote; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
