// SPDX-License-Identifier: GPL-3.0-or-later
// The connection panel's hint for a serial device that exists but that this user may not
// open: which device, and how to get the right to open it.
#pragma once

// Shows the hint when the last open of `port` failed for want of permission, hides it
// otherwise.
void ShowPortAccessHint(unsigned short port);
