// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing and running kvor-ctl's command.
#include "app/ctl/ctl_program.h"

#include <cstdio>
#include <memory>

#include <QFileInfo>

#include "app/ctl/command_line.h"
#include "app/ctl/console_events.h"
#include "app/ctl/ctl_commands.h"
#include "app/ctl/exit_status.h"
#include "app/ctl/help_texts.h"
#include "app/ctl/port_threads.h"
#include "app/ctl/progress_meter.h"
#include "app/ctl/sensor_session.h"
#include "device/device_events.h"
#include "device/device_session.h"
#include "platform/services/console_streams.h"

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
    {"record", RunRecordCommand}, {"flash", RunFlashCommand},       {"role", RunRoleCommand},
    {"baud", RunBaudCommand},
};

// The command on the calling thread, with a session of its own put in use there.
int runCommand(const CommandLine& line) {
    const auto session = std::make_unique<DeviceSession>();
    SessionInUse use(*session);
    ConsoleEvents events(line.quiet     ? Verbosity::Quiet
                         : line.verbose ? Verbosity::Verbose
                                        : Verbosity::Normal);
    // Several ports share standard error: each line names its port, and no meter is drawn.
    ConsoleEvents::namePort(line.portLabel);
    events.progressShown = line.portLabel.empty();
    SetDeviceEvents(&events);
    int status = EXIT_USAGE;
    for (const CommandEntry& c : kCommands) {
        if (line.command == c.name)
            status = c.routine(line, events);
    }
    SetDeviceEvents(nullptr);
    EndProgressLine();
    return status;
}

int usageError(const std::string& text) {
    ConsoleEvents::message(text);
    std::fputs("Try 'kvor-ctl --help'.\n", stderr);
    return EXIT_USAGE;
}

} // namespace

int RunCtl(const std::vector<std::string>& args) {
    // A reader of standard output that goes away is noticed on the write (`run | head`).
    IgnoreBrokenPipe();
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(args, line, error))
        return usageError(error);
    if (line.help) {
        std::fputs(CommandHelp(line.command), stdout);
        return EXIT_DONE;
    }
    if (line.version) {
        // The project's version, given by the build.
        std::fputs("kvor-ctl " KVOR_VERSION "\n", stdout);
        return EXIT_DONE;
    }
    // Without it the port would come from nowhere: COM1, and a time-out much later.
    if (!line.settingsDir.empty() &&
        !QFileInfo(QString::fromLocal8Bit(line.settingsDir.c_str())).isDir())
        return usageError("--settings-dir " + line.settingsDir + ": no such directory");
    UseSettingsDirectory(line);
    if (line.ports.size() > 1)
        return RunOnEveryPort(line, runCommand);
    return runCommand(line);
}
