// SPDX-License-Identifier: GPL-3.0-or-later
// What a command-line front-end needs to know about its standard streams: whether standard
// error is a terminal (a progress line may then be redrawn in place), whether standard output
// is (lines then go out one by one), and how a pipe whose reader has gone is noticed (an error
// on the write instead of the process being ended).
#pragma once

// 1 when standard error goes to a terminal, else 0 (a file, a pipe, nothing).
int StandardErrorIsTerminal();
// The same for standard output.
int StandardOutputIsTerminal();
// From now on a write into a pipe without reader fails (WriteFoundNoReader tells) instead of
// ending the process with a signal.
void IgnoreBrokenPipe();
// 1 when the write that failed last did so because the reader of the pipe has gone.
int WriteFoundNoReader();
