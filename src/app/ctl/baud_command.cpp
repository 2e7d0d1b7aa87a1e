// SPDX-License-Identifier: GPL-3.0-or-later
// `baud`: the baud-rate change, as the connection panel's button does it.
#include <string>

#include "app/ctl/ctl_commands.h"
#include "app/ctl/exit_status.h"
#include "app/ctl/sensor_session.h"
#include "device/link/baud_rate_change.h"
#include "device/link/com232.h"
#include "device/status_line.h"

int RunBaudCommand(const CommandLine& line, ConsoleEvents& events) {
    const int newIndex = BaudIndexOfRate(line.arguments.front());
    if (newIndex < 0)
        return UsageError("unknown baud rate " + line.arguments.front() +
                          " (9600, 19200, 38400, 57600 or 115200)");
    const int started = StartSession(line, events);
    if (started != EXIT_DONE)
        return started;
    events.forgetFailures();
    const int changed = PushBAUDRATE(static_cast<unsigned short>(newIndex));
    // The port is open at the new speed only when the change succeeded.
    EndSession();
    switch (changed) {
    case 1:
        return EXIT_DONE;
    case 0:
        ConsoleEvents::message(std::string("cannot open the port again: ") + statusLine().szStatus);
        return EXIT_PORT;
    case -2:
        ConsoleEvents::message(statusLine().szStatus);
        return EXIT_USAGE;
    default:
        ConsoleEvents::message(statusLine().szStatus);
        return TimeoutStatus(events);
    }
}
