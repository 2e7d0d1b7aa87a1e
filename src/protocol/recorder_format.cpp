// SPDX-License-Identifier: GPL-3.0-or-later
// Formatting the recorder data file's header lines and rows.
#include "protocol/recorder_format.h"

#include <cstdio>
#include <cstring>

namespace {

// The number of samples a mode-1 header states whatever the plan holds: the field's limit.
constexpr unsigned short TRIGGERED_RUN_SAMPLES = 32000;

// The labels of the header's first four lines, in their order.
constexpr const char* DATE_LABEL = "Date:\t";
constexpr const char* TIME_LABEL = "Time:\t";
constexpr const char* INCREMENT_LABEL = "Time-Increment[s]:\t";
constexpr const char* SAMPLES_LABEL = "Number of Samples:\t";
constexpr const char* LINE_END = "\r\n";

int fitted(int length, std::size_t size) {
    return length >= 0 && static_cast<std::size_t>(length) < size ? length : -1;
}

int labelLine(char* line, std::size_t size, const char* label, const char* value) {
    return fitted(std::snprintf(line, size, "%s%s\r\n", label, value), size);
}

int numberLine(char* line, std::size_t size, const char* label, long value) {
    return fitted(std::snprintf(line, size, "%s%ld\r\n", label, value), size);
}

// The column names, with their own line end.
const char* columnLine(unsigned short mode) {
    switch (mode) {
    case 2:
        return "MASTER\tSLAVE\tMVAL\tM_EDGE\tS_EDGE\r\n";
    case 3:
        return "M-VAL[\xB5m]\tM-VALUE\tMA [\xB5m]\tSL [\xB5m]\r\n";
    default:
        return "MASTER\tSLAVE\tMVAL\tMVAL[um]\tMA[\xB5m]\tSL[\xB5m]\r\n";
    }
}

// Where the line after the one that starts at `start` with `label` begins; npos when there is
// no such line (or `start` is npos).
std::size_t lineAfter(const std::string& bytes, std::size_t start, const char* label) {
    const std::size_t length = std::strlen(label);
    if (start == std::string::npos || bytes.compare(start, length, label) != 0)
        return std::string::npos;
    const std::size_t end = bytes.find(LINE_END, start + length);
    return end == std::string::npos ? end : end + std::strlen(LINE_END);
}

} // namespace

int FormatRecorderHeaderLine(const RecorderHeader& h, int index, char* line, std::size_t size) {
    if (line == nullptr || size == 0)
        return -1;
    switch (index) {
    case 0:
        return labelLine(line, size, DATE_LABEL, h.date);
    case 1:
        return labelLine(line, size, TIME_LABEL, h.time);
    case 2: {
        // The field holds tenths of a second; one decimal reads back as the same value.
        char increment[32];
        std::snprintf(increment, sizeof increment, "%.1f", h.increment);
        return labelLine(line, size, INCREMENT_LABEL, increment);
    }
    case 3:
        return numberLine(line, size, SAMPLES_LABEL,
                          h.mode == 1 ? TRIGGERED_RUN_SAMPLES : h.samples);
    case 4:
        return numberLine(line, size, "Range Master [\xB5m]:\t", h.rangeMaster);
    case 5:
        return numberLine(line, size, "Range Slave [\xB5m]:\t", h.rangeSlave);
    case 6:
        return numberLine(line, size, "Offset Master [\xB5m]:\t", h.offsetMaster);
    case 7:
        return numberLine(line, size, "Offset Slave [\xB5m]:\t", h.offsetSlave);
    case 8:
        return fitted(std::snprintf(line, size, "%s", columnLine(h.mode)), size);
    default:
        return -1;
    }
}

int FormatRecorderRow(const RecorderRow& r, char* line, std::size_t size) {
    if (line == nullptr || size == 0)
        return -1;
    return fitted(std::snprintf(line, size, "%ld\t%ld\t%ld\t%ld\t%ld\t%ld\r\n", r.master, r.slave,
                                r.value, r.valueUm, r.masterUm, r.slaveUm),
                  size);
}

bool RestateRecorderSampleCount(std::string& bytes, unsigned samples) {
    std::size_t line = 0;
    for (const char* label : {DATE_LABEL, TIME_LABEL, INCREMENT_LABEL})
        line = lineAfter(bytes, line, label);
    if (lineAfter(bytes, line, SAMPLES_LABEL) == std::string::npos)
        return false;
    const std::size_t value = line + std::strlen(SAMPLES_LABEL);
    const std::size_t end = bytes.find(LINE_END, value);
    if (end == value || bytes.find_first_not_of("0123456789", value) != end)
        return false;
    bytes.replace(value, end - value, std::to_string(samples));
    return true;
}
