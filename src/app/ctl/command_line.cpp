// SPDX-License-Identifier: GPL-3.0-or-later
// Parsing kvor-ctl's command line.
#include "app/ctl/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>

#include "protocol/commands.h"

namespace {

// Turns the words of the command line into a CommandLine in one pass from left to right.
// ParseCommandLine looks a bare word up in the command table and hands words with a leading dash
// to takeOption, which checks them against these global options and the command's own. A command's
// own options are therefore known only after the command word, while the global ones may stand
// anywhere. Rules about the whole line, such as the argument count and the use of several ports,
// are checked after the pass.
const std::vector<OptionDecl> kGlobalOptions = {{"--port", true},
                                                {"--baud", true},
                                                {"--quiet", false},
                                                {"--verbose", false},
                                                {"--settings-dir", true}};

// The result points into `options`, so that vector must outlive it; both tables searched here are
// static.
const OptionDecl* findOption(const std::vector<OptionDecl>& options, const std::string& name) {
    for (const OptionDecl& o : options) {
        if (name == o.name)
            return &o;
    }
    return nullptr;
}

// --baud does not come here: takeOption handles it first, because its value can be refused.
void takeGlobal(const std::string& name, const std::string& value, CommandLine& line) {
    if (name == "--port") {
        line.port = value;
        line.ports.push_back(value);
    } else if (name == "--settings-dir")
        line.settingsDir = value;
    else if (name == "--quiet")
        line.quiet = true;
    else if (name == "--verbose")
        line.verbose = true;
}

// "--name=value" or "--name value"; false when the value is missing.
bool splitOption(const std::vector<std::string>& args, std::size_t& i, std::string& name,
                 std::string& value, bool takesValue) {
    const std::string& arg = args[i];
    // Only the first '=' splits, so "--port=a=b" gives the value "a=b", and "--count=" gives an
    // empty value that counts as present.
    const std::size_t equals = arg.find('=');
    if (equals != std::string::npos) {
        name = arg.substr(0, equals);
        value = arg.substr(equals + 1);
        // A flag written with a value, such as "--json=x", is refused here; `name` is already set
        // for the caller's error text.
        return takesValue;
    }
    name = arg;
    if (!takesValue)
        return true;
    if (i + 1 >= args.size())
        return false;
    // Moves the caller's loop index too, so that the value is not parsed again as a command or
    // argument.
    value = args[++i];
    return true;
}

bool takeOption(const std::vector<std::string>& args, std::size_t& i, CommandLine& line,
                const CommandDecl* command, std::string& error) {
    const std::string arg = args[i];
    const std::string bare = arg.substr(0, arg.find('='));
    const OptionDecl* global = findOption(kGlobalOptions, bare);
    const OptionDecl* own = command != nullptr ? findOption(command->options, bare) : nullptr;
    // With no command word yet, `own` is null and only global options are found.
    const OptionDecl* option = global != nullptr ? global : own;
    if (option == nullptr) {
        error = "unknown option " + bare + (command ? std::string(" for ") + command->name : "");
        return false;
    }
    std::string name, value;
    if (!splitOption(args, i, name, value, option->takesValue)) {
        error = option->takesValue ? "option " + name + " needs a value"
                                   : "option " + name + " takes no value";
        return false;
    }
    // Tested before the other globals: -1 in baudIndex also means "not given", so an unknown rate
    // has to stop the parsing here.
    if (name == "--baud") {
        line.baudIndex = BaudIndexOfRate(value);
        if (line.baudIndex < 0) {
            error = "unknown baud rate " + value + " (9600, 19200, 38400, 57600 or 115200)";
            return false;
        }
    } else if (global != nullptr) {
        takeGlobal(name, value, line);
    } else if (option->takesValue) {
        // A repeated option keeps its last value.
        line.values[name] = value;
    } else {
        line.flags.push_back(name);
    }
    return true;
}

// Several ports are worked on at once by the commands that only read from the controllers;
// each port once, and each result on standard output, where every line names its port.
bool severalPortsAllowed(const CommandLine& line, std::string& error) {
    if (line.ports.size() < 2)
        return true;
    const char* const several[] = {"run", "identify", "record"};
    if (std::find(std::begin(several), std::end(several), line.command) == std::end(several)) {
        error = line.command + " takes one --port; several are for run, identify and record";
        return false;
    }
    for (std::size_t i = 0; i < line.ports.size(); ++i) {
        // Searches only the ports before i; reaching the end of that range means no duplicate. For
        // A, B, A the search at i = 2 stops at position 0, not 2, and the line is refused.
        if (std::find(line.ports.begin(), line.ports.begin() + static_cast<long>(i),
                      line.ports[i]) != line.ports.begin() + static_cast<long>(i)) {
            error = "--port " + line.ports[i] + " is given twice";
            return false;
        }
    }
    // Looking for "-o" alone is enough, as ParseCommandLine has copied --output to it by now.
    if (line.values.count("-o") != 0) {
        error = line.command + " with several ports writes to standard output only (no -o)";
        return false;
    }
    return true;
}

} // namespace

bool CommandLine::has(const std::string& flag) const {
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

// The fallback is for an option that was not given; one given with an empty value returns the
// empty text.
std::string CommandLine::value(const std::string& option, const std::string& fallback) const {
    const auto found = values.find(option);
    return found == values.end() ? fallback : found->second;
}

// The last number of each entry is the exact count of arguments, not a maximum. The table is built
// on the first call and stays, so pointers from FindCommand remain valid.
const std::vector<CommandDecl>& CommandDecls() {
    static const std::vector<CommandDecl> commands = {
        {"ports", {}, 0},
        {"identify", {{"--json", false}}, 0},
        {"get", {{"--from", true}, {"-o", true}, {"--output", true}}, 0},
        {"send", {{"--to", true}}, 1},
        {"teach", {}, 0},
        {"reset", {}, 0},
        {"run", {{"--count", true}, {"--seconds", true}, {"--format", true}, {"--mm", false}}, 0},
        {"video", {{"-o", true}, {"--output", true}}, 0},
        {"data", {{"--raw", false}, {"-o", true}, {"--output", true}}, 0},
        {"record",
         {{"--samples", true}, {"--interval", true}, {"-o", true}, {"--output", true}},
         0},
        {"flash", {{"--channel", true}, {"--table-only", false}}, 1},
        {"role", {}, 1},
        {"baud", {}, 1},
    };
    return commands;
}

const CommandDecl* FindCommand(const std::string& name) {
    for (const CommandDecl& command : CommandDecls()) {
        if (name == command.name)
            return &command;
    }
    return nullptr;
}

// On failure `line` may be partly filled and should not be used.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error) {
    const CommandDecl* command = nullptr;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The pass goes on after --help, so "--help run" still records the command whose help is
        // wanted.
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            if (!takeOption(args, i, line, command, error))
                return false;
        } else if (command == nullptr) {
            command = FindCommand(arg);
            if (command == nullptr) {
                error = "unknown command " + arg;
                return false;
            }
            line.command = arg;
        } else {
            line.arguments.push_back(arg);
        }
    }
    // Returns before the checks below, so --help needs neither a command nor its arguments.
    if (line.help || line.version)
        return true;
    if (command == nullptr) {
        error = "no command given";
        return false;
    }
    if (line.quiet && line.verbose) {
        error = "--quiet and --verbose exclude each other";
        return false;
    }
    if (static_cast<int>(line.arguments.size()) != command->arguments) {
        error = std::string(command->name) + " takes " + std::to_string(command->arguments) +
                " argument" + (command->arguments == 1 ? "" : "s");
        return false;
    }
    // -o and --output name the same file.
    if (line.values.count("--output") != 0)
        line.values["-o"] = line.values["--output"];
    return severalPortsAllowed(line, error);
}

int BaudIndexOfRate(const std::string& rate) {
    long value = 0;
    if (!ParseNumber(rate, 1, 10000000, value))
        return -1;
    for (int i = 0; i < 5; ++i) {
        if (kvor::BAUD_TABLE[i] == value)
            return i;
    }
    return -1;
}

// The digit test refuses signs and blanks, which strtol would accept. `value` is written even when
// it is out of range, so use it only after true.
bool ParseNumber(const std::string& text, long low, long high, long& value) {
    if (text.empty() || text.size() > 12 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // strtol sets errno on overflow but never clears it; twelve digits can overflow a 32-bit long.
    errno = 0;
    value = std::strtol(text.c_str(), nullptr, 10);
    return errno == 0 && value >= low && value <= high;
}

bool ParseSeconds(const std::string& text, long high, double& seconds) {
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    // Without a point, npos + 1 would wrap to 0 and "5" would be read as 5.5.
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    // True for an empty part, which lets "5." and ".5" through; a second point, as in "1.2.3",
    // stays in the fraction and fails.
    auto digits = [](const std::string& part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // "5.", ".5" and "5" are numbers; "." and "" are not.
    if (whole.size() + fraction.size() == 0 || whole.size() > 12 || fraction.size() > 9 ||
        !digits(whole) || !digits(fraction))
        return false;
    // By hand: strtod would follow the user's locale, which may want a decimal comma.
    double value = 0;
    for (char c : whole)
        value = value * 10 + (c - '0');
    double scale = 1;
    // For "2.25" the whole part gives 2, then 2 * 0.1 and 5 * 0.01 are added.
    for (char c : fraction) {
        scale /= 10;
        value += (c - '0') * scale;
    }
    seconds = value;
    // Zero is refused, also as "0.0".
    return seconds > 0 && seconds <= static_cast<double>(high);
}
