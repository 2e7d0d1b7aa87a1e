// SPDX-License-Identifier: GPL-3.0-or-later
// `record`: a recording run into the recorder's data file, as the recorder panel's START does
// with RS-232 mode 0 (the program polls at the time increment).
#include <cstdio>
#include <string>

#include <QTemporaryDir>

#include "app/ctl/ctl_commands.h"
#include "app/ctl/exit_status.h"
#include "app/ctl/port_lines.h"
#include "app/ctl/result_output.h"
#include "app/ctl/sensor_session.h"
#include "device/model/acquisition_buffers.h"
#include "device/recorder/recorder_file.h"
#include "device/recorder/recording_run.h"
#include "platform/services/files.h"

namespace {

constexpr long MAX_SAMPLES = 32000; // the recorder panel's field limit
constexpr long MAX_INTERVAL_MS = 3600L * 1000;
// The header states the increment in tenths of a second, as the recorder panel's field holds
// it; an interval between two tenths would be stated as another one than the rows have.
constexpr long INTERVAL_STEP_MS = 100;

// Ctrl-C ends the run as its STOP button does: after the row in progress.
void stopRecording() {
    acquisition().stop_flag = REC_STOPPED;
}

int recordingStatus(int end, const ConsoleEvents& events) {
    switch (end) {
    case REC_COMPLETED:
        return EXIT_DONE;
    case REC_STOPPED:
        ConsoleEvents::message("recording stopped; the rows written so far are whole");
        return EXIT_INTERRUPTED;
    case REC_FILE_ERROR:
        ConsoleEvents::message(std::string("cannot write ") + recorderFile().rec_fname);
        return EXIT_FILE;
    default:
        ConsoleEvents::message("recording ended: the controller stopped answering");
        return FailureStatus(events);
    }
}

} // namespace

int RunRecordCommand(const CommandLine& line, ConsoleEvents& events) {
    long samples = 0, interval = 0;
    if (!ParseNumber(line.value("--samples"), 1, MAX_SAMPLES, samples))
        return UsageError("record needs --samples N (1 to 32000)");
    if (!ParseNumber(line.value("--interval"), INTERVAL_STEP_MS, MAX_INTERVAL_MS, interval) ||
        interval % INTERVAL_STEP_MS != 0)
        return UsageError("record needs --interval MS in steps of 100 ms (100 to 3600000): the "
                          "file states the increment in tenths of a second");
    const std::string output = line.value("-o");
    QTemporaryDir spool;
    const std::string path =
        output.empty() ? spool.filePath(QStringLiteral("RECORD.DAT")).toStdString() : output;
    if (path.size() >= sizeof recorderFile().rec_fname) {
        ConsoleEvents::message("file name too long: " + path);
        return EXIT_FILE;
    }
    const int started = StartInterruptibleSession(line, events, stopRecording);
    if (started != EXIT_DONE)
        return started;
    std::snprintf(recorderFile().rec_fname, sizeof recorderFile().rec_fname, "%s", path.c_str());
    // A new header appended to old rows would make a file no reader understands.
    if (GetFileInfo(recorderFile().rec_fname, nullptr) == 1 && deleteRecorderFile() != 1) {
        EndInterruptibleSession();
        ConsoleEvents::message("cannot replace " + path);
        return EXIT_FILE;
    }
    RecordingPlan plan;
    plan.samples = static_cast<unsigned short>(samples);
    plan.mode = 0;
    plan.increment = static_cast<double>(interval) / 1000.0;
    events.beginRecording(static_cast<int>(samples));
    RunRecording(plan);
    const int end = acquisition().stop_flag;
    acquisition().stop_flag = 1;
    EndInterruptibleSession();
    const int status = recordingStatus(end, events);
    if (!output.empty() || end == REC_FILE_ERROR)
        return status;
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return EXIT_FILE;
    if (!line.portLabel.empty())
        bytes = PortFieldLines(line.portLabel, bytes, '\t');
    const int written = WriteResult({}, bytes);
    return status != EXIT_DONE ? status : written;
}
