// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the frames the virtual controller received.
#include "wire_frame.h"

#include <cstdio>

// Turns the frames the simulator recorded into text a failed test can print: wireFrames copies
// their bytes out, so later traffic leaves the copy alone, and wireText puts the hex() of each on
// its own line.
std::string WireFrame::hex() const {
    std::string text;
    // Two hex digits, the blank and the terminating zero fill the four bytes exactly.
    char byte[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(byte, sizeof byte, "%02X ", b);
        text += byte;
    }
    return text;
}

std::vector<WireFrame> wireFrames(const kvorsim::PtySimulator& sim) {
    std::vector<WireFrame> out;
    for (const auto& f : sim.receivedFrames())
        out.push_back({std::vector<std::uint8_t>(f.begin(), f.end())});
    return out;
}

std::string wireText(const std::vector<WireFrame>& frames) {
    std::string text;
    for (const WireFrame& f : frames)
        text += f.hex() + "\n";
    return text;
}
