// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of each line figure: the same exchanges as the program's, done by the barest loop
// that can do them (plain C++ without Qt, write the request, one blocking read of the whole
// answer), against the same virtual controller on the same machine at the same time. What the
// loop reaches is what the line, the pty or socket, the controller and this machine allow; the
// program's figure over it is the program's own share.
#pragma once

#include <cstdint>
#include <string>

namespace bench::floor {

// How a loop did: exchanges (or cycles) a second and its thread's CPU per wall second.
struct LoopFigures {
    double perSecond = -1; // negative when the loop failed (no answer, no line)
    double cpuCore = 0;
};

// Opens a serial device as a bare program does: raw 8N1 at `baud`, blocking reads. -1 on
// failure.
int openSerial(const std::string& device, long baud);
// Connects to a raw TCP serial line on the loopback address. -1 on failure.
int connectTcp(std::uint16_t port);
void closeLine(int fd);

// RUN's exchange for `seconds`: the measurement request, then its 36-byte answer.
LoopFigures runLoop(int fd, double seconds);
// VIDEO's cycle for `seconds`: the measurement request and its answer, then four block
// requests, each with its 128-byte answer.
LoopFigures videoLoop(int fd, double seconds);
// X-FLASH programming of the MASTER table: four page clears, each followed by the 0.2 s pause
// the program makes, then 128 chunk writes, each awaiting its answer. The seconds it took, -1
// when an answer did not come.
double xflashProgramming(int fd);

} // namespace bench::floor
