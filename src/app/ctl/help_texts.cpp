// SPDX-License-Identifier: GPL-3.0-or-later
// What kvor-ctl and each of its commands do, as printed by --help.
#include "app/ctl/help_texts.h"

namespace {

// Holds the help texts as string literals and hands out pointers to them: one text for the whole
// program, and a table that pairs a command's name with its own text. CommandHelp walks the table
// and falls back on the program's text, so a caller gets a printable text from either function.
// Nothing is built or changed at run time, so the calls need no order and the caller must not free
// the result. The wording is kept by hand: an option, output line or exit status that changes in a
// command's code has to be changed here too.
struct CommandHelpText {
    // Must be a non-null string spelled exactly like the name given to CommandHelp, without
    // options or blanks. Names have to differ from one another: the search stops at the first
    // match, so the text of a second entry with the same name would never be returned.
    const char* command;
    // Carries its whole layout, the last line break included, as nothing in the lookup adds any.
    // The pointer is handed out as it stands, so it has to refer to storage that lasts as long as
    // the program, as a literal does; the characters of a temporary std::string would be gone by
    // the time they are printed.
    const char* text;
};

// The compiler joins these adjacent literals into one string, so each printed line needs its own
// "\n"; without it two lines run together, and a lone "\n" gives a blank line. The command list
// repeats the names of kCommandHelp in the same order: a new command needs a line here and an
// entry there. The exit statuses are typed as plain numbers that match enum ExitStatus (0, 2 to 6
// and 130), so a new or renumbered enumerator does not show up here by itself.
constexpr const char* PROGRAM_HELP =
    "Usage: kvor-ctl [--port PORT] [--baud RATE] [--quiet | --verbose] [--settings-dir DIR]\n"
    "                COMMAND [options]\n"
    "\n"
    "Talks to a K-VOR-QX-DU sensor controller from the command line, with the same bytes on\n"
    "the line and the same files as the kvor-qxdu window.\n"
    "\n"
    "Options of every command:\n"
    "  --port PORT         the port, in any of these forms:\n"
    "                        COM3 or 3            a COM number as the window uses it, through\n"
    "                                             the port map (kvor-ctl ports lists them)\n"
    "                        /dev/ttyUSB0         a device path, also /dev/serial/by-id/...\n"
    "                        tcp://HOST:PORT      a serial device server, raw TCP\n"
    "                        rfc2217://HOST:PORT  a serial device server, telnet (RFC 2217)\n"
    "                      default: the port in the window's settings file\n"
    "                      run, identify and record take it more than once: every port at\n"
    "                      once, each output line naming its port\n"
    "  --baud RATE         9600, 19200, 38400, 57600 or 115200; default: the window's setting\n"
    "  --quiet             nothing on standard error but what failed\n"
    "  --verbose           also every status text the window would show\n"
    "  --settings-dir DIR  where the window's settings file and port map are (DIR must exist);\n"
    "                      default: the window's own settings directory\n"
    "  -h, --help          this text; COMMAND --help describes a command\n"
    "  --version           the program's version\n"
    "\n"
    "Commands:\n"
    "  ports                         COM numbers of the port map and the serial devices found\n"
    "  identify [--json]             echo check, firmware, hardware, model check\n"
    "  get --from ram|eeprom [-o F]  the three parameter blocks as a parameter file\n"
    "  send FILE --to ram|eeprom     a parameter file into the sensor\n"
    "  teach                         teach the new set-point\n"
    "  reset                         reset the maxima and minima\n"
    "  run [--count N] [--seconds S] [--format tsv|csv|json] [--mm]\n"
    "                                measurement frames, one line each\n"
    "  video [-o FILE]               one video profile of both heads as CSV\n"
    "  data [--raw] [-o FILE]        the 256-scan buffers as CSV\n"
    "  record --samples N --interval MS [-o FILE]\n"
    "                                a recording in the recorder's data-file format\n"
    "  flash FILE --channel master|slave [--table-only]\n"
    "                                program a calibration file's table into X-FLASH, then\n"
    "                                send its calibration header to the channel\n"
    "  role master|slave             tell the controller its role\n"
    "  baud RATE                     switch the controller and the port to RATE\n"
    "\n"
    "Results go to standard output. Standard error gets one line naming the port, its device\n"
    "and the controller's firmware text, the progress of flash and record, and what failed,\n"
    "each failure once with its reason. Ctrl-C ends run, record and flash cleanly; a reader\n"
    "that closes the pipe (kvor-ctl run | head) ends run too, with exit status 0.\n"
    "\n"
    "Exit status: 0 success, 2 bad usage, 3 no answer or time-out, 4 wrong or broken answer,\n"
    "5 a file that cannot be read or written, 6 a port that cannot be opened, 130 interrupted\n"
    "before the command was complete. With several ports, the highest of the ports'.\n";

// A comma separates name from text, while the pieces of one text have none between them. A piece
// need not be a printed line: the usage line of run spans two literals and breaks only after
// "[--mm]". Some entries quote what the code prints and must follow it: usb_latency_ms with
// "unknown" or null comes from identificationText, and the success line under flash is put
// together in RunFlashCommand. Exit status 5 for a refused file is EXIT_FILE, which send and flash
// return before they start a session. By the ranges given under ports, /dev/ttyUSB7 is COM40 (33 +
// 7).
const CommandHelpText kCommandHelp[] = {
    {"ports", "Usage: kvor-ctl ports\n"
              "Lists the COM numbers the port map names, each with its device (COM7<tab>DEVICE),\n"
              "then the serial devices found on this system, stable by-id names first: NAME,\n"
              "device, the COM number it is opened under (the map's entry, else the one the\n"
              "defaults give it: COM1-32 /dev/ttyS0-31, COM33-64 /dev/ttyUSB0-31, COM65-96\n"
              "/dev/ttyACM0-31; - when it has none) and its description. Opens no port.\n"},
    {"identify",
     "Usage: kvor-ctl [--port PORT] identify [--json]\n"
     "Opens the port and identifies the controller as the window does at start: dummy frame,\n"
     "echo check, firmware text, model check, hardware description, firmware version, then the\n"
     "sensor's settings. Prints the firmware text, the hardware description, the latency timer\n"
     "of the USB-serial adapter the port is on (usb_latency_ms, unknown for other ports) and\n"
     "whether this program serves the model; --json prints one JSON object instead (null for\n"
     "an unknown latency). Nothing is printed when the hardware description did not come.\n"
     "Exit status 4 when the controller is of another model or an old firmware version.\n"},
    {"get", "Usage: kvor-ctl [--port PORT] get --from ram|eeprom [-o FILE]\n"
            "Reads PARA0, PARA1 and PARA2 from the sensor's RAM or EEPROM (then both calibration\n"
            "headers, as the window's GET does) and writes them as a parameter file in the\n"
            "window's format, with the window's display rules applied to the words. Without -o\n"
            "the file goes to standard output. -o replaces FILE atomically.\n"},
    {"send", "Usage: kvor-ctl [--port PORT] send FILE --to ram|eeprom\n"
             "Reads a parameter file (sections PARA0, PARA1, PARA2) and writes the three blocks\n"
             "into the sensor's RAM or EEPROM, with the window's display rules applied. A file\n"
             "that cannot be read, holds no parameter or has a value that is not a number from\n"
             "0 to 65535 is refused before anything is sent (exit status 5); each such value is\n"
             "named with its line.\n"},
    {"teach", "Usage: kvor-ctl [--port PORT] teach\n"
              "Teaches the new set-point with the sensor's current PARA0 block, then reads the\n"
              "three blocks back from RAM, as the window's TEACH button does.\n"},
    {"reset", "Usage: kvor-ctl [--port PORT] reset\n"
              "Resets the sensor's analog maxima and minima (the window's RESET button).\n"},
    {"run",
     "Usage: kvor-ctl [--port PORT] run [--count N] [--seconds S] [--format tsv|csv|json] "
     "[--mm]\n"
     "Runs RUN's measurement exchanges and prints one line per frame: time_s (seconds since the\n"
     "start, with microseconds), master and slave (the positions), value (the measured value),\n"
     "max and min (the analog maximum and minimum), in virtual pixels. --mm gives the value in\n"
     "mm, with the unit in its header, value[mm] (json: the key value and \"unit\":\"mm\").\n"
     "tsv and csv start with the header line; json prints one object per line. Ends after N\n"
     "frames, after S seconds (fractions taken, e.g. 0.5), at Ctrl-C, or when the reader of\n"
     "standard output closes it; each leaves the line idle.\n"},
    {"video",
     "Usage: kvor-ctl [--port PORT] video [-o FILE]\n"
     "Fetches one VIDEO profile of both heads and prints it as CSV: header x,master,slave,\n"
     "then one row per x (virtual pixel).\n"},
    {"data", "Usage: kvor-ctl [--port PORT] data [--raw] [-o FILE]\n"
             "Fetches DATA's 256-scan buffers and prints them as CSV: the normalised buffer\n"
             "(header scan,normalised) or with --raw both raw buffers (scan,master,slave).\n"},
    {"record", "Usage: kvor-ctl [--port PORT] record --samples N --interval MS [-o FILE]\n"
               "Records N samples, one every MS milliseconds, in the recorder's data-file format:\n"
               "the same nine header lines and tab-separated rows as the window writes. The\n"
               "header states the increment in tenths of a second, so MS is a multiple of 100.\n"
               "-o replaces FILE; without it the file goes to standard output at the end. Ctrl-C\n"
               "ends the run after a whole row (exit status 130); a run that ends early states\n"
               "the rows written as its number of samples.\n"},
    {"flash",
     "Usage: kvor-ctl [--port PORT] flash FILE --channel master|slave [--table-only]\n"
     "Reads a calibration file as the window does ([HEADER] and [XFLASH] with 1024 values),\n"
     "programs the table into the channel's four X-FLASH pages and then sends the file's\n"
     "calibration header (header value, Range, Offset) to the channel, as the calibration\n"
     "panel's table and header buttons do one after the other. --table-only programs the\n"
     "table alone. Progress on standard error, then the line \"X-FLASH MASTER: table\n"
     "programmed, calibration header sent\". Pages that failed are named and no header is\n"
     "sent after them; Ctrl-C stops and reports the table as incomplete. A file with a\n"
     "table value or 16-bit header word outside 0..65535, or with more than 1024 table\n"
     "values, is refused before anything is sent (exit status 5).\n"},
    {"role", "Usage: kvor-ctl [--port PORT] role master|slave\n"
             "Tells the connected controller that it is the MASTER or the SLAVE (command 102),\n"
             "as the calibration panel's Set as MASTER and Set as SLAVE buttons do.\n"},
    {"baud",
     "Usage: kvor-ctl [--port PORT] [--baud OLD] baud RATE\n"
     "Tells the controller its new baud rate (command 190) at the current one and, when it\n"
     "answers, opens the port again at RATE, as the connection panel does. The window's\n"
     "settings file is not changed.\n"},
};

} // namespace

// Gives the same pointer that CommandHelp falls back on; the text stays valid until the program
// ends, so a caller may keep it without copying.
const char* ProgramHelp() {
    return PROGRAM_HELP;
}

// A linear search from the top of the table, which is enough for a few entries looked up by hand.
// "flash" passes ten entries and gets the text of the eleventh; "Flash" or "flash " matches none
// and gets the program's help. The result is never null, so it can be printed without a check.
const char* CommandHelp(const std::string& command) {
    // The loop takes its length from the array, so an added entry is found without a count to
    // adapt. The reference only saves copying two pointers: the text returned belongs to the
    // literal, not to the loop variable.
    for (const CommandHelpText& h : kCommandHelp) {
        // Compares characters, because the left side is a std::string. Were the parameter a const
        // char*, the same expression would compare addresses and could miss equal names.
        if (command == h.command)
            return h.text;
    }
    // Reached for an empty name too, as no entry has one. The result does not tell the caller that
    // the name was unknown, so code that must refuse unknown commands has to check the name
    // itself.
    return PROGRAM_HELP;
}
