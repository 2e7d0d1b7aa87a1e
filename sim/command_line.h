// SPDX-License-Identifier: GPL-3.0-or-later
// The options of the kvor-sim program and their help text.
#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace kvorsim {

struct ProgramSettings {
    Options options;
    // COM number to register the pty as; 0 registers nothing.
    int com = 0;
    // Port map file; empty means the scope program's default location.
    std::string portMap;
    bool help = false;
};

// Fills `settings` from the arguments (without the program name). False with `error` set on an
// unknown option or a bad value.
bool parseCommandLine(const std::vector<std::string>& arguments, ProgramSettings& settings,
                      std::string& error);
std::string helpText();

} // namespace kvorsim
