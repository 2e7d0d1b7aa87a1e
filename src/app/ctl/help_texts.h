// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of `kvor-ctl --help` and `kvor-ctl COMMAND --help`.
#pragma once

#include <string>

// The whole program's help.
const char* ProgramHelp();
// A command's help; the program's help for an unknown or empty name.
const char* CommandHelp(const std::string& command);
