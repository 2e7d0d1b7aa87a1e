// SPDX-License-Identifier: GPL-3.0-or-later
// kvor-ctl's command line: the options every command takes, the command, and its own options
// and arguments, checked against what that command accepts.
#pragma once

#include <map>
#include <string>
#include <vector>

struct CommandLine {
    std::string port;               // the last --port; empty: the window's settings file decides
    std::vector<std::string> ports; // every --port, in order (run, identify, record: several)
    // Set on each port's own command line when several ports are given:
    std::string portLabel;       // the port every line of output names
    unsigned short pathPort = 0; // the COM number a device path is opened under; 0: the usual
    int baudIndex = -1;          // -1: the window's settings file decides
    bool quiet = false;
    bool verbose = false;
    std::string settingsDir; // empty: the window's own settings directory
    bool help = false;
    bool version = false;
    std::string command;
    std::map<std::string, std::string> values; // options with a value, e.g. "--count" -> "5"
    std::vector<std::string> flags;            // options without one, e.g. "--json"
    std::vector<std::string> arguments;        // what is not an option, after the command

    bool has(const std::string& flag) const;
    std::string value(const std::string& option, const std::string& fallback = {}) const;
};

// One option a command accepts.
struct OptionDecl {
    const char* name;
    bool takesValue;
};

// What a command accepts: its options and how many arguments.
struct CommandDecl {
    const char* name;
    std::vector<OptionDecl> options;
    int arguments;
};

// The commands and their options.
const std::vector<CommandDecl>& CommandDecls();
const CommandDecl* FindCommand(const std::string& name);

// Parses argv (without the program name). On a usage error returns false and writes why.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error);

// The baud-rate index of a rate in the controller's table, or -1.
int BaudIndexOfRate(const std::string& rate);
// A whole decimal number within [low, high]; false for anything else.
bool ParseNumber(const std::string& text, long low, long high, long& value);
// A decimal number of seconds above 0 and at most `high`, with an optional fraction ("2",
// "0.25"); false for anything else (signs, exponents, blanks).
bool ParseSeconds(const std::string& text, long high, double& seconds);
