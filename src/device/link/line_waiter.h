// SPDX-License-Identifier: GPL-3.0-or-later
// How a session waits for its line. Every wait of this layer (an answer, a data block, the
// firmware text, the pause between X-FLASH steps, RUN's next frame) goes through the waiter of
// the session in use: "wait for the line or the time-out", never "process events and poll".
// The receive callback runs inside the wait, on the waiting thread.
#pragma once

#include <atomic>

// A short look at the line after a write or a change of the receive path: what is due is
// served, and a waiter that processes events dispatches what is pending, waiting a few
// milliseconds at most.
inline constexpr double BRIEF_LOOK_SECONDS = 0.002;

class LineWaiter {
  public:
    virtual ~LineWaiter() = default;
    // Waits until `count` bytes are queued on `port` or its receive callback has run, the line
    // fails, the wait is cancelled or `maxSeconds` have passed (0: only what is due now). It may
    // end earlier than that; every caller looks at its answer, its flags and the clock again.
    virtual void waitForLine(unsigned short port, int count, double maxSeconds) = 0;
    // True when the session's waits are to end at once (the front-end is closing): an
    // operation ends as stopped, not as a time-out.
    virtual bool cancelled() = 0;
};

// The waiter every session starts with: it blocks on the port (ComWaitForInput) and processes
// no events, so a session may live on any thread, even one without an event dispatcher. It
// waits in slices of at most 50 ms and serves the user's interrupt between them
// (ServeInterruptRequest), so that a front-end's Ctrl-C handler runs within that time.
class BlockingLineWaiter final : public LineWaiter {
  public:
    void waitForLine(unsigned short port, int count, double maxSeconds) override;
    bool cancelled() override { return cancel_.load(); }
    // Ends the session's waits from any thread, for good.
    void cancel() { cancel_.store(true); }

  private:
    std::atomic<bool> cancel_{false};
};

// The waiter of the session in use.
LineWaiter& lineWaiter();
// Waits through the waiter of the session in use.
void waitForLine(unsigned short port, int count, double maxSeconds);
// Whether the waits of the session in use are cancelled.
bool waitsCancelled();
