// SPDX-License-Identifier: GPL-3.0-or-later
// The session every sensor command starts with, as the window starts: the model's defaults,
// the port (from the command line or the window's settings file), then the identification.
#pragma once

#include "app/ctl/command_line.h"
#include "app/ctl/console_events.h"

// The COM number a device path given on the command line is opened under (the first of
// several; the next ones count down, CommandLine::pathPort).
inline constexpr unsigned short PATH_PORT = 255;

// Points the settings directory at --settings-dir when given.
void UseSettingsDirectory(const CommandLine& line);
// Opens the port; EXIT_DONE, EXIT_USAGE for a bad port text, or EXIT_PORT with the reason.
int OpenSessionPort(const CommandLine& line, ConsoleEvents& events);
// Identifies the controller on the open port; EXIT_DONE once it is served and its settings are
// in the model.
int IdentifyController(ConsoleEvents& events);
// Opens the port and identifies the controller; EXIT_DONE once the controller is served and its
// settings are in the model, else the exit status of what failed (the port is closed again).
int StartSession(const CommandLine& line, ConsoleEvents& events);
// StartSession for a command that Ctrl-C ends cleanly: `onInterrupt` is installed from the
// start, and an interrupt during the identification ends the command there with
// EXIT_INTERRUPTED (the port closed again). The command calls EndInterruptibleSession.
int StartInterruptibleSession(const CommandLine& line, ConsoleEvents& events,
                              void (*onInterrupt)());
void EndInterruptibleSession();
// Leaves the line idle and closes the port.
void EndSession();
// The status of an exchange that ran out of time: no answer, or something else than the answer
// came (a wrong or broken answer).
int TimeoutStatus(const ConsoleEvents& events);
// The status of a failed exchange: a time-out or lost line, or a wrong answer.
int FailureStatus(const ConsoleEvents& events);
