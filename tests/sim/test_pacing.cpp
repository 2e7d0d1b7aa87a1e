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
    pc->setSpeed(9600);
    const double took = echoBurst(*pc, 5).count();
    EXPECT_GE(took, lineSeconds(5, 9600) * 0.98);
}

TEST_F(SimOnPty, PacingOff_SendsFasterThanTheLine) {
    Options options = unpaced();
    options.baudIndex = 0;
    startSim(options);
    EXPECT_LT(echoBurst(*pc, 20).count(), lineSeconds(20, 9600) / 2);
}

// On a line paced both ways the controller takes a request only once its 36 bytes have crossed
// the line, then answers in the answer's own line time: a whole exchange takes 72 byte times.
TEST_F(SimOnPty, DuplexPacing_RequestIsTakenAfterItsLineTime) {
    Options options;
    options.baudIndex = 0;
    options.paceRequests = true;
    startSim(options);
    const auto sent = Clock::now();
    const Bytes answer = pc->exchange(5, 7);
    const auto answered = Clock::now();
    ASSERT_EQ(answer.size(), 36u);
    const auto times = sim->receivedFrameTimes();
    ASSERT_EQ(times.size(), 1u);
    const double takenAfter = std::chrono::duration<double>(times[0] - sent).count();
    EXPECT_GE(takenAfter, lineSeconds(1, 9600) * 0.98);
    EXPECT_GE(std::chrono::duration<double>(answered - sent).count(), lineSeconds(2, 9600) * 0.98);
}

// Requests written back to back queue on the line: the fifth is taken no sooner than five
// request times after the first was written.
TEST_F(SimOnPty, DuplexPacing_RequestsQueueOnTheLine) {
    Options options;
    options.baudIndex = 1;
    options.paceRequests = true;
    startSim(options);
    const auto sent = Clock::now();
    const double took = echoBurst(*pc, 5).count();
    const auto times = sim->receivedFrameTimes();
    ASSERT_EQ(times.size(), 5u);
    EXPECT_GE(std::chrono::duration<double>(times[4] - sent).count(), lineSeconds(5, 19200) * 0.98);
    EXPECT_GE(took, lineSeconds(6, 19200) * 0.98);
}

struct SpeedCase {
    int simBaudIndex;
    long pcBaud;
    bool pace;
    bool answered; // the echo comes back as it was sent
};

std::ostream& operator<<(std::ostream& out, const SpeedCase& c) {
    return out << "controller " << kvor::baudForIndex(c.simBaudIndex) << ", PC " << c.pcBaud
               << (c.pace ? ", paced" : ", unpaced");
}

class LineSpeed : public SimOnPty, public testing::WithParamInterface<SpeedCase> {};

// A paced controller answers only a PC whose side of the line is set to its rate; at another
// rate the PC reads junk, as on a real line. Unpaced, any speed is answered.
TEST_P(LineSpeed, EchoComesBackOnlyAtTheControllersRate) {
    const SpeedCase c = GetParam();
    Options options = c.pace ? Options{} : unpaced();
    options.baudIndex = c.simBaudIndex;
    startSim(options);
    pc->setSpeed(c.pcBaud);
    const Bytes request = commandFrame(5, 0x1234, {0xBEEF});
    pc->send(request);
    const Bytes answer = pc->readFor(300ms);
    Bytes expected = request;
    expected[1] = 0xAA;
    if (c.answered)
        EXPECT_EQ(answer, expected) << hex(answer);
    else
        EXPECT_NE(answer, expected) << hex(answer);
    // The controller took the request either way; only the way back is garbled.
    EXPECT_EQ(sim->receivedFrames().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Sim, LineSpeed,
                         testing::Values(SpeedCase{4, 115200, true, true},
                                         SpeedCase{4, 19200, true, false},
                                         SpeedCase{1, 115200, true, false},
                                         SpeedCase{1, 9600, true, false},
                                         SpeedCase{1, 9600, false, true}));

// A USB adapter with a latency timer holds a short answer for the whole latency, then hands it
// over in one piece; a 128-byte block passes in packets of 62 bytes without waiting.
TEST_F(SimOnPty, AdapterLatency_HoldsAShortAnswerForTheLatency) {
    Options options;
    options.baudIndex = 4;
    options.adapterLatencyMs = 150;
    startSim(options);
    pc->send(commandFrame(5, 0));
    EXPECT_TRUE(pc->read(1, 100ms).empty()) << "the answer came before the latency passed";
    EXPECT_EQ(pc->read(36, 2s).size(), 36u);
}

TEST_F(SimOnPty, AdapterLatency_FullPacketsPassAtOnce) {
    Options options;
    options.baudIndex = 4;
    options.adapterLatencyMs = 255;
    startSim(options);
    pc->send(commandFrame(9, 0, {1}));
    // Two packets of 62 bytes leave as soon as they are full; the last 4 bytes wait.
    EXPECT_EQ(pc->read(124, 200ms).size(), 124u);
    EXPECT_EQ(pc->read(4, 2s).size(), 4u);
}

} // namespace
} // namespace kvorsim::test
