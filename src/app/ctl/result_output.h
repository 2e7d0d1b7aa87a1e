// SPDX-License-Identifier: GPL-3.0-or-later
// Where a command's result goes: standard output, or a file named with -o that is replaced
// whole (never left half-written).
#pragma once

#include <string>

// EXIT_DONE, or EXIT_FILE with a message naming the file (for standard output once, however
// many writes fail). A reader that closed the pipe of standard output has read all it wanted:
// that write and all after it count as done, without a message.
int WriteResult(const std::string& path, const std::string& bytes);
// For a command that writes line after line (run): from BeginHeldOutput to EndHeldOutput, lines
// written to standard output when it is a pipe or a file are held in its buffer and go out
// together with the first line written after they waited 0.1 s, or when a wait finds them due
// (WriteHeldOutputWhenDue), when WriteHeldOutput is
// called (Ctrl-C) and at the end; on a terminal each line goes out at once. Begin and End nest
// (a command per port). WriteHeldOutput and EndHeldOutput write out what is held and return
// EXIT_DONE, or EXIT_FILE once writing held lines failed (told once); WriteResult returns
// EXIT_FILE from then on too, and a reader that closed the pipe counts as done, as ever.
void BeginHeldOutput();
int WriteHeldOutput();
int EndHeldOutput();
// Writes out lines held for 0.1 s; the seconds until held lines are due (0.1 when none are).
double WriteHeldOutputWhenDue();
// True once the reader of standard output has closed its end; a command that writes as it goes
// may stop then.
bool StandardOutputReaderGone();
// Reads a whole file that a device routine wrote; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
