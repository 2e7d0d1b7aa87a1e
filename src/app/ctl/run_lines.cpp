// SPDX-License-Identifier: GPL-3.0-or-later
// Formatting the measurement frames of RUN: the MASTER and SLAVE positions, the measured value
// and the analog maximum and minimum, as the main panel's indicators show them. The columns keep
// their names in both units; the header says which unit the value column is in.
#include "app/ctl/run_lines.h"

#include <cstdio>

#include "device/model/parameter_model.h"

namespace {

const char* separator(RunFormat format) {
    return format == RunFormat::Csv ? "," : "\t";
}

} // namespace

bool RunFormatByName(const std::string& name, RunFormat& format) {
    if (name == "tsv")
        format = RunFormat::Tsv;
    else if (name == "csv")
        format = RunFormat::Csv;
    else if (name == "json")
        format = RunFormat::Json;
    else
        return false;
    return true;
}

std::string RunHeaderLine(RunFormat format, bool millimetres) {
    if (format == RunFormat::Json)
        return {};
    const char* s = separator(format);
    return std::string("time_s") + s + "master" + s + "slave" + s +
           (millimetres ? "value[mm]" : "value") + s + "max" + s + "min\n";
}

std::string RunFrameLine(RunFormat format, bool millimetres, double seconds) {
    SensorModel& model = sensorModel();

    // The mm value is the sensor's µm value, as the main panel's mm indicator shows it.
    char value[32];
    if (millimetres)
        std::snprintf(value, sizeof value, "%.3f", model.umValue / 1000.0);
    else
        std::snprintf(value, sizeof value, "%u", static_cast<unsigned>(model.Mvalue));
    char line[160];
    if (format == RunFormat::Json) {
        std::snprintf(line, sizeof line,
                      "{\"time_s\":%.6f,\"master\":%u,\"slave\":%u,\"value\":%s,%s\"max\":%u,"
                      "\"min\":%u}\n",
                      seconds, unsigned{model.Aval}, unsigned{model.Bval}, value,
                      millimetres ? "\"unit\":\"mm\"," : "", unsigned{model.anaMax},
                      unsigned{model.anaMin});
    } else {
        const char* s = separator(format);
        std::snprintf(line, sizeof line, "%.6f%s%u%s%u%s%s%s%u%s%u\n", seconds, s,
                      unsigned{model.Aval}, s, unsigned{model.Bval}, s, value, s,
                      unsigned{model.anaMax}, s, unsigned{model.anaMin});
    }
    return line;
}
