// SPDX-License-Identifier: GPL-3.0-or-later
// Settings of the virtual controller: which device it pretends to be (variants) and how it
// misbehaves on the line (faults). Both can be changed while it runs.
#pragma once

#include <cstdint>
#include <string>

namespace kvorsim {

// One way of misbehaving on the line. Only one fault is active at a time.
enum class Fault {
    None,
    Silence,   // the answer is never sent
    Late,      // the answer starts lateMs later
    WrongCode, // the answer carries wrongCode instead of the command's code
    Garbage,   // garbageBytes junk bytes go out before the answer
    Short,     // only the first shortBytes bytes of the answer go out
    Double,    // the answer goes out twice back to back
    Drop,      // after dropAfter answers the line is dead
};

// The device the controller claims to be, as reported by commands 7 and 10.
struct Variant {
    std::string firmwareText = "K-VOR-QX-55-DU  V3.11  virtual controller";
    std::uint16_t softversion = 311;
    std::uint16_t ccdType = 4;
    std::uint16_t ccdVirtPixel = 4096;
    std::uint16_t hwType = 40550;
    std::uint16_t adcMax = 1024;
};

struct FaultSettings {
    Fault kind = Fault::None;
    // Limits the fault to answers of one command code; -1 means every command.
    int command = -1;
    // Limits the fault to the nth answer (counting from 1) of the commands it applies to;
    // 0 means every one. Drop ignores it.
    int occurrence = 0;
    int lateMs = 2000;
    std::uint16_t wrongCode = 20;
    int garbageBytes = 5;
    int shortBytes = 20;
    int dropAfter = 3;
    // true: a dropped line closes the pseudo-terminal; false: the controller just goes mute.
    bool dropClosesLine = true;
};

struct Options {
    Variant variant;
    FaultSettings fault;
    std::uint64_t seed = 1;
    // Baud-rate index (0..4) the line starts at; see kvor::baudForIndex.
    int baudIndex = 1;
    // false sends every byte at once, for fast tests. While on, the controller answers only a
    // PC whose pty is set to its own baud rate; at another speed its answers reach the PC as
    // junk, as a UART reads bytes sent at another rate.
    bool pace = true;
    // With pace: a request is taken only once its bytes have crossed the line at the current
    // baud rate (10 bit times each), as on a real line, where the request takes its time too.
    bool paceRequests = false;
    // Milliseconds a USB-serial adapter between controller and PC holds received bytes (its
    // latency timer) before passing them on, unless a USB packet's 62 bytes wait; 0 is a
    // plain serial port.
    int adapterLatencyMs = 0;
    // Interval of the recorder frames sent unasked in RS-232 modes 1 to 3.
    int recorderIntervalMs = 200;
    // File that keeps the EEPROM parameter blocks; empty keeps them in memory only.
    std::string eepromPath;
};

// Parses "silence", "late", "wrong-code", "garbage", "short", "double", "drop", "none".
bool parseFault(const std::string& name, Fault& out);
const char* faultName(Fault fault);

} // namespace kvorsim
