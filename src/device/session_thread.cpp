// SPDX-License-Identifier: GPL-3.0-or-later
// The session's thread: a queue of jobs behind one lock, served in order. `running_` counts the
// jobs under way, nested ones included, so idle() is true only when the thread has nothing to do.
#include "device/session_thread.h"

#include <algorithm>
#include <memory>

#include "device/device_session.h"

namespace {

// The session thread the calling thread serves, for runPostedJobs.
thread_local SessionThread* served = nullptr;

} // namespace

SessionThread::SessionThread(unsigned short port) : port_(port) {
    thread_ = std::make_unique<PortThread>([this] { serve(); });
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return started_; });
}

SessionThread::~SessionThread() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        ending_ = true;
        queued_.clear();
    }
    changed_.notify_all();
    // The thread says under the lock that it is done with this object, which orders its last
    // touch before the object goes also for a checker that cannot see into the join.
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return exited_; });
    }
    thread_->join();
}

void SessionThread::post(Job job) {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        if (ending_)
            return;
        queued_.push_back(std::move(job));
    }
    changed_.notify_all();
}

bool SessionThread::idle() const {
    const std::lock_guard<std::mutex> hold(lock_);
    return queued_.empty() && running_ == 0;
}

void SessionThread::waitUntilIdle() const {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return queued_.empty() && running_ == 0; });
}

void SessionThread::runPostedJobs() {
    SessionThread* thread = served;
    if (thread == nullptr)
        return;
    Job job;
    while (thread->takeNext(job)) {
        job();
        thread->finished();
    }
}

bool SessionThread::takeNext(Job& job) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (queued_.empty())
        return false;
    job = std::move(queued_.front());
    queued_.pop_front();
    ++running_;
    return true;
}

void SessionThread::finished() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        --running_;
    }
    changed_.notify_all();
}

void SessionThread::serve() {
    serveJobs();
    const std::lock_guard<std::mutex> hold(lock_);
    exited_ = true;
    changed_.notify_all();
}

void SessionThread::serveJobs() {
    auto session = std::make_unique<DeviceSession>(port_);
    const SessionInUse use(*session);
    served = this;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        session_ = session.get();
        started_ = true;
    }
    changed_.notify_all();
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> hold(lock_);
            changed_.wait(hold, [this] { return ending_ || !queued_.empty(); });
            if (ending_)
                break;
            job = std::move(queued_.front());
            queued_.pop_front();
            ++running_;
        }
        job();
        finished();
    }
    served = nullptr;
}

void JobServingLineWaiter::waitForLine(unsigned short port, int count, double maxSeconds) {
    // The jobs run after the wait, not before it: a wait often follows a request at once, and
    // a press whose exchange starts by flushing the output would drop a request the line has
    // not carried yet. A brief look follows a write at once and takes no jobs, so that a
    // press's commit, handed over together with its mouse-down, does not run inside the
    // mouse-down's own exchange.
    if (cancelled())
        return;
    blocking_.waitForLine(port, count, std::min(maxSeconds, JOB_LOOK_SECONDS));
    if (maxSeconds > BRIEF_LOOK_SECONDS && !cancelled())
        SessionThread::runPostedJobs();
}
