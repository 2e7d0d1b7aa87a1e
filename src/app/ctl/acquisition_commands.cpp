// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of the acquisition modes: run (measurement frames until a count, a time or
// Ctrl-C), video (one pair of profiles) and data (the scan buffers once).
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>

#include "app/ctl/ctl_commands.h"
#include "app/ctl/exit_status.h"
#include "app/ctl/held_output_waiter.h"
#include "app/ctl/port_lines.h"
#include "app/ctl/result_output.h"
#include "app/ctl/run_lines.h"
#include "app/ctl/sensor_session.h"
#include "app/steps/limited_run.h"
#include "device/acquisition/acquisition_modes.h"
#include "device/model/acquisition_buffers.h"
#include "platform/services/interrupt_request.h"
#include "platform/services/timing.h"

namespace {

constexpr long MAX_COUNT = 2000000000L;
constexpr long MAX_SECONDS = 31L * 24 * 3600;

// Ctrl-C ends a mode as STOP does: the loop finishes its exchange and leaves the line idle.
void stopMode() {
    acquisition().runState = RUN_STOPPED;
}

// For run, the lines held back so far go out at once: a second Ctrl-C ends the process.
void stopRun() {
    stopMode();
    WriteHeldOutput();
}

int runLimits(const CommandLine& line, RunLimits& limits) {
    long value = 0;
    if (!line.value("--count").empty()) {
        if (!ParseNumber(line.value("--count"), 1, MAX_COUNT, value))
            return UsageError("--count must be a whole number from 1");
        limits.count = value;
    }
    if (!line.value("--seconds").empty()) {
        if (!ParseSeconds(line.value("--seconds"), MAX_SECONDS, limits.seconds))
            return UsageError("--seconds must be a number of seconds above 0, e.g. 2.5");
    }
    return EXIT_DONE;
}

std::string videoCsv() {
    Acquisition& buffers = acquisition();

    std::string text = "x,master,slave\n";
    char row[64];
    for (int i = 0; i < MAXPOINT; ++i) {
        std::snprintf(row, sizeof row, "%g,%u,%u\n", buffers.xArray128[i],
                      unsigned{buffers.adcbufA[i]}, unsigned{buffers.adcbufB[i]});
        text += row;
    }
    return text;
}

std::string scanCsv(bool normalised) {
    Acquisition& buffers = acquisition();

    std::string text = normalised ? "scan,normalised\n" : "scan,master,slave\n";
    char row[64];
    for (int i = 0; i < SCANS; ++i) {
        if (normalised)
            std::snprintf(row, sizeof row, "%d,%u\n", i, unsigned{buffers.mvalBUFAB[i]});
        else
            std::snprintf(row, sizeof row, "%d,%u,%u\n", i, unsigned{buffers.mvalBUFA[i]},
                          unsigned{buffers.mvalBUFB[i]});
        text += row;
    }
    return text;
}

char separatorOf(RunFormat format) {
    return format == RunFormat::Csv ? ',' : '\t';
}

// A frame's line; with several ports, naming the port it came from.
std::string frameLine(const CommandLine& line, RunFormat format, bool millimetres, double seconds) {
    const std::string text = RunFrameLine(format, millimetres, seconds);
    if (line.portLabel.empty())
        return text;
    return format == RunFormat::Json ? PortJsonLines(line.portLabel, text)
                                     : PortFieldLines(line.portLabel, text, separatorOf(format));
}

// The header; with several ports it comes once, before the first frame of any, and names the
// port column first.
int writeRunHeader(const CommandLine& line, RunFormat format, bool millimetres) {
    const std::string header = RunHeaderLine(format, millimetres);
    if (header.empty())
        return EXIT_DONE;
    if (line.portLabel.empty())
        return WriteResult({}, header);
    static std::once_flag once;
    int written = EXIT_DONE;
    std::call_once(once, [&] {
        written = WriteResult({}, std::string("port") + separatorOf(format) + header);
    });
    return written;
}

// RUN with its limits, each frame's line written by `takeFrame`; the waits write held lines
// out when they are due.
LimitedRunEnd runHoldingOutput(ConsoleEvents& events, const RunLimits& limits,
                               const std::function<bool(double)>& takeFrame) {
    const HeldOutputWaiter waiter;
    return RunWithLimits(events.onFrame, events.onBetweenExchanges, limits, takeFrame);
}

} // namespace

int RunRunCommand(const CommandLine& line, ConsoleEvents& events) {
    RunFormat format = RunFormat::Tsv;
    if (!RunFormatByName(line.value("--format", "tsv"), format))
        return UsageError("--format must be tsv, csv or json");
    RunLimits limits;
    if (const int checked = runLimits(line, limits); checked != EXIT_DONE)
        return checked;
    const int started = StartInterruptibleSession(line, events, stopRun);
    if (started != EXIT_DONE)
        return started;
    const bool millimetres = line.has("--mm");
    const int headerWritten = writeRunHeader(line, format, millimetres);
    if (headerWritten != EXIT_DONE || StandardOutputReaderGone()) {
        EndInterruptibleSession();
        return headerWritten;
    }
    bool outputLost = false;
    BeginHeldOutput();
    const LimitedRunEnd end = runHoldingOutput(events, limits, [&](double seconds) {
        if (WriteResult({}, frameLine(line, format, millimetres, seconds)) != EXIT_DONE)
            outputLost = true;
        // A reader that closed the pipe (`run | head`) ends the run as a limit does.
        return !outputLost && !StandardOutputReaderGone();
    });
    if (EndHeldOutput() != EXIT_DONE)
        outputLost = true;
    EndInterruptibleSession();
    if (outputLost)
        return EXIT_FILE;
    if (StandardOutputReaderGone())
        return EXIT_DONE;
    if (!end.stopped) {
        ConsoleEvents::message("RUN ended: the controller stopped answering");
        return FailureStatus(events);
    }
    // An interrupt is the way to end an open-ended run; a count or time not reached is not done.
    if (InterruptRequested() && (limits.count > 0 || limits.seconds > 0) && !end.limitReached)
        return EXIT_INTERRUPTED;
    return EXIT_DONE;
}

int RunVideoCommand(const CommandLine& line, ConsoleEvents& events) {
    Acquisition& buffers = acquisition();

    const int started = StartInterruptibleSession(line, events, stopMode);
    if (started != EXIT_DONE)
        return started;
    bool stored = false;
    std::fill(std::begin(buffers.adcbufA), std::end(buffers.adcbufA), 0);
    std::fill(std::begin(buffers.adcbufB), std::end(buffers.adcbufB), 0);
    // One pair of profiles is all: the mode ends after the pass that stored it.
    events.onProfiles = [&] {
        stored = true;
        acquisition().runState = RUN_STOPPED;
    };
    PushVIDEO();
    events.onProfiles = nullptr;
    EndInterruptibleSession();
    if (!stored) {
        ConsoleEvents::message("VIDEO: no profile came");
        return InterruptRequested() ? EXIT_INTERRUPTED : FailureStatus(events);
    }
    return WriteResult(line.value("-o"), videoCsv());
}

int RunDataCommand(const CommandLine& line, ConsoleEvents& events) {
    const int started = StartSession(line, events);
    if (started != EXIT_DONE)
        return started;
    const bool normalised = !line.has("--raw");
    bool stored = false;
    events.onScans = [&] { stored = true; };
    PushDATA(normalised ? 1 : 0);
    events.onScans = nullptr;
    EndSession();
    if (!stored) {
        ConsoleEvents::message("DATA: the buffers did not come");
        return FailureStatus(events);
    }
    return WriteResult(line.value("-o"), scanCsv(normalised));
}
