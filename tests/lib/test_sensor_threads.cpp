// SPDX-License-Identifier: GPL-3.0-or-later
// Each Sensor's exchanges run on a thread of its own: a run's frames are handed out while RUN
// runs, ending the run early leaves the line idle (no request after the stop), and sensors on
// different threads work at once.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <kvor/sensor.h>

#include "controller.h"

namespace {

constexpr unsigned CMD_MEASURE = 8;
// Far longer than the test's time-out: a run that handed its frames out only at its end would
// never get to the first one.
constexpr double LONG_RUN_S = 3600;

std::size_t measureRequests(const std::vector<unsigned>& commands) {
    std::size_t n = 0;
    for (unsigned code : commands)
        n += code == CMD_MEASURE ? 1 : 0;
    return n;
}

// The frames come while the run runs; once the caller ends it, the last request on the wire is
// the one whose answer the run waited for, no request follows, and the next call's exchanges
// are its own.
TEST(SensorThreads, FramesComeWhileRunRuns_AndCloseLeavesTheLineIdle) {
    Controller controller(51);
    kvor::Sensor sensor(controller.path());
    controller.sim->clearReceived();
    kvor::Frames frames = sensor.framesFor(LONG_RUN_S);
    kvor::Frame frame;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(frames.next(frame));
    EXPECT_LT(frame.time_s, LONG_RUN_S);
    EXPECT_THROW(sensor.identify(), kvor::UsageError) << "the line is RUN's while it runs";

    frames.close();
    const std::vector<unsigned> atClose = controller.commands();
    ASSERT_FALSE(atClose.empty());
    EXPECT_EQ(atClose.back(), CMD_MEASURE);
    EXPECT_FALSE(frames.next(frame));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(controller.commands(), atClose) << "no request after the stop";

    EXPECT_TRUE(sensor.identify().served);
    EXPECT_EQ(measureRequests(controller.commands()), measureRequests(atClose))
        << "identify sends no measurement request";
}

// stop() from another thread ends the run in progress at its next safe point.
TEST(SensorThreads, StopFromAnotherThreadEndsTheRun) {
    Controller controller(52);
    kvor::Sensor sensor(controller.path());
    int taken = 0;
    std::thread stopper;
    sensor.runFor(LONG_RUN_S, [&](const kvor::Frame&) {
        if (++taken == 2)
            stopper = std::thread([&sensor] { sensor.stop(); });
    });
    stopper.join();
    EXPECT_GE(taken, 2);
    EXPECT_TRUE(sensor.identify().served);
}

// A Sensor destroyed while its frames are being taken ends the run; the Frames then give none.
TEST(SensorThreads, SensorGoneEndsItsRun) {
    Controller controller(53);
    auto sensor = std::make_unique<kvor::Sensor>(controller.path());
    kvor::Frames frames = sensor->framesFor(LONG_RUN_S);
    kvor::Frame frame;
    ASSERT_TRUE(frames.next(frame));
    sensor.reset();
    EXPECT_FALSE(frames.next(frame));
    // The port is free again: another sensor opens it.
    kvor::Sensor again(controller.path());
    EXPECT_TRUE(again.identify().served);
}

// Two sensors, each used on a thread of its own at the same time, each with its own
// controller's frames and parameters.
TEST(SensorThreads, TwoSensorsOnTwoThreadsAtOnce) {
    Controller a(61, 1111);
    Controller b(62, 2222);
    auto work = [](const Controller& controller, std::uint16_t teach) {
        kvor::Sensor sensor(controller.path());
        for (int round = 0; round < 3; ++round) {
            std::vector<kvor::Frame> frames;
            sensor.run(10, [&](const kvor::Frame& f) { frames.push_back(f); });
            EXPECT_EQ(frames.size(), 10u);
            EXPECT_EQ(sensor.readParameters(kvor::Memory::Ram).word(1, kvorsim::PX_TEACH_VALUE),
                      teach);
        }
    };
    std::thread first(work, std::cref(a), 1111);
    std::thread second(work, std::cref(b), 2222);
    first.join();
    second.join();
}

} // namespace
