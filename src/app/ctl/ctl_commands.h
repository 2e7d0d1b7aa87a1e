// SPDX-License-Identifier: GPL-3.0-or-later
// kvor-ctl's commands; each returns its exit status.
#pragma once

#include "app/ctl/command_line.h"
#include "app/ctl/console_events.h"

int RunPortsCommand(const CommandLine& line, ConsoleEvents& events);
int RunIdentifyCommand(const CommandLine& line, ConsoleEvents& events);
int RunGetCommand(const CommandLine& line, ConsoleEvents& events);
int RunSendCommand(const CommandLine& line, ConsoleEvents& events);
int RunTeachCommand(const CommandLine& line, ConsoleEvents& events);
int RunResetCommand(const CommandLine& line, ConsoleEvents& events);
int RunRunCommand(const CommandLine& line, ConsoleEvents& events);
int RunVideoCommand(const CommandLine& line, ConsoleEvents& events);
int RunDataCommand(const CommandLine& line, ConsoleEvents& events);
int RunRecordCommand(const CommandLine& line, ConsoleEvents& events);
int RunFlashCommand(const CommandLine& line, ConsoleEvents& events);
int RunBaudCommand(const CommandLine& line, ConsoleEvents& events);
int RunRoleCommand(const CommandLine& line, ConsoleEvents& events);

// The command's text for an unusable option value, e.g. "--from must be ram or eeprom".
int UsageError(const std::string& text);
