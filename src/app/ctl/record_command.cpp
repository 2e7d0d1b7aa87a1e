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
#include "app/steps/recording_setup.h"
#include "device/model/acquisition_buffers.h"
#include "device/recorder/recorder_file.h"
#include "device/recorder/recording_run.h"
#include "platform/services/files.h"

namespace {

// Ctrl-C ends the run as its STOP button does: after the row in progress.
void stopRecording() {
    acquisition().runState = REC_STOPPED;
}

// Turns the run state left by RunRecording into the exit status, with a message for each end but a
// completed one. A state other than the three named is taken as a lost controller, and the events
// seen decide which failure it was.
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
    // ParseNumber checks the form and the range before the recorder's own rule is asked, and both
    // checks come before a port is touched.
    if (!ParseNumber(line.value("--samples"), 1, RECORD_MAX_SAMPLES, samples) ||
        !RecordSamplesValid(samples))
        return UsageError("record needs --samples N (1 to 32000)");
    if (!ParseNumber(line.value("--interval"), RECORD_MIN_INTERVAL_MS, RECORD_MAX_INTERVAL_MS,
                     interval) ||
        !RecordIntervalValid(interval))
        return UsageError("record needs --interval MS in steps of 100 ms (100 to 3600000): the "
                          "file states the increment in tenths of a second");
    const std::string output = line.value("-o");
    // QTemporaryDir deletes its directory with the file in it when it goes out of scope, so it has
    // to live until the recording has been read back below.
    QTemporaryDir spool;
    const std::string path =
        output.empty() ? spool.filePath(QStringLiteral("RECORD.DAT")).toStdString() : output;
    if (!RecorderPathFits(path)) {
        ConsoleEvents::message("file name too long: " + path);
        return EXIT_FILE;
    }
    // A start that fails has already closed the port and taken the handler off, so it is returned
    // as it is. After a good start, each way out has to pass EndInterruptibleSession.
    const int started = StartInterruptibleSession(line, events, stopRecording);
    if (started != EXIT_DONE)
        return started;
    if (!StartRecorderFile(path)) {
        EndInterruptibleSession();
        ConsoleEvents::message("cannot replace " + path);
        return EXIT_FILE;
    }
    events.beginRecording(static_cast<int>(samples));
    RunRecording(PolledRecordingPlan(samples, interval));
    // The end state is kept before the field is reset, since recordingStatus needs it and the
    // reset would overwrite it.
    const int end = acquisition().runState;
    acquisition().runState = RUN_STOPPED;
    EndInterruptibleSession();
    const int status = recordingStatus(end, events);
    // With -o the rows already stand in the named file. After a file error the temporary file is
    // not printed.
    if (!output.empty() || end == REC_FILE_ERROR)
        return status;
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return EXIT_FILE;
    // Only a port worked on beside others carries a label; its rows then get the port as a first
    // tab-separated field.
    if (!line.portLabel.empty())
        bytes = PortFieldLines(line.portLabel, bytes, '\t');
    const int written = WriteResult({}, bytes);
    // A recording that failed keeps its status even if its rows were printed: after Ctrl-C the
    // rows go out and EXIT_INTERRUPTED is returned.
    return status != EXIT_DONE ? status : written;
}
