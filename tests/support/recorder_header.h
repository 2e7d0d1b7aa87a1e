// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the nine header lines of a recorder data file from its bytes, with nothing of the
// program, so that tests check what a user's own reader would see.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RecorderHeader {
    int month = 0, day = 0, year = 0;
    int hour = 0, minute = 0, second = 0;
    double increment = 0; // seconds
    std::int64_t samples = 0;
    std::int32_t rangeMaster = 0, rangeSlave = 0, offsetMaster = 0, offsetSlave = 0; // µm
    std::vector<std::string> columns;
    std::size_t rowsStart = 0; // offset of the first byte after the column line
};

// Parses the header at the start of `bytes`: eight "label<TAB>value" lines and the column
// line, each ended by CR LF. True when it is well-formed; else false with the reason in
// `error` (the header then holds what was read before the fault).
bool readRecorderHeader(std::string_view bytes, RecorderHeader& header, std::string& error);
