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

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine.h"
#include "paced_output.h"

namespace kvorsim {

class PtySimulator {
  public:
    explicit PtySimulator(Options options = {});
    ~PtySimulator();
    PtySimulator(const PtySimulator&) = delete;
    PtySimulator& operator=(const PtySimulator&) = delete;

    // Creates the pty and starts serving; false (see errorText()) when the pty cannot be made.
    bool start();
    // Stops serving and closes the pty. Safe to call more than once.
    void stop();
    std::string errorText() const;

    // Path of the pty's device side, e.g. /dev/pts/7; empty before start().
    std::string devicePath() const;
    // False once the line was unplugged, dropped by the drop fault or stopped.
    bool lineOpen() const { return lineOpen_; }
    // Closes the pty as if the cable were pulled; the device path goes away.
    void unplug();

    // Command frames received from the PC so far, in order, exactly as on the wire.
    std::vector<CommandFrame> receivedFrames() const;
    // When each of receivedFrames() was taken from the line, index for index.
    std::vector<std::chrono::steady_clock::time_point> receivedFrameTimes() const;
    // Every byte received from the PC, junk included.
    std::vector<std::uint8_t> receivedBytes() const;
    void clearReceived();
    // Waits until at least `count` frames were received; false on time-out.
    bool waitForFrames(std::size_t count, std::chrono::milliseconds timeout) const;

    Options options() const;
    void setOptions(const Options& options);
    void setFault(const FaultSettings& fault);

    // Runs `access` on the engine under the simulator's lock, e.g. to read X-FLASH or to set a
    // parameter block; returns what `access` returns.
    template <typename Access> auto engine(Access&& access) {
        std::lock_guard lock(mutex_);
        return access(engine_);
    }

  private:
    void serve();
    void readFromPc();
    void writeDueBytes();
    void closeLine();
    void closeDroppedLineWhenDrained();
    void wake();

    mutable std::mutex mutex_;
    mutable std::condition_variable framesArrived_;
    std::condition_variable lineClosed_;
    Engine engine_;
    std::vector<std::uint8_t> receivedBytes_;
    std::vector<std::chrono::steady_clock::time_point> frameTimes_;
    std::string devicePath_;
    std::string error_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> unplugRequested_{false};
    std::atomic<bool> lineOpen_{false};
    // Owned by the serving thread once it runs.
    int masterFd_ = -1;
    int slaveFd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    bool outputBlocked_ = false;
    // Set when the drop fault ended the line: it closes once the PC has read the last answer.
    std::optional<std::chrono::steady_clock::time_point> dropDeadline_;
    PacedOutput output_;
};

} // namespace kvorsim
