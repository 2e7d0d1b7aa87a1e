// SPDX-License-Identifier: GPL-3.0-or-later
// `flash`: a calibration file's look-up table into the channel's X-FLASH pages and then the
// file's calibration header to the channel, as the calibration panel's file, look-up and header
// buttons do one after the other.
#include <cstring>
#include <string>

#include "app/ctl/ctl_commands.h"
#include "app/ctl/exit_status.h"
#include "app/ctl/sensor_session.h"
#include "device/device_session.h"
#include "device/files/calibration_file.h"
#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "device/xflash/roles_and_header.h"
#include "device/xflash/xflash_programming.h"
#include "platform/services/interrupt_request.h"

namespace {

// Page numbers as the status texts count them: MASTER pages 2-5, SLAVE pages 6-9.
constexpr int MASTER_FIRST_PAGE = 2;
constexpr int SLAVE_FIRST_PAGE = 6;
constexpr int TABLE_PAGES = 4;

// Ctrl-C ends the programming as closing the window does: the session's waits are cancelled,
// so no further page is started. Called from inside a wait of the session, on its thread.
void stopProgramming() {
    deviceSession().blockingWaiter.cancel();
}

std::string pageList(const std::set<int>& pages) {
    std::string text;
    for (int page : pages)
        text += (text.empty() ? "" : ", ") + std::to_string(page);
    return text;
}

const char* headName(unsigned short channel) {
    return channel == 1 ? "MASTER" : "SLAVE";
}

int programmingStatus(const ConsoleEvents& events, int firstPage, bool headerToFollow) {
    std::set<int> failed = events.failedPages;
    for (int page = firstPage; page < firstPage + TABLE_PAGES; ++page) {
        if (events.writtenPages.count(page) == 0)
            failed.insert(page);
    }
    if (failed.empty() && !InterruptRequested())
        return EXIT_DONE;
    ConsoleEvents::message("X-FLASH table incomplete: page(s) " + pageList(failed) +
                           " not programmed" + (InterruptRequested() ? " (interrupted)" : "") +
                           (headerToFollow ? "; the calibration header was not sent" : ""));
    if (InterruptRequested())
        return EXIT_INTERRUPTED;
    // A clear or a chunk fails only when its answer did not come in time: a wrong answer is
    // not taken, and the wait runs out as for silence.
    return TimeoutStatus(events);
}

// The header fields the file gives take the place of those the identification read; the
// block is then completed as the panel's header button completes it.
void takeFileHeader(unsigned short channel, const CalibrationChannel& file) {
    CalibrationChannel& block = *calibrationChannel(channel);

    for (int word = 0; word < 4; ++word)
        block.header[word] = file.header[word];
    block.range = file.range;
    block.offset = file.offset;
    CompleteCalibHeader(channel);
}

int sendHeader(unsigned short channel, ConsoleEvents& events) {
    const std::string sent = std::string("Calibration Header sent to ") + headName(channel) + "!";
    events.forgetFailures();
    PushSendCalibHeader(channel);
    if (sent == statusLine().szStatus)
        return EXIT_DONE;
    ConsoleEvents::message(std::string("calibration header not sent to ") + headName(channel) +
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
    CalibrationChannel header = *calibrationChannel(channel);
    unsigned short* table = channel == 1 ? sensorModel().linArrayA : sensorModel().linArrayB;
    std::memset(table, 0, LIN_ARRAY_WORDS * sizeof table[0]);
    char reason[64] = "";
    if (ReadCalibrationFile(path.c_str(), header, table, reason, sizeof reason) !=
        CALIB_FILE_READ) {
        ConsoleEvents::message("calibration file not read: " + path + ": " + reason);
        return EXIT_FILE;
    }
    const int started = StartInterruptibleSession(line, events, stopProgramming);
    if (started != EXIT_DONE)
        return started;
    takeFileHeader(channel, header);
    const bool withHeader = !line.has("--table-only");
    const int firstPage = channel == 1 ? MASTER_FIRST_PAGE : SLAVE_FIRST_PAGE;
    events.forgetFailures();
    events.beginFlash(channel, firstPage);
    ProgramLookupTable(channel);
    int status = programmingStatus(events, firstPage, withHeader);
    if (status == EXIT_DONE && withHeader)
        status = sendHeader(channel, events);
    EndInterruptibleSession();
    if (status == EXIT_DONE)
        events.note(std::string("X-FLASH ") + headName(channel) + ": table programmed" +
                    (withHeader ? ", calibration header sent" : ""));
    return status;
}
