// SPDX-License-Identifier: GPL-3.0-or-later
// What every line front of the virtual controller shares: the engine under a lock, a serving
// thread that waits on the line and a wake-up pipe, the paced transmit queue, the log of what
// the PC sent, and the thread-safe access for tests. A front (PtySimulator, TcpSimulator) adds
// the line itself through the hooks below. Every public method is thread-safe.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>

#include "engine.h"
#include "paced_input.h"
#include "paced_output.h"
#include "usb_adapter.h"

namespace kvorsim {

class LineSimulator {
  public:
    virtual ~LineSimulator();
    LineSimulator(const LineSimulator&) = delete;
    LineSimulator& operator=(const LineSimulator&) = delete;

    // Opens the line and starts serving; false (see errorText()) when the line cannot be made.
    bool start();
    // Stops serving and closes the line. Safe to call more than once.
    void stop();
    std::string errorText() const;
    // How the program's port map names this line: a device path or a network address.
    virtual std::string portName() const = 0;

    // False once the line was unplugged, dropped by the drop fault or stopped (and, on a
    // network front, while no client is connected).
    bool lineOpen() const { return lineOpen_; }
    // Closes the line as if the cable were pulled.
    void unplug();
    // Opens the line again after unplug(), as a cable plugged back in (a pty front makes a new
    // pty); false (see errorText()) when it cannot. Returns at once when the line is open.
    bool replug();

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

  protected:
    explicit LineSimulator(Options options);

    // The line's own part. openLine runs in start() and releaseLine in stop(), with the lock
    // held; the others run on the serving thread, closeLine with the lock held.
    virtual bool openLine(std::string& error) = 0;
    // The line goes, as a pulled cable: unplug() and the drop fault.
    virtual void closeLine() = 0;
    // Everything goes: the line and whatever the front holds besides.
    virtual void releaseLine() { closeLine(); }
    // Descriptors to wait on besides the wake-up pipe.
    virtual void watch(std::vector<pollfd>& fds) = 0;
    // After each wait, with the descriptors watch() added and what happened to them.
    virtual void service(std::span<const pollfd> fds) = 0;
    // True when due bytes may be sent now.
    virtual bool readyToSend() const = 0;
    // Sends the PC what it can take of `bytes` now: the count taken, or -1 when it takes
    // nothing (set outputBlocked_ when it will take more later).
    virtual long sendToPc(std::span<const std::uint8_t> bytes) = 0;
    // The drop fault's last answer is sent: close the line once the PC has it.
    virtual void dropWhenSent() = 0;
    // A time when the front needs to look at its line again, if any.
    virtual std::optional<PacedOutput::Clock::time_point> nextLineDeadline() const { return {}; }
    // The baud rate the PC set its side of the line to, where the front can tell; runs on the
    // serving thread.
    virtual std::optional<long> pcBaud() const { return std::nullopt; }

    // For the fronts: bytes that came from the PC, the end of the line, the wake-up.
    void takeFromPc(std::span<const std::uint8_t> bytes);
    // Call with the lock held when the line went: wakes unplug(), drops what was queued.
    void lineClosed();
    void wake();

    mutable std::mutex mutex_;
    std::atomic<bool> lineOpen_{false};
    // The PC takes no more bytes for now; wait until its side can be written again.
    bool outputBlocked_ = false;
    std::string error_;

  private:
    void serve();
    // With the lock held: bytes from the PC reach the engine at `at`, its answers are queued.
    void deliver(std::span<const std::uint8_t> bytes, std::optional<long> pcBaud,
                 PacedOutput::Clock::time_point at);
    // With the lock held: queues a reply, as junk when the PC listens at another speed.
    void queueReply(Reply reply, std::optional<long> pcBaud, PacedOutput::Clock::time_point at);
    void writeDueBytes();
    // writeDueBytes through the USB adapter: due bytes wait there until it releases them.
    void writeThroughAdapter();

    mutable std::condition_variable framesArrived_;
    std::condition_variable lineClosed_;
    Engine engine_;
    std::vector<std::uint8_t> receivedBytes_;
    std::vector<std::chrono::steady_clock::time_point> frameTimes_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> unplugRequested_{false};
    std::atomic<bool> replugRequested_{false};
    bool replugFailed_ = false;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    PacedOutput output_;
    PacedInput input_;
    UsbAdapter adapter_;
};

} // namespace kvorsim
