// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual controller on a pseudo-terminal: the program under test opens devicePath() as its
// serial port, and a background thread answers through the protocol engine with paced bytes.
// Every public method is thread-safe. Typical use in a test:
//     kvorsim::PtySimulator sim(options);
//     sim.start();
//     open(sim.devicePath()) ... ;
//     sim.waitForFrames(1, 2s);
//     sim.engine([](kvorsim::Engine& e) { return e.xflashWord(0x1200); });
#pragma once

#include <optional>
#include <string>

#include "line_simulator.h"

namespace kvorsim {

class PtySimulator final : public LineSimulator {
  public:
    explicit PtySimulator(Options options = {});
    ~PtySimulator() override;

    // A stable name for the line, like a /dev/serial/by-id link: from now (or from start())
    // and after each replug() a symbolic link at `path` names the pty of the moment; it goes
    // when the line goes. False when the link cannot be made.
    bool setStableLink(std::string path);

    // Path of the pty's device side, e.g. /dev/pts/7; empty before start().
    std::string devicePath() const;
    std::string portName() const override { return devicePath(); }

  private:
    bool openLine(std::string& error) override;
    // Closes the pty as if the cable were pulled; the device path goes away.
    void closeLine() override;
    void watch(std::vector<pollfd>& fds) override;
    void service(std::span<const pollfd> fds) override;
    bool readyToSend() const override { return masterFd_ >= 0 && !dropDeadline_; }
    long sendToPc(std::span<const std::uint8_t> bytes) override;
    void dropWhenSent() override;
    std::optional<PacedOutput::Clock::time_point> nextLineDeadline() const override;
    // The speed the program set the pty to (the pty keeps it, though it sends at any speed).
    std::optional<long> pcBaud() const override;

    void readFromPc();
    void closeDroppedLineWhenDrained();

    std::string devicePath_;
    std::string stableLink_;
    // Owned by the serving thread once it runs.
    int masterFd_ = -1;
    int slaveFd_ = -1;
    // Set when the drop fault ended the line: it closes once the PC has read the last answer.
    std::optional<PacedOutput::Clock::time_point> dropDeadline_;
};

} // namespace kvorsim
