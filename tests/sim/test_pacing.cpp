// SPDX-License-Identifier: GPL-3.0-or-later
// Line timing of the simulator: paced output takes the time of a real RS-232 line, 10 bit
// times a byte. The lower bound is exact; the upper one allows for a loaded machine.
#include "sim_fixture.h"

namespace kvorsim::test {
namespace {

using Clock = std::chrono::steady_clock;

struct Case {
    int baudIndex;
    int baud;
    int frames;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.baud << " baud, " << c.frames << " frames";
}

// Sends `frames` echo frames at once and returns the time until the last answer byte came.
std::chrono::duration<double> echoBurst(PtyClient& pc, int frames) {
    Bytes requests;
    for (int i = 0; i < frames; ++i) {
        const Bytes frame = commandFrame(5, static_cast<std::uint16_t>(i));
        requests.insert(requests.end(), frame.begin(), frame.end());
    }
    const auto start = Clock::now();
    pc.send(requests);
    const Bytes answers = pc.read(requests.size(), 10s);
    const auto end = Clock::now();
    EXPECT_EQ(answers.size(), requests.size());
    return end - start;
}

double lineSeconds(int frames, int baud) {
    return frames * 36 * 10.0 / baud;
}

class Pacing : public SimOnPty, public testing::WithParamInterface<Case> {};

// The answers never come faster than the line allows; how close to the line time they come on
// a busy machine is a figure of bench/, not a test.
TEST_P(Pacing, BurstOfAnswersTakesAtLeastTheLineTime) {
    const Case c = GetParam();
    Options options;
    options.baudIndex = c.baudIndex;
    startSim(options);
    const double expected = lineSeconds(c.frames, c.baud);
    const double took = echoBurst(*pc, c.frames).count();
    EXPECT_GE(took, expected * 0.98) << "expected " << expected << " s";
}

// About a third of a second of line time each, long enough to average out wake-up jitter.
INSTANTIATE_TEST_SUITE_P(Sim, Pacing, testing::Values(Case{0, 9600, 10}, Case{4, 115200, 100}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return "Baud" + std::to_string(info.param.baud);
                         });

TEST_F(SimOnPty, BaudRateChange_LaterAnswersGoAtTheNewRate) {
    Options options;
    options.baudIndex = 4;
    startSim(options);
    ASSERT_EQ(pc->exchange(190, 0).size(), 36u);
    const double took = echoBurst(*pc, 5).count();
    EXPECT_GE(took, lineSeconds(5, 9600) * 0.98);
}

TEST_F(SimOnPty, PacingOff_SendsFasterThanTheLine) {
    Options options = unpaced();
    options.baudIndex = 0;
    startSim(options);
    EXPECT_LT(echoBurst(*pc, 20).count(), lineSeconds(20, 9600) / 2);
}

} // namespace
} // namespace kvorsim::test
