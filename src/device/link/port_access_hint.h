// SPDX-License-Identifier: GPL-3.0-or-later
// The hint shown when the port could not be opened because this user may not open its device:
// which device, and how to join the dialout group.
#pragma once

#include <cstddef>

// Writes the hint for the last open of `port` into `hint`; false (and an empty text) when that
// open did not fail for want of permission.
bool PortAccessHint(unsigned short port, char* hint, std::size_t size);
// Tells the front-end the hint for the last open of `port`, or that there is none.
void ShowPortAccessHint(unsigned short port);
