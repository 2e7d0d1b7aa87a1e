// SPDX-License-Identifier: GPL-3.0-or-later
// The options of the kvor-sim program and their help text.
#pragma once

#include <string>
#include <vector>

#include "network_options.h"
#include "options.h"

namespace kvorsim {

struct ProgramSettings {
    Options options;
    // Served over TCP (--tcp) instead of on a pty.
    bool tcp = false;
    NetworkOptions network;
    // COM number to register the pty or the network address as; 0 registers nothing,
    // COM_AUTO the lowest free number.
    int com = 0;
    // Port map file; empty means the scope program's default location.
    std::string portMap;
    bool help = false;
    bool version = false;
};

// Fills `settings` from the arguments (without the program name). False with `error` set on an
// unknown option or a bad value.
bool parseCommandLine(const std::vector<std::string>& arguments, ProgramSettings& settings,
                      std::string& error);
std::string helpText();

} // namespace kvorsim
