// SPDX-License-Identifier: GPL-3.0-or-later
// The window program's command line: --help and --version print and end the program; --port
// and --baud choose the line for this run only, over the settings file.
#pragma once

#include <string>

struct WindowOptions {
    // --port: a COM number ("5", "COM5") or, for a device the port map would name, its path
    // or network address ("/dev/ttyUSB0", "tcp://host:4001").
    int port = 0;           // 1..255, 0 when not given as a number
    std::string portDevice; // set when given as a device
    int baudIndex = -1;     // index into the baud table, -1 when not given
};

struct CommandLineResult {
    enum Action { Run, Exit } action = Run;
    int exitCode = 0;
    std::string output; // what to print: to stdout on exit code 0, else to stderr
};

// Reads argv[1..argc-1] into `options`. A bad or unknown argument ends with exit code 2 and a
// text that says which one and why.
CommandLineResult ParseWindowCommandLine(int argc, const char* const* argv, WindowOptions& options);
