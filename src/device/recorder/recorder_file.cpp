// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the recorder data file's header and rows, and deletes the file before a new one.
#include "device/recorder/recorder_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "platform/services/files.h"
#include "protocol/recorder_format.h"

namespace {

// Wide enough for the longest label and value; longer text is refused, never cut.
constexpr int LINE_SIZE = 128;

bool appendText(const char* text, int length) {
    return length >= 0 && length < LINE_SIZE &&
           AppendToFile(recorderFile().rec_fname, text, static_cast<std::size_t>(length)) == 0;
}

// Far above the longest file a run writes (32000 rows of at most 73 bytes, and the header).
constexpr long MAX_FILE_BYTES = 16L * 1024 * 1024;

// Range and Offset are held unsigned but stated as signed 32-bit values.
int32_t asSigned(std::uint32_t micrometres) {
    return static_cast<int32_t>(micrometres);
}

} // namespace

int writeFileHeader(const RecordingPlan& plan) {
    const CalibrationRecord& calibration = sensorModel().calibration;
    RecorderHeader header;
    header.date = DateStr();
    header.time = TimeStr();
    header.mode = plan.mode;
    header.samples = plan.samples;
    header.increment = plan.increment;
    header.rangeMaster = asSigned(calibration.master.range);
    header.rangeSlave = asSigned(calibration.slave.range);
    header.offsetMaster = asSigned(calibration.master.offset);
    header.offsetSlave = asSigned(calibration.slave.offset);
    // Line by line, as the file grows: a failed line ends the header there.
    for (int index = 0; index < RECORDER_HEADER_LINES; ++index) {
        char line[LINE_SIZE];
        if (!appendText(line, FormatRecorderHeaderLine(header, index, line, sizeof line)))
            return 0;
    }
    return 1;
}

int writeRecordRow() {
    const SensorModel& model = sensorModel();
    const RecorderRow row{model.Aval,    model.Bval,     model.Mvalue,
                          model.umValue, model.umValueA, model.umValueB};
    char line[LINE_SIZE];
    return appendText(line, FormatRecorderRow(row, line, sizeof line)) ? 1 : 0;
}
int restateSampleCount(int rows) {
    const char* path = recorderFile().rec_fname;
    long size = 0;
    if (rows < 0 || GetFileInfo(path, &size) != 1 || size < 0 || size > MAX_FILE_BYTES)
        return 0;
    // One byte more than the file holds: ReadTextFile ends the text with a zero byte.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t length = 0;
    if (ReadTextFile(path, bytes.data(), bytes.size(), &length) != 0)
        return 0;
    bytes.resize(length);
    if (!RestateRecorderSampleCount(bytes, static_cast<unsigned>(rows)))
        return 0;
    return WriteWholeFile(path, bytes.data(), bytes.size()) == 0 ? 1 : 0;
}

int deleteRecorderFile() {
    CVI_DeleteFile(recorderFile().rec_fname);
    // Judged by what is on disk: a file that vanished meanwhile is as good as deleted.
    if (GetFileInfo(recorderFile().rec_fname, nullptr) == 0)
        return 1;
    ShowStatusText("Data-Recorder error - file not deleted!");
    return 0;
}
