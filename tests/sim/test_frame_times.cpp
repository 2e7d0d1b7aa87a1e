// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator stamps every command frame with the time it came off the line, so that tests
// can check when the program sent its requests.
#include <thread>

#include "sim_fixture.h"

namespace kvorsim::test {
namespace {

using Clock = std::chrono::steady_clock;

class SimFrameTimes : public SimOnPty {
  protected:
    void SetUp() override { startSim(unpaced()); }
};

TEST_F(SimFrameTimes, EachFrameIsStampedWhenItArrives_AndClearedWithTheFrames) {
    const auto beforeFirst = Clock::now();
    ASSERT_EQ(pc->exchange(5, 0).size(), 36u);
    const auto afterFirst = Clock::now();
    std::this_thread::sleep_for(300ms);
    const auto beforeSecond = Clock::now();
    ASSERT_EQ(pc->exchange(5, 0).size(), 36u);
    const auto afterSecond = Clock::now();

    const auto times = sim->receivedFrameTimes();
    ASSERT_EQ(times.size(), 2u);
    ASSERT_EQ(sim->receivedFrames().size(), 2u);
    EXPECT_GE(times[0], beforeFirst);
    EXPECT_LE(times[0], afterFirst);
    EXPECT_GE(times[1], beforeSecond);
    EXPECT_LE(times[1], afterSecond);

    sim->clearReceived();
    EXPECT_TRUE(sim->receivedFrameTimes().empty());
}

} // namespace
} // namespace kvorsim::test
