// SPDX-License-Identifier: GPL-3.0-or-later
// A command worked on several ports at once: each port on a thread of its own, where its port
// is opened, used and closed and its session lives.
#pragma once

#include <functional>

#include "app/ctl/command_line.h"

// Runs `command` once per port of `line.ports`, all at the same time, each on its own thread
// with the command line of that port alone (its port, the port its output names, the COM
// number a device path is opened under). Returns the highest exit status of the ports: 0 only
// when every port succeeded.
int RunOnEveryPort(const CommandLine& line, const std::function<int(const CommandLine&)>& command);
