// SPDX-License-Identifier: GPL-3.0-or-later
// A sensor session on a thread of its own (a PortThread). The thread creates the session, puts it
// in use and runs the jobs posted to it one after the other, in the order they were posted; the
// session's port is opened, used and closed on that thread, and the session is destroyed there. A
// long job lets the jobs posted meanwhile run at its safe points (runPostedJobs), as RUN does
// between two exchanges, so a command pressed during RUN talks to the sensor between two of RUN's
// exchanges instead of waiting for RUN to end.
//
// post, idle and waitUntilIdle may be called from any thread; runPostedJobs only from a job.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "device/link/line_waiter.h"
#include "platform/services/port_thread.h"

class DeviceSession;

class SessionThread {
  public:
    using Job = std::function<void()>;

    // Starts the thread with a session for COM `port` in use on it.
    explicit SessionThread(unsigned short port = 0);
    // Drops the jobs not begun, lets the running one end and ends the thread, which destroys
    // the session (closing its port). A front-end that must not wait for a long job ends it
    // first (the session's cancel).
    ~SessionThread();
    SessionThread(const SessionThread&) = delete;
    SessionThread& operator=(const SessionThread&) = delete;

    // Queues `job` to run on the session's thread with the session in use; returns at once.
    void post(Job job);
    // True when no job is queued and none runs.
    bool idle() const;
    // Blocks until idle; for a caller that has no events of its own to keep going meanwhile.
    void waitUntilIdle() const;
    // The session; touched only by jobs (on the session's thread), or while idle.
    DeviceSession& session() { return *session_; }

    // Called by a job on a session thread: runs the jobs posted since, in order, before the job
    // goes on. Does nothing on any other thread.
    static void runPostedJobs();

  private:
    void serve();
    void serveJobs();
    bool takeNext(Job& job);
    void finished();

    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::deque<Job> queued_;
    int running_ = 0;
    bool ending_ = false;
    bool started_ = false;
    bool exited_ = false;
    DeviceSession* session_ = nullptr;
    unsigned short port_;
    std::unique_ptr<PortThread> thread_;
};

// The waiter of a session whose front-end hands it work while one of its long jobs runs (the
// window, whose presses arrive during RUN, X-FLASH or a recording): each wait blocks on the line
// for at most JOB_LOOK_SECONDS, then, but for a brief look, runs the jobs posted meanwhile
// (runPostedJobs), so that a press reaches the running job within that time. Cancelled, every
// wait ends at once.
class JobServingLineWaiter final : public LineWaiter {
  public:
    static constexpr double JOB_LOOK_SECONDS = 0.02;

    void waitForLine(unsigned short port, int count, double maxSeconds) override;
    bool cancelled() override {
        return blocking_.cancelled() || (cancelledWhen_ && cancelledWhen_());
    }
    // Ends the session's waits from any thread, for good.
    void cancel() { blocking_.cancel(); }
    // The waits end as cancelled also while `condition` holds (the front-end is closing); set
    // before the session's thread waits, called there.
    void cancelWhen(std::function<bool()> condition) { cancelledWhen_ = std::move(condition); }

  private:
    BlockingLineWaiter blocking_;
    std::function<bool()> cancelledWhen_;
};
