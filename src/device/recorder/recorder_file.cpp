// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the recorder data file's header and rows, and deletes the file before a new one.
#include "device/recorder/recorder_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "platform/files.h"

namespace {

// Wide enough for the longest label and value; longer text is refused, never cut.
constexpr int LINE_SIZE = 128;
// The number of samples a mode-1 header states whatever the field holds: the field's limit.
constexpr unsigned short TRIGGERED_RUN_SAMPLES = 32000;

bool appendText(const char* text, int length) {
    return length >= 0 && length < LINE_SIZE &&
           AppendToFile(recorderFile().rec_fname, text, static_cast<std::size_t>(length)) == 0;
}

bool appendLine(const char* label, const char* value) {
    char line[LINE_SIZE];
    return appendText(line, std::snprintf(line, sizeof line, "%s%s\r\n", label, value));
}

bool appendNumberLine(const char* label, long value) {
    char number[24];
    std::snprintf(number, sizeof number, "%ld", value);
    return appendLine(label, number);
}

// Range and Offset are held unsigned but stated as signed 32-bit values.
long asSigned(std::uint32_t micrometres) {
    return static_cast<std::int32_t>(micrometres);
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

} // namespace

int writeFileHeader(const RecordingPlan& plan) {
    SensorModel& model = sensorModel();

    const unsigned short mode = plan.mode;
    unsigned short samples = plan.samples;
    const double increment = plan.increment;
    if (mode == 1)
        samples = TRIGGERED_RUN_SAMPLES;
    // The field holds tenths of a second; one decimal reads back as the same value.
    char incrementText[32];
    std::snprintf(incrementText, sizeof incrementText, "%.1f", increment);
    const bool written =
        appendLine("Date:\t", DateStr()) && appendLine("Time:\t", TimeStr()) &&
        appendLine("Time-Increment[s]:\t", incrementText) &&
        appendNumberLine("Number of Samples:\t", samples) &&
        appendNumberLine("Range Master [\xB5m]:\t", asSigned(model.calibration.master.range)) &&
        appendNumberLine("Range Slave [\xB5m]:\t", asSigned(model.calibration.slave.range)) &&
        appendNumberLine("Offset Master [\xB5m]:\t", asSigned(model.calibration.master.offset)) &&
        appendNumberLine("Offset Slave [\xB5m]:\t", asSigned(model.calibration.slave.offset)) &&
        appendText(columnLine(mode), static_cast<int>(std::strlen(columnLine(mode))));
    return written ? 1 : 0;
}

int writeRecordRow() {
    SensorModel& model = sensorModel();

    char row[LINE_SIZE];
    const int length =
        std::snprintf(row, sizeof row, "%ld\t%ld\t%ld\t%ld\t%ld\t%ld\r\n",
                      static_cast<long>(model.Aval), static_cast<long>(model.Bval),
                      static_cast<long>(model.Mvalue), static_cast<long>(model.umValue),
                      static_cast<long>(model.umValueA), static_cast<long>(model.umValueB));
    return appendText(row, length) ? 1 : 0;
}

int deleteRecorderFile() {
    CVI_DeleteFile(recorderFile().rec_fname);
    // Judged by what is on disk: a file that vanished meanwhile is as good as deleted.
    if (GetFileInfo(recorderFile().rec_fname, nullptr) == 0)
        return 1;
    ShowStatusText("Data-Recorder error - file not deleted!");
    return 0;
}
