// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder data file: a header of label-tab-value lines, a line naming the columns (by the
// RS-232 mode of the recording), then one tab-separated row per sample, every line ending in
// CR LF. Labels and column names carry the micro sign as the single byte 0xB5.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct RecorderHeader {
    const char* date = "";
    const char* time = "";
    unsigned short mode = 0; // RS-232 mode 0..3
    unsigned short samples = 0;
    double increment = 0; // seconds
    int32_t rangeMaster = 0, rangeSlave = 0, offsetMaster = 0, offsetSlave = 0;
};

struct RecorderRow {
    long master = 0, slave = 0, value = 0, valueUm = 0, masterUm = 0, slaveUm = 0;
};

// The number of header lines, the column line included.
inline constexpr int RECORDER_HEADER_LINES = 9;

// Writes header line `index` (0 .. RECORDER_HEADER_LINES - 1, with its CR LF) into `line`;
// its length, or -1 for an index outside the header or a line that does not fit (never cut).
int FormatRecorderHeaderLine(const RecorderHeader& header, int index, char* line, std::size_t size);
// Writes one data row with its CR LF; its length, or -1 when it does not fit.
int FormatRecorderRow(const RecorderRow& row, char* line, std::size_t size);

// Rewrites the number of the header's "Number of Samples" line (its fourth) in a recorder
// file's bytes as `samples`, keeping every other byte. False, with the bytes left as they are,
// when they do not start with the header's first four lines and a decimal number there.
bool RestateRecorderSampleCount(std::string& bytes, unsigned samples);
