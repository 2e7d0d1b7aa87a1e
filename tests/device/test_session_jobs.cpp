// SPDX-License-Identifier: GPL-3.0-or-later
// A session on a thread of its own: jobs run there, in order, with that session in use; jobs
// posted during a long job run at its safe points; the end drops what has not begun.
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "device/device_session.h"
#include "device/session_thread.h"

namespace {

// What the jobs did, in the order they did it, from whichever thread.
class Journal {
  public:
    void add(std::string entry) {
        const std::lock_guard<std::mutex> hold(lock_);
        entries_.push_back(std::move(entry));
    }
    std::vector<std::string> entries() const {
        const std::lock_guard<std::mutex> hold(lock_);
        return entries_;
    }

  private:
    mutable std::mutex lock_;
    std::vector<std::string> entries_;
};

TEST(SessionJobs, Jobs_RunOnTheSessionsThreadInOrder_WithItsSessionInUse) {
    SessionThread first(3), second(4);
    Journal journal;
    std::thread::id ranOn;
    for (int i = 0; i < 20; ++i) {
        first.post([&journal, i] {
            journal.add(std::to_string(i) + ":" + std::to_string(sensorLink().port));
        });
    }
    second.post([&] { journal.add("second:" + std::to_string(sensorLink().port)); });
    first.post([&] { ranOn = std::this_thread::get_id(); });
    first.waitUntilIdle();
    second.waitUntilIdle();
    EXPECT_NE(ranOn, std::this_thread::get_id());
    std::vector<std::string> firstEntries;
    for (const std::string& e : journal.entries()) {
        if (e.rfind("second", 0) == 0)
            EXPECT_EQ(e, "second:4");
        else
            firstEntries.push_back(e);
    }
    ASSERT_EQ(firstEntries.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(firstEntries[i], std::to_string(i) + ":3");
    EXPECT_NE(sessionInUse(), &first.session()) << "the poster's thread keeps its own session";
}

// A long job (RUN) lets what was posted meanwhile run at its safe point, then goes on.
TEST(SessionJobs, JobsPostedDuringALongJob_RunAtItsSafePoint) {
    SessionThread session(3);
    Journal journal;
    std::promise<void> longJobBegan;
    std::promise<void> posted;
    session.post([&] {
        journal.add("long begins");
        longJobBegan.set_value();
        posted.get_future().wait();
        SessionThread::runPostedJobs();
        journal.add("long ends");
    });
    longJobBegan.get_future().wait();
    EXPECT_FALSE(session.idle());
    session.post([&] { journal.add("pressed during it"); });
    posted.set_value();
    session.waitUntilIdle();
    EXPECT_TRUE(session.idle());
    EXPECT_EQ(journal.entries(),
              (std::vector<std::string>{"long begins", "pressed during it", "long ends"}));
}

TEST(SessionJobs, SafePoint_OnAnotherThread_RunsNothing) {
    SessionThread session(3);
    std::promise<void> release;
    std::atomic<bool> ran{false};
    session.post([&] { release.get_future().wait(); });
    session.post([&] { ran = true; });
    SessionThread::runPostedJobs();
    EXPECT_FALSE(ran.load());
    release.set_value();
    session.waitUntilIdle();
    EXPECT_TRUE(ran.load());
}

TEST(SessionJobs, End_LetsTheRunningJobFinish_AndDropsTheJobsNotBegun) {
    Journal journal;
    {
        SessionThread session(3);
        std::promise<void> began;
        session.post([&] {
            began.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            journal.add("running job finished");
        });
        session.post([&] { journal.add("queued job ran"); });
        began.get_future().wait();
    }
    EXPECT_EQ(journal.entries(), std::vector<std::string>{"running job finished"});
}

} // namespace
