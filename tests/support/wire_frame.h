// SPDX-License-Identifier: GPL-3.0-or-later
// The command frames the virtual controller received, read as words, and their hex text for
// failure messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pty_simulator.h"

// A command frame as on the wire: word 0 sync, 1 command, 2 argument, then data words 0..14.
struct WireFrame {
    std::vector<std::uint8_t> bytes;
    unsigned short word(int index) const {
        return static_cast<unsigned short>(bytes[2 * index] << 8 | bytes[2 * index + 1]);
    }
    unsigned short command() const { return word(1); }
    unsigned short argument() const { return word(2); }
    unsigned short data(int k) const { return word(3 + k); }
    // "00 55 00 B4 ..." with a blank after every byte.
    std::string hex() const;
};

std::vector<WireFrame> wireFrames(const kvorsim::PtySimulator& sim);
// Every frame in hex, one a line.
std::string wireText(const std::vector<WireFrame>& frames);
