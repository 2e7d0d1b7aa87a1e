// SPDX-License-Identifier: GPL-3.0-or-later
// What kvor-ctl and each of its commands do, as printed by --help.
#include "app/ctl/help_texts.h"

namespace {

struct CommandHelpText {
    const char* command;
    const char* text;
};

constexpr const char* PROGRAM_HELP =
    "Usage: kvor-ctl [--port PORT] [--baud RATE] [--quiet] [--settings-dir DIR] COMMAND "
    "[options]\n"
    "\n"
    "Talks to a K-VOR-QX-DU sensor controller from the command line, with the same bytes on\n"
    "the line and the same files as the kvor-qxdu window.\n"
    "\n"
    "Options of every command:\n"
    "  --port PORT         COM number as the window uses it (COM3 or 3, through the port map)\n"
    "                      or a device path (/dev/ttyUSB0, /dev/serial/by-id/...); default:\n"
    "                      the port in the window's settings file\n"
    "  --baud RATE         9600, 19200, 38400, 57600 or 115200; default: the window's setting\n"
    "  --quiet             no progress on standard error (failures are still reported)\n"
    "  --settings-dir DIR  where the window's settings file and port map are; default: the\n"
    "                      window's own settings directory\n"
    "  -h, --help          this text; COMMAND --help describes a command\n"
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
    "  flash FILE --channel master|slave\n"
    "                                program a calibration file's table into X-FLASH\n"
    "  baud RATE                     switch the controller and the port to RATE\n"
    "\n"
    "Results go to standard output, progress and messages to standard error. Ctrl-C ends\n"
    "run, record and flash cleanly.\n"
    "\n"
    "Exit status: 0 success, 2 bad usage, 3 no answer or time-out, 4 wrong or broken answer,\n"
    "5 a file that cannot be read or written, 6 a port that cannot be opened, 130 interrupted\n"
    "before the command was complete.\n";

const CommandHelpText kCommandHelp[] = {
    {"ports", "Usage: kvor-ctl ports\n"
              "Lists the COM numbers the port map names, each with its device, then the serial\n"
              "devices found on this system (stable by-id names first). Opens no port.\n"},
    {"identify",
     "Usage: kvor-ctl [--port PORT] identify [--json]\n"
     "Opens the port and identifies the controller as the window does at start: dummy frame,\n"
     "echo check, firmware text, model check, hardware description, firmware version, then the\n"
     "sensor's settings. Prints the firmware text, the hardware description, the latency timer\n"
     "of the USB-serial adapter the port is on (usb_latency_ms, unknown for other ports) and\n"
     "whether this program serves the model; --json prints one JSON object instead (null for\n"
     "an unknown latency).\n"
     "Exit status 4 when the controller is of another model or an old firmware version.\n"},
    {"get", "Usage: kvor-ctl [--port PORT] get --from ram|eeprom [-o FILE]\n"
            "Reads PARA0, PARA1 and PARA2 from the sensor's RAM or EEPROM (then both calibration\n"
            "headers, as the window's GET does) and writes them as a parameter file in the\n"
            "window's format, with the window's display rules applied to the words. Without -o\n"
            "the file goes to standard output. -o replaces FILE atomically.\n"},
    {"send", "Usage: kvor-ctl [--port PORT] send FILE --to ram|eeprom\n"
             "Reads a parameter file (sections PARA0, PARA1, PARA2) and writes the three blocks\n"
             "into the sensor's RAM or EEPROM, with the window's display rules applied. A file\n"
             "that cannot be read or holds no parameter is refused before anything is sent\n"
             "(exit status 5).\n"},
    {"teach", "Usage: kvor-ctl [--port PORT] teach\n"
              "Teaches the new set-point with the sensor's current PARA0 block, then reads the\n"
              "three blocks back from RAM, as the window's TEACH button does.\n"},
    {"reset", "Usage: kvor-ctl [--port PORT] reset\n"
              "Resets the sensor's analog maxima and minima (the window's RESET button).\n"},
    {"run",
     "Usage: kvor-ctl [--port PORT] run [--count N] [--seconds S] [--format tsv|csv|json] "
     "[--mm]\n"
     "Runs RUN's measurement exchanges and prints one line per frame: the time since the start\n"
     "in seconds (microseconds), the MASTER and SLAVE positions, the measured value and the\n"
     "analog maximum and minimum, in virtual pixels; --mm gives the value in mm. tsv and csv\n"
     "start with a header line; json prints one object per line. Ends after N frames, after S\n"
     "seconds, or at Ctrl-C, which leaves the line idle.\n"},
    {"video",
     "Usage: kvor-ctl [--port PORT] video [-o FILE]\n"
     "Fetches one VIDEO profile of both heads and prints it as CSV: header x,master,slave,\n"
     "then one row per x (virtual pixel).\n"},
    {"data", "Usage: kvor-ctl [--port PORT] data [--raw] [-o FILE]\n"
             "Fetches DATA's 256-scan buffers and prints them as CSV: the normalised buffer\n"
             "(header scan,normalised) or with --raw both raw buffers (scan,master,slave).\n"},
    {"record", "Usage: kvor-ctl [--port PORT] record --samples N --interval MS [-o FILE]\n"
               "Records N samples, one every MS milliseconds, in the recorder's data-file format:\n"
               "the same nine header lines and tab-separated rows as the window writes (the\n"
               "header states the increment in tenths of a second). -o replaces FILE; without it\n"
               "the file goes to standard output at the end. Ctrl-C ends the run after a whole\n"
               "row (exit status 130).\n"},
    {"flash", "Usage: kvor-ctl [--port PORT] flash FILE --channel master|slave\n"
              "Reads a calibration file as the window does ([HEADER] and [XFLASH] with 1024\n"
              "values) and programs the table into the channel's four X-FLASH pages, progress on\n"
              "standard error. Pages that failed are named; Ctrl-C stops and reports the table as\n"
              "incomplete.\n"},
    {"baud",
     "Usage: kvor-ctl [--port PORT] [--baud OLD] baud RATE\n"
     "Tells the controller its new baud rate (command 190) at the current one and, when it\n"
     "answers, opens the port again at RATE, as the connection panel does. The window's\n"
     "settings file is not changed.\n"},
};

} // namespace

const char* ProgramHelp() {
    return PROGRAM_HELP;
}

const char* CommandHelp(const std::string& command) {
    for (const CommandHelpText& h : kCommandHelp) {
        if (command == h.command)
            return h.text;
    }
    return PROGRAM_HELP;
}
