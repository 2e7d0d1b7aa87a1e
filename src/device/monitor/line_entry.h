// SPDX-License-Identifier: GPL-3.0-or-later
// One entry of the line monitor: a frame or other bytes that went over the line, or an event
// around them (a time-out, a flush, the port opened, closed or lost), with its time.
#pragma once

#include <string>

enum class LineEntryKind : unsigned char {
    Sent,     // bytes the program wrote
    Received, // bytes the program read
    Flushed,  // received bytes the program discarded unread
    TimedOut, // no answer came in time; `code` is the command that waited
    Opened,   // the port was opened; `bytes` hold the device's name
    Closed,   // the program closed the port
    Lost,     // the port was closed because its line failed
};

struct LineEntry {
    // The most bytes an entry keeps: a data block; a longer read keeps its start.
    static constexpr int KEPT_BYTES = 128;

    double ms = 0; // since the monitor was started, microsecond resolution
    LineEntryKind kind = LineEntryKind::Sent;
    unsigned short port = 0;
    // Time-outs: the command awaited. Received bytes: the last command sent before them, which
    // tells what a read that is not a frame was (firmware text, data block). Opened: the USB
    // adapter's latency timer in milliseconds, -1 when not known.
    int code = -1;
    int total = 0; // bytes on the line; bytes[0..kept) of them are kept
    int kept = 0;
    unsigned char bytes[KEPT_BYTES] = {};
};

// The command or answer code an entry is about, for filtering by code: the code of a frame
// sent or received, the command of a time-out; -1 for everything else.
int EntryCode(const LineEntry& entry);

// One line of text for `entry`, e.g.
//   "   12.345 ms  COM1  PC->  ECHO (5)  arg 0  words 0001 0000 ..."
//   "   13.002 ms  COM1  ->PC  ECHO (5)  arg 0  words ..."
//   "   20.100 ms  COM1  ->PC  36 bytes, no frame: 12 34 ..."
//   "   40.000 ms  COM1  --    time-out: no answer to READ_RAM (2)"
//   "    0.000 ms  COM1  --    port opened (/dev/ttyUSB0, USB adapter latency 16 ms)"
std::string FormatLineEntry(const LineEntry& entry);
