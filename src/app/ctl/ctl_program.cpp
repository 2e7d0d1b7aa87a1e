// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing and running kvor-ctl's command.
#include "app/ctl/ctl_program.h"

#include <cstdio>

#include "app/ctl/command_line.h"
#include "app/ctl/console_events.h"
#include "app/ctl/ctl_commands.h"
#include "app/ctl/exit_status.h"
#include "app/ctl/help_texts.h"
#include "app/ctl/sensor_session.h"
#include "device/device_events.h"

namespace {

using CommandRoutine = int (*)(const CommandLine&, ConsoleEvents&);

struct CommandEntry {
    const char* name;
    CommandRoutine routine;
};

const CommandEntry kCommands[] = {
    {"ports", RunPortsCommand},   {"identify", RunIdentifyCommand}, {"get", RunGetCommand},
    {"send", RunSendCommand},     {"teach", RunTeachCommand},       {"reset", RunResetCommand},
    {"run", RunRunCommand},       {"video", RunVideoCommand},       {"data", RunDataCommand},
    {"record", RunRecordCommand}, {"flash", RunFlashCommand},       {"baud", RunBaudCommand},
};

int runCommand(const CommandLine& line) {
    ConsoleEvents events(line.quiet);
    SetDeviceEvents(&events);
    int status = EXIT_USAGE;
    for (const CommandEntry& c : kCommands) {
        if (line.command == c.name)
            status = c.routine(line, events);
    }
    SetDeviceEvents(nullptr);
    return status;
}

} // namespace

int RunCtl(const std::vector<std::string>& args) {
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(args, line, error)) {
        ConsoleEvents::message(error);
        std::fputs("Try 'kvor-ctl --help'.\n", stderr);
        return EXIT_USAGE;
    }
    if (line.help) {
        std::fputs(CommandHelp(line.command), stdout);
        return EXIT_DONE;
    }
    UseSettingsDirectory(line);
    return runCommand(line);
}
