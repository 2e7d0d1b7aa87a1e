// SPDX-License-Identifier: GPL-3.0-or-later
// `role`: tells the connected controller whether it is the MASTER or the SLAVE, as the
// calibration panel's Set as MASTER and Set as SLAVE buttons do.
#include <string>

#include "app/ctl/ctl_commands.h"
#include "app/ctl/exit_status.h"
#include "app/ctl/sensor_session.h"
#include "device/status_line.h"
#include "device/xflash/roles_and_header.h"

int RunRoleCommand(const CommandLine& line, ConsoleEvents& events) {
    const std::string& name = line.arguments.front();
    if (name != "master" && name != "slave")
        return UsageError("role takes master or slave, not " + name);
    const unsigned short role = name == "master" ? 1 : 0;
    const int started = StartSession(line, events);
    if (started != EXIT_DONE)
        return started;
    events.forgetFailures();
    PushSetRole(role);
    EndSession();
    const std::string set = role == 1 ? "Device set as MASTER!" : "Device set as SLAVE!";
    if (set == statusLine().szStatus)
        return EXIT_DONE;
    ConsoleEvents::message("ROLE failed: " + std::string(statusLine().szStatus));
    return TimeoutStatus(events);
}
