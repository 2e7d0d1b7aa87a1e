// SPDX-License-Identifier: GPL-3.0-or-later
// The COM number a sensor's port text is opened under: the number the text names, or for a
// device path or a network address a number of the process's own (from COM255 down) that the
// port map names that device for this process only. No two open sensors share a number.
#pragma once

#include <string>

struct PortNumber {
    unsigned short number = 0;
    bool mapped = false; // the number was taken for a device and is mapped to it
};

// Throws kvor::UsageError for a text that names no port and kvor::PortError when the number is
// already open in this process or no number is left.
PortNumber TakePortNumber(const std::string& text);
// Gives the number back (and its mapping).
void ReleasePortNumber(const PortNumber& port);
// "COM3 (/dev/ttyUSB0)" for a COM number, the device alone for a mapped number.
std::string PortNumberName(const PortNumber& port);
