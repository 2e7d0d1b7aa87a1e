// SPDX-License-Identifier: GPL-3.0-or-later
// The line monitor's recorder: while started it sees every byte the serial services move
// (platform ComTap) and the time-outs the device layer reports, and keeps them as entries in
// a bounded ring. Stopped, it is not installed anywhere and costs nothing. The line's thread adds
// entries while the window's thread reads them: a reader holds the monitor (hold()) while it
// looks at the ring.
#pragma once

#include <mutex>

#include "device/monitor/line_ring.h"
#include "platform/services/rs232.h"

class LineMonitor final : public ComTap {
  public:
    explicit LineMonitor(std::size_t capacity = LineRing::DEFAULT_CAPACITY);
    ~LineMonitor() override;
    LineMonitor(const LineMonitor&) = delete;
    LineMonitor& operator=(const LineMonitor&) = delete;

    // Starts taking entries; the clock starts with the first start after a clear.
    void start();
    void stop();
    bool started() const { return started_; }
    // Drops every entry and restarts the clock.
    void clear();

    // No answer to `command` came in time on `port`.
    void noteTimeout(unsigned short port, int command);

    // The ring; read it only while holding the monitor when a line on another thread may be
    // adding to it.
    const LineRing& entries() const { return ring_; }
    [[nodiscard]] std::unique_lock<std::mutex> hold() const {
        return std::unique_lock<std::mutex>(mutex_);
    }

    void comOpened(int port, const char* device) override;
    void comClosed(int port, bool lost) override;
    void comWritten(int port, const char* bytes, int count) override;
    void comRead(int port, const char* bytes, int count) override;
    void comInputFlushed(int port, const char* bytes, int count, int total) override;

  private:
    LineEntry& take(LineEntryKind kind, int port);
    void keepBytes(LineEntry& entry, const char* bytes, int count, int total);

    mutable std::mutex mutex_;
    LineRing ring_;
    bool started_ = false;
    bool clockRunning_ = false;
    double origin_ = 0;
    // The code of the last command frame sent, which names the raw answers read after it.
    int lastCommand_ = -1;
};
