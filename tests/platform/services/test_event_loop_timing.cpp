// SPDX-License-Identifier: GPL-3.0-or-later
// The clock, the plain wait and the event processing: bounded waits that never spin. The
// margins are wide on purpose; exact figures belong to the benchmarks.
#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include "cpu_time.h"
#include "platform/services/event_loop.h"
#include "platform/services/timing.h"

namespace {

TEST(Timing, Timer_NeverGoesBack) {
    double previous = Timer();
    for (int i = 0; i < 100000; ++i) {
        const double now = Timer();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(Timing, Delay_WaitsAtLeastTheTimeAsked) {
    for (double asked : {0.05, 0.2}) {
        const double start = Timer();
        Delay(asked);
        const double took = Timer() - start;
        EXPECT_GE(took, asked);
        EXPECT_LT(took, asked + 0.5);
    }
}

TEST(EventLoop, ProcessSystemEvents_ReturnsSoonWhenIdle) {
    const double start = Timer();
    for (int i = 0; i < 100; ++i)
        ProcessSystemEvents();
    EXPECT_LT(Timer() - start, 2.0);
}

TEST(EventLoop, RunUserInterface_SleepsWhileIdle_AndEndsOnQuit) {
    ProcessSystemEvents(); // leaves the wake-up timer armed, as a long operation would
    QTimer::singleShot(1000, [] { QuitUserInterface(7); });
    const double cpuBefore = processCpuSeconds();
    const double start = Timer();
    EXPECT_EQ(RunUserInterface(), 7);
    EXPECT_GE(Timer() - start, 0.9);
    EXPECT_LT(processCpuSeconds() - cpuBefore, 0.05);
}

// The waits for an answer sleep until an event or their time-out: an event ends the sleep at
// once, and with none the sleep lasts the time asked without polling wake-ups in between (one
// every few milliseconds would make dozens of passes here).
TEST(EventLoop, ProcessSystemEventsFor_EndsWithAnEvent_OrSleepsThroughItsTime) {
    bool posted = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&posted] { posted = true; }, Qt::QueuedConnection);
    double start = Timer();
    EXPECT_EQ(ProcessSystemEventsFor(5.0), 0);
    EXPECT_TRUE(posted);
    EXPECT_LT(Timer() - start, 4.0);

    ProcessSystemEvents(); // leaves the polling wake-up armed; the sleep must not use it
    start = Timer();
    int passes = 0;
    while (Timer() - start < 0.2) {
        ProcessSystemEventsFor(0.2 - (Timer() - start));
        ++passes;
    }
    EXPECT_LE(passes, 5);

    start = Timer();
    ProcessSystemEventsFor(0);
    EXPECT_LT(Timer() - start, 0.5) << "0 only dispatches what is pending";
}

} // namespace
