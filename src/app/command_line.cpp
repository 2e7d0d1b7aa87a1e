// SPDX-License-Identifier: GPL-3.0-or-later
// Parsing the window program's arguments; no Qt, so --help works without a display.
#include "app/command_line.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/port_argument.h"
#include "protocol/commands.h"

#ifndef KVOR_VERSION
// Arguments are read left to right, and the first one that asks for help or the version, or is
// wrong, ends the parsing with the text to print and an exit code. Values of --port and --baud
// pass through helpers that write to the options only once a value is accepted. Options read
// before a later error stay set, so the caller must look at the result's action first.
#define KVOR_VERSION "3.11"
#endif

namespace {

constexpr const char* USAGE = R"(Usage: kvor-qxdu [options]
Scope program for the K-VOR-QX-DU dual laser line-sensor controller.

Options:
  --port PORT    the port for this run instead of the settings file's: a COM number
                 (1..255: 5 or COM5), a device path (/dev/ttyUSB0) or a network address
                 (tcp://HOST:PORT, rfc2217://HOST:PORT); a path or address stands for the
                 settings file's COM number for this run
  --baud RATE    the baud rate for this run: 9600, 19200, 38400, 57600 or 115200
  --help         print this text and exit
  --version      print the version and exit

Neither --port nor --baud is written to the settings file; a port or baud rate chosen on the
connection panel is.
)";

// A whole decimal number in 1..max, else 0.
int wholeNumber(std::string_view text, int max) {
    // Six digits at most keep the sum below from overflowing an int; leading zeros count towards
    // them.
    if (text.empty() || text.size() > 6)
        return 0;
    int value = 0;
    for (char ch : text) {
        if (!std::isdigit(static_cast<unsigned char>(ch)))
            return 0;
        value = value * 10 + (ch - '0');
    }
    return value <= max ? value : 0;
}

bool readPort(std::string_view text, WindowOptions& options) {
    PortArgument port;
    if (!ParsePortArgument(text, port))
        return false;
    // Both fields are written together, so a repeated --port replaces the earlier one whole, be it
    // a number or a device.
    options.port = port.number;
    options.portDevice = port.device;
    return true;
}

bool readBaud(std::string_view text, WindowOptions& options) {
    const int rate = wholeNumber(text, 115200);
    for (int index = 0; index < 5; ++index) {
        // A rate of 0 means the text was no valid number, so it must never match a table entry.
        // What is stored is the index, not the rate.
        if (kvor::BAUD_TABLE[index] == rate && rate != 0) {
            options.baudIndex = index;
            return true;
        }
    }
    return false;
}

CommandLineResult failure(const std::string& text) {
    return {CommandLineResult::Exit, 2, "kvor-qxdu: " + text + "\nTry 'kvor-qxdu --help'.\n"};
}

} // namespace

CommandLineResult ParseWindowCommandLine(int argc, const char* const* argv,
                                         WindowOptions& options) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return {CommandLineResult::Exit, 0, USAGE};
        if (arg == "--version")
            return {CommandLineResult::Exit, 0, "kvor-qxdu " KVOR_VERSION "\n"};
        std::string_view value;
        // Without '=' the search gives npos, and substr then takes the whole argument as the name.
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        if (name != "--port" && name != "--baud")
            return failure("unknown argument '" + std::string(arg) + "'");
        // "--port=COM5" carries its own value, while "--port COM5" uses up the next argument, even
        // one that starts with dashes. "--port=" passes an empty value on instead of taking the
        // next argument.
        if (equals != std::string_view::npos)
            value = arg.substr(equals + 1);
        else if (i + 1 < argc)
            value = argv[++i];
        else
            return failure(std::string(name) + " needs a value");
        const bool ok = name == "--port" ? readPort(value, options) : readBaud(value, options);
        if (!ok)
            return failure(name == "--port"
                               ? "--port takes 1..255, COM1..COM255, a device path or tcp:// or "
                                 "rfc2217://HOST:PORT, not '" +
                                     std::string(value) + "'"
                               : "--baud takes 9600, 19200, 38400, 57600 or 115200, not '" +
                                     std::string(value) + "'");
    }
    // The default result is Run with exit code 0 and no output.
    return {};
}
