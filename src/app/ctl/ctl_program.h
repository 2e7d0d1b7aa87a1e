// SPDX-License-Identifier: GPL-3.0-or-later
// kvor-ctl from its arguments to its exit status: the command line, the help, the listener on
// the device layer and the command.
#pragma once

#include <string>
#include <vector>

// Runs kvor-ctl with `args` (without the program name); needs the application object.
int RunCtl(const std::vector<std::string>& args);
