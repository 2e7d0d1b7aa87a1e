// SPDX-License-Identifier: GPL-3.0-or-later
// The port a front-end's --port names, read the same way by the window and by kvor-ctl: a COM
// number, or a device the port map could name (a device path or a network address).
#pragma once

#include <string>
#include <string_view>

struct PortArgument {
    int number = 0;     // 1..255 when the text names a COM number, else 0
    std::string device; // the device when the text names one, else empty
};

// Reads "5", "COM5" or "com5" (COM1..COM255) as a COM number; a text with a path separator as
// a device path; "tcp://HOST:PORT" and "rfc2217://HOST:PORT" as a network port. False for
// anything else: a COM number outside 1..255, a bare word such as "foo", a bad network
// address, a text with a line break or one longer than a path the program holds.
bool ParsePortArgument(std::string_view text, PortArgument& port);
