// SPDX-License-Identifier: GPL-3.0-or-later
// Parsing of the kvor-sim command line.
#include "command_line.h"

#include <charconv>
#include <functional>
#include <limits>
#include <map>
#include <type_traits>

#include "port_map.h"
#include "protocol/commands.h"

namespace kvorsim {

namespace {

// Succeeds only when the whole text is one decimal number within min..max. from_chars skips no
// spaces and takes no leading plus sign, an empty text gives an error code, and "12x" stops at the
// x, so ptr differs from end. A number too large for long is reported through ec instead of
// wrapping. `value` may already be overwritten when the result is false, so callers read it only
// after true.
bool toNumber(const std::string& text, long min, long max, long& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= min && value <= max;
}

using Setter = std::function<bool(const std::string& value, ProgramSettings& s)>;

// A baud rate of the controller's table (9600 ... 115200), or its index 0-4 as before.
bool baudRate(const std::string& text, ProgramSettings& s) {
    long value = 0;
    // The range only keeps out negative numbers; which of the others are accepted is left to the
    // table search below.
    if (!toNumber(text, 0, std::numeric_limits<long>::max(), value))
        return false;
    // One pass tries both readings of the number: "3" matches the index at the fourth step, while
    // 9600 matches through its table entry. The two cannot be confused, because the rates lie far
    // above 4. The bound 5 has to stay equal to the number of rates in BAUD_TABLE.
    for (int index = 0; index < 5; ++index) {
        if (value == index || value == kvor::BAUD_TABLE[index]) {
            // Both spellings end up as the index, so later code never has to know which one was
            // typed.
            s.options.baudIndex = index;
            return true;
        }
    }
    return false;
}

// Binds an integer option to a field, with its accepted range.
template <typename Field> Setter number(Field field, long min, long max) {
    // Captures by copy because the returned setter sits in the static option table, long after the
    // arguments of number() are gone. `field` has to return a reference to the setting; that is
    // why the lambdas in the table spell out types such as `-> int&`, as a deduced return type
    // would drop the reference and leave nothing to assign to.
    return [=](const std::string& text, ProgramSettings& s) {
        long value = 0;
        if (!toNumber(text, min, max, value))
            return false;
        // The range was checked while the number was still a long, so the cast loses nothing as
        // long as each table entry's limits fit its field. With the limit 65535, for instance,
        // 70000 is refused above instead of being stored in a 16-bit field as 4464.
        field(s) = static_cast<std::remove_reference_t<decltype(field(s))>>(value);
        return true;
    };
}

// Maps each option that takes a value to the setter that checks and stores it; false means the
// value is refused. Some setters store before they check, so the settings are meaningful only if
// the whole parse succeeds. Options without a value are handled in parseCommandLine instead, and a
// new entry here also needs its lines in helpText().
const std::map<std::string, Setter>& valueOptions() {
    static const std::map<std::string, Setter> options{
        {"--baud-pace",
         [](const std::string& v, ProgramSettings& s) {
             // Two flags carry three choices: "on" gives pace alone, "duplex" gives pace and
             // paceRequests, "off" gives neither. Any other word also sets pace, but the return
             // below then refuses it.
             s.options.pace = v != "off";
             s.options.paceRequests = v == "duplex";
             return v == "on" || v == "off" || v == "duplex";
         }},
        {"--adapter-latency",
         number([](ProgramSettings& s) -> int& { return s.options.adapterLatencyMs; }, 0, 255)},
        {"--baud", baudRate},
        {"--seed", number([](ProgramSettings& s) -> std::uint64_t& { return s.options.seed; }, 0,
                          std::numeric_limits<long>::max())},
        {"--eeprom",
         [](const std::string& v, ProgramSettings& s) {
             s.options.eepromPath = v;
             return !v.empty();
         }},
        {"--record-interval",
         number([](ProgramSettings& s) -> int& { return s.options.recorderIntervalMs; }, 1,
                3600000)},
        {"--firmware",
         [](const std::string& v, ProgramSettings& s) {
             s.options.variant.firmwareText = v;
             // size() counts bytes, so a character that takes several bytes in UTF-8 uses up more
             // than one of the 72.
             return v.size() <= 72;
         }},
        {"--softversion",
         number([](ProgramSettings& s) -> std::uint16_t& { return s.options.variant.softversion; },
                0, 65535)},
        {"--ccd-type",
         number([](ProgramSettings& s) -> std::uint16_t& { return s.options.variant.ccdType; }, 0,
                65535)},
        {"--virt-pixels",
         number([](ProgramSettings& s) -> std::uint16_t& { return s.options.variant.ccdVirtPixel; },
                1, 65535)},
        {"--hw-type",
         number([](ProgramSettings& s) -> std::uint16_t& { return s.options.variant.hwType; }, 0,
                65535)},
        {"--adc-max",
         number([](ProgramSettings& s) -> std::uint16_t& { return s.options.variant.adcMax; }, 1,
                65535)},
        {"--fault", [](const std::string& v,
                       ProgramSettings& s) { return parseFault(v, s.options.fault.kind); }},
        {"--fault-command",
         number([](ProgramSettings& s) -> int& { return s.options.fault.command; }, 0, 65535)},
        {"--fault-occurrence",
         number([](ProgramSettings& s) -> int& { return s.options.fault.occurrence; }, 0, 1000000)},
        {"--late-ms",
         number([](ProgramSettings& s) -> int& { return s.options.fault.lateMs; }, 0, 600000)},
        {"--wrong-code",
         number([](ProgramSettings& s) -> std::uint16_t& { return s.options.fault.wrongCode; }, 0,
                65535)},
        {"--garbage-bytes",
         number([](ProgramSettings& s) -> int& { return s.options.fault.garbageBytes; }, 0, 4096)},
        {"--short-bytes",
         number([](ProgramSettings& s) -> int& { return s.options.fault.shortBytes; }, 0, 127)},
        {"--drop-after",
         number([](ProgramSettings& s) -> int& { return s.options.fault.dropAfter; }, 0, 1000000)},
        {"--com",
         [](const std::string& v, ProgramSettings& s) {
             // Anything but "auto" goes through a range setter built and called on the spot, so 0
             // and 256 are refused like any other number out of range.
             if (v != "auto")
                 return number([](ProgramSettings& t) -> int& { return t.com; }, 1, 255)(v, s);
             s.com = COM_AUTO;
             return true;
         }},
        {"--tcp",
         [](const std::string& v, ProgramSettings& s) {
             // Records that TCP was asked for; the check at the end of parseCommandLine relies on
             // this flag, not on the address.
             s.tcp = true;
             return parseListenAddress(v, s.network);
         }},
        {"--negotiation",
         [](const std::string& v, ProgramSettings& s) {
             return parseNegotiation(v, s.network.negotiation);
         }},
        {"--port-map",
         [](const std::string& v, ProgramSettings& s) {
             s.portMap = v;
             return !v.empty();
         }},
    };
    return options;
}

} // namespace

// Applies the arguments from left to right and stops at the first bad one, with `error` filled in
// and the earlier settings already changed. Index 0 is parsed as an option, so the caller must
// leave out the program name. When an option is repeated, its setter runs again: "--seed 1 --seed
// 2" ends with 2.
bool parseCommandLine(const std::vector<std::string>& arguments, ProgramSettings& settings,
                      std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--help" || name == "-h") {
            // Parsing goes on after this flag, so an unknown option later on the line still makes
            // the call fail.
            settings.help = true;
            continue;
        }
        if (name == "--version") {
            settings.version = true;
            continue;
        }
        if (name == "--drop-keep-open") {
            settings.options.fault.dropClosesLine = false;
            continue;
        }
        if (name == "--rfc2217") {
            settings.network.rfc2217 = true;
            continue;
        }
        // The argument is looked up whole, so "--seed=5" is an unknown option; the value has to be
        // the next argument.
        const auto option = valueOptions().find(name);
        if (option == valueOptions().end()) {
            error = "unknown option " + name;
            return false;
        }
        // Must come before the increment below, which would otherwise index past the end when the
        // option is the last argument.
        if (i + 1 >= arguments.size()) {
            error = name + " needs a value";
            return false;
        }
        // Steps over the value so that the loop goes on with the next option. The value is taken
        // whatever it looks like, even if it begins with dashes.
        const std::string& value = arguments[++i];
        if (!option->second(value, settings)) {
            error = "bad value for " + name + ": " + value +
                    (name == "--baud" ? " (9600, 19200, 38400, 57600 or 115200)" : "");
            return false;
        }
    }
    if (!settings.tcp && settings.network.rfc2217) {
        error = "--rfc2217 needs --tcp";
        return false;
    }
    // Looks at the stored kind, not at whether the option was given, so Answer passes without
    // --rfc2217. Together with the check above, any other kind needs --tcp as well.
    if (!settings.network.rfc2217 && settings.network.negotiation != Negotiation::Answer) {
        error = "--negotiation needs --rfc2217";
        return false;
    }
    return true;
}

std::string helpText() {
    // The raw string is returned exactly as laid out here, and it ends at the first closing
    // parenthesis directly followed by a double quote, so the text must not contain that pair. The
    // ranges and defaults are plain text and have to be changed by hand along with the option
    // table.
    return R"(Usage: kvor-sim [options]
Virtual K-VOR-QX-55-DU sensor controller on a pseudo-terminal, or behind a serial device server
on TCP (--tcp). Prints the pty's device path, or the address as the port map names it
(tcp://... or rfc2217://...), as the first line of standard output and serves until SIGINT,
SIGTERM or SIGHUP.

Line:
  --baud-pace on|off|duplex
                         on (default): send bytes at the line's baud rate, 10 bit times
                         each, and answer only a pty set to that rate (at another speed the
                         answers arrive as junk, as on a real line); duplex: also take each
                         request only after its own line time, as a real line does; off:
                         answer at once, whatever speed the pty is set to (fast tests)
  --baud RATE            baud rate to start at: 9600, 19200, 38400, 57600 or 115200
                         (default 19200; the index 0-4 is taken too); command 190
                         changes it
  --com N|auto           register the pty as COM N (1-255) in the port map, only when the
                         map has no entry for N; auto takes the lowest number without one.
                         Prints "COM<n> = <device> registered in <map>" as the second line;
                         on exit the entry is removed again if it still names the pty
  --adapter-latency MS   behave like a USB-serial adapter whose latency timer is MS
                         milliseconds (0-255, default 0 = none): answer bytes are held until
                         MS ms passed or 62 bytes wait
  --port-map FILE        port map to register in (default: com-ports.ini in the window's
                         settings directory: the directory of kvor-qxdu beside this program,
                         or of the program that link leads to, when writable, else
                         $XDG_CONFIG_HOME or ~/.config + /kvor-qxdu/)

Network (a serial device server):
  --tcp ADDRESS:PORT     serve over TCP instead of a pty, listening on this address only:
                         an IPv4 literal or an IPv6 literal in brackets, e.g. 127.0.0.1:4001;
                         port 0 takes a free one. One client at a time; a new client takes
                         the line over. --com registers tcp://ADDRESS:PORT
  --rfc2217              speak telnet with the COM-port option (RFC 2217) instead of raw
                         bytes; --com registers rfc2217://ADDRESS:PORT
  --negotiation KIND     how the telnet negotiation is answered: answer (default),
                         refuse-com-port, or silent (never answered)

Controller:
  --eeprom FILE          keep the EEPROM parameter blocks in FILE (read at start, written on
                         every EEPROM write); default: memory only
  --seed N               seed of the simulated laser line and its noise (default 1)
  --record-interval MS   interval of the recorder frames sent unasked in RS-232 modes 1-3
                         (default 200)

Variants (what commands 7 and 10 report):
  --firmware TEXT        firmware text, at most 72 characters
                         (default "K-VOR-QX-55-DU  V3.11  virtual controller")
  --softversion N        firmware version (default 311)
  --ccd-type N           CCD type: 1 = 1024 pixels, 4 = 2048 subpixels (default 4)
  --virt-pixels N        virtual pixels of a CCD line, ccdvirtpixel (default 4096)
  --hw-type N            hardware type of the head (default 40550)
  --adc-max N            ADC full scale (default 1024)

Faults (one at a time):
  --fault KIND           none, silence (never answer), late (answer after --late-ms),
                         wrong-code (answer with --wrong-code), garbage (--garbage-bytes junk
                         bytes before the answer), short (only the first --short-bytes bytes),
                         double (the answer twice back to back), drop (the line dies after
                         --drop-after answers)
  --fault-command CODE   apply the fault only to answers to this command code
  --fault-occurrence N   apply it only to the Nth such answer (default 0 = every one)
  --late-ms MS           delay of a late answer (default 2000)
  --wrong-code CODE      code of a wrong answer (default 20)
  --garbage-bytes N      junk bytes before an answer (default 5)
  --short-bytes N        bytes left of a short answer (default 20)
  --drop-after N         answers before the line drops (default 3)
  --drop-keep-open       a dropped line goes mute instead of closing the pty

  --help                 show this text
  --version              show the version
)";
}

} // namespace kvorsim
