// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that move parameters: get, send, teach and reset.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include <QTemporaryDir>

#include "app/ctl/ctl_commands.h"
#include "app/ctl/exit_status.h"
#include "app/ctl/parameter_file_check.h"
#include "app/ctl/result_output.h"
#include "app/ctl/sensor_session.h"
#include "device/files/parameter_file.h"
#include "device/model/display_rules.h"
#include "device/model/parameter_model.h"
#include "device/parameters/parameter_chains.h"
#include "device/parameters/parameter_transfer.h"
#include "device/status_line.h"
#include "protocol/parameter_file_reader.h"

namespace {

// TARGET_RAM or TARGET_EEPROM for "ram" or "eeprom", else 0.
unsigned short memoryTarget(const std::string& name) {
    if (name == "ram")
        return TARGET_RAM;
    if (name == "eeprom")
        return TARGET_EEPROM;
    return 0;
}

// The parameter file of the model, as SendParaToFile writes it.
int parameterFileText(std::string& text) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("K-VOR-PARA.ini")).toStdString();
    if (!dir.isValid() || SendParaToFile(sensorModel().parameter, path.c_str()) != 1 ||
        !ReadWholeFile(path, text)) {
        ConsoleEvents::message("cannot write a temporary parameter file");
        return EXIT_FILE;
    }
    return EXIT_DONE;
}

// One line per value that is not a word, with its place in the file: a file restored to a
// sensor must say when it was damaged, not arrive with words cut or missing.
int checkParameterFile(const ParameterFileValues& values, const std::string& path) {
    constexpr std::size_t VALUE_CHARS = 40;
    for (const ParameterValueProblem& p : values.problems) {
        const char* why =
            p.fault == ParameterValueFault::NotANumber ? "not a number" : "not 0..65535";
        ConsoleEvents::message(path + ":" + std::to_string(p.line) + ": [" + p.section + "] " +
                               ProblemItemText(p, VALUE_CHARS) + ": " + why);
    }
    if (!values.problems.empty()) {
        ConsoleEvents::message("parameter file refused, nothing sent: " + path);
        return EXIT_FILE;
    }
    if (!values.read || std::count(std::begin(values.taken), std::end(values.taken), true) == 0) {
        ConsoleEvents::message("parameter file not read: " + path);
        return EXIT_FILE;
    }
    return EXIT_DONE;
}

} // namespace

int UsageError(const std::string& text) {
    ConsoleEvents::message(text + " (see --help)");
    return EXIT_USAGE;
}

int RunGetCommand(const CommandLine& line, ConsoleEvents& events) {
    const unsigned short from = memoryTarget(line.value("--from"));
    if (from == 0)
        return UsageError("get needs --from ram or --from eeprom");
    const int started = StartSession(line, events);
    if (started != EXIT_DONE)
        return started;
    events.forgetFailures();
    const int read = ReadParameterBlocks(from);
    EndSession();
    if (read != 1) {
        ConsoleEvents::message(std::string("GET failed: ") + statusLine().szStatus);
        return FailureStatus(events);
    }
    // The words as the window keeps them once it has shown them.
    ApplyDisplayRules();
    std::string text;
    const int made = parameterFileText(text);
    return made != EXIT_DONE ? made : WriteResult(line.value("-o"), text);
}

int RunSendCommand(const CommandLine& line, ConsoleEvents& events) {
    const unsigned short to = memoryTarget(line.value("--to"));
    if (to == 0)
        return UsageError("send needs --to ram or --to eeprom");
    const std::string& path = line.arguments.front();
    // Read and checked before the port is opened: a refused file sends nothing.
    if (const std::string problem = ParameterFileProblem(path); !problem.empty()) {
        ConsoleEvents::message("parameter file not read: " + path + ": " + problem);
        return EXIT_FILE;
    }
    const ParameterFileValues values = ReadParameterFileValues(path.c_str());
    const int checked = checkParameterFile(values, path);
    if (checked != EXIT_DONE)
        return checked;
    const int started = StartSession(line, events);
    if (started != EXIT_DONE)
        return started;
    // The words the file lacks keep the sensor's own values, read at the identification.
    TakeParameterValues(values, sensorModel().parameter);
    ApplyDisplayRules();
    events.forgetFailures();
    SendParameterBlocks(to);
    EndSession();
    if (events.timeoutSeen) {
        ConsoleEvents::message("SEND incomplete: a block was not answered");
        return TimeoutStatus(events);
    }
    return EXIT_DONE;
}

int RunTeachCommand(const CommandLine& line, ConsoleEvents& events) {
    const int started = StartSession(line, events);
    if (started != EXIT_DONE)
        return started;
    // TEACH sends PARA0 as the window's panels hold it: with the display rules applied.
    ApplyDisplayRules();
    events.forgetFailures();
    const int taught = PushTEACH();
    EndSession();
    if (taught == 1)
        return EXIT_DONE;
    ConsoleEvents::message(std::string("TEACH failed: ") + statusLine().szStatus);
    return taught < 0 ? TimeoutStatus(events) : FailureStatus(events);
}

int RunResetCommand(const CommandLine& line, ConsoleEvents& events) {
    const int started = StartSession(line, events);
    if (started != EXIT_DONE)
        return started;
    ResetMaxMin();
    EndSession();
    if (std::strcmp(statusLine().szStatus, "Reset Max/Min OK!") == 0)
        return EXIT_DONE;
    ConsoleEvents::message(std::string("RESET failed: ") + statusLine().szStatus);
    return TimeoutStatus(events);
}
