// SPDX-License-Identifier: GPL-3.0-or-later
// `flash`: a calibration file's look-up table into the channel's X-FLASH pages and then the
// file's calibration header to the channel, as the calibration panel's file, look-up and header
// buttons do one after the other.
#include <set>
#include <string>

#include "app/ctl/ctl_commands.h"
#include "app/ctl/exit_status.h"
#include "app/ctl/sensor_session.h"
#include "app/steps/xflash_table.h"
#include "device/device_session.h"
#include "device/status_line.h"
#include "device/xflash/xflash_programming.h"
#include "platform/services/interrupt_request.h"

namespace {

// Ctrl-C ends the programming as closing the window does: the session's waits are cancelled,
// so no further page is started. Called from inside a wait of the session, on its thread.
void stopProgramming() {
    deviceSession().blockingWaiter.cancel();
}

int programmingStatus(const ConsoleEvents& events, bool headerToFollow) {
    const std::set<int> failed = events.xflashPages.missing();
    if (failed.empty() && !InterruptRequested())
        return EXIT_DONE;
    ConsoleEvents::message("X-FLASH table incomplete: page(s) " + PageList(failed) +
                           " not programmed" + (InterruptRequested() ? " (interrupted)" : "") +
                           (headerToFollow ? "; the calibration header was not sent" : ""));
    if (InterruptRequested())
        return EXIT_INTERRUPTED;
    // A clear or a chunk fails only when its answer did not come in time: a wrong answer is
    // not taken, and the wait runs out as for silence.
    return TimeoutStatus(events);
}

int sendHeader(unsigned short channel, ConsoleEvents& events) {
    events.forgetFailures();
    if (SendTableHeader(channel))
        return EXIT_DONE;
    ConsoleEvents::message(std::string("calibration header not sent to ") + HeadName(channel) +
                           ": " + statusLine().szStatus);
    return TimeoutStatus(events);
}

} // namespace

int RunFlashCommand(const CommandLine& line, ConsoleEvents& events) {
    const std::string channelName = line.value("--channel");
    if (channelName != "master" && channelName != "slave")
        return UsageError("flash needs --channel master or --channel slave");
    const unsigned short channel = channelName == "master" ? 1 : 0;
    const std::string& path = line.arguments.front();
    // Read before the port is opened: a file the window would refuse programs nothing.
    CalibrationChannel header;
    std::string reason;
    if (!ReadTableFile(path, channel, header, reason)) {
        ConsoleEvents::message("calibration file not read: " + path + ": " + reason);
        return EXIT_FILE;
    }
    const int started = StartInterruptibleSession(line, events, stopProgramming);
    if (started != EXIT_DONE)
        return started;
    TakeFileHeader(channel, header);
    const bool withHeader = !line.has("--table-only");
    events.forgetFailures();
    events.beginFlash(channel, FirstTablePage(channel));
    ProgramLookupTable(channel);
    int status = programmingStatus(events, withHeader);
    if (status == EXIT_DONE && withHeader)
        status = sendHeader(channel, events);
    EndInterruptibleSession();
    if (status == EXIT_DONE)
        events.note(std::string("X-FLASH ") + HeadName(channel) + ": table programmed" +
                    (withHeader ? ", calibration header sent" : ""));
    return status;
}
