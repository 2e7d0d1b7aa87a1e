// SPDX-License-Identifier: GPL-3.0-or-later
// The PC side of the line in the simulator's tests: opens the simulator's pty like a serial
// port in raw mode (or connects to its TCP front), writes command frames and reads the answers
// byte-exact.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "frames.h"

namespace kvorsim::test {

using namespace std::chrono_literals;

// A command frame: sync 0x0055, code, argument, 15 data words, all high byte first.
Bytes commandFrame(std::uint16_t code, std::uint16_t argument, const Words15& data = {});
// "00 AA 00 05 ..." for failure messages.
std::string hex(const Bytes& bytes);

class PtyClient {
  public:
    explicit PtyClient(const std::string& devicePath);
    virtual ~PtyClient();
    PtyClient(const PtyClient&) = delete;
    PtyClient& operator=(const PtyClient&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Sets the speed of this side of the pty, as a program opening a serial port does; a pty
    // keeps it, and the paced simulator answers only at its own rate.
    void setSpeed(long baud);
    void send(const Bytes& bytes);
    // Reads until `count` bytes came or `timeout` passed; returns what came.
    Bytes read(std::size_t count, std::chrono::milliseconds timeout);
    // Reads whatever arrives during `duration`.
    Bytes readFor(std::chrono::milliseconds duration);
    // Sends a command frame and reads `answerBytes` bytes back.
    Bytes exchange(std::uint16_t code, std::uint16_t argument, const Words15& data = {},
                   std::size_t answerBytes = 36, std::chrono::milliseconds timeout = 2000ms);
    // True when the other side closed the line (read reports hang-up or an error).
    bool lineClosed(std::chrono::milliseconds timeout);

  protected:
    PtyClient() = default;
    int fd_ = -1;
};

// The PC side of a network line: a TCP connection to 127.0.0.1, with the calls of PtyClient on
// the raw bytes of the connection (telnet included, when the simulator speaks it).
class TcpClient : public PtyClient {
  public:
    explicit TcpClient(std::uint16_t port);
};

} // namespace kvorsim::test
