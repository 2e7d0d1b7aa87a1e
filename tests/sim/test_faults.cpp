// SPDX-License-Identifier: GPL-3.0-or-later
// Each line fault of the simulator, observed byte by byte from the PC side.
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "sim_fixture.h"

namespace kvorsim::test {
namespace {

// Runs the simulator on a pty with one fault set and compares what the PC side reads with the
// undisturbed answer. A table pairs each fault's settings with a story, a function that talks over
// the line; one parameterized test starts a fresh simulator for each row and runs its story. The
// plain fixture tests after it change the fault, unplug or replug while the simulator runs. These
// 15 words all differ, so a shifted or lost word shows in the echo.
constexpr Words15 DATA{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

Bytes echoAnswer() {
    return ordinaryAnswer(5, 0, DATA);
}

// Fills in the numbers for all kinds at once, so a table row names just the kind. The stories
// depend on them: 300 ms of delay, 5 garbage bytes, 20 bytes of a short frame, a drop after 2
// answers. With command left at -1 the fault also hits command 5, which most stories send.
FaultSettings fault(Fault kind, int command = -1, int occurrence = 0) {
    FaultSettings settings;
    settings.kind = kind;
    settings.command = command;
    settings.occurrence = occurrence;
    settings.lateMs = 300;
    settings.garbageBytes = 5;
    settings.shortBytes = 20;
    settings.dropAfter = 2;
    return settings;
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct Case {
    const char* name;
    FaultSettings settings;
    std::function<void(PtyClient& pc, PtySimulator& sim)> story;
};

// GoogleTest prints a failing parameter through this; without it the output would be a dump of the
// struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

// A block that should come gets 2000 ms; one that should be lost costs just 300 ms of waiting, and
// even a partial block then fails the size check.
void expectDataBlock(PtyClient& pc, std::uint16_t start, bool answered) {
    pc.send(commandFrame(9, start, {0}));
    const Bytes block = pc.read(128, answered ? 2000ms : 300ms);
    EXPECT_EQ(block.size(), answered ? 128u : 0u) << "block at " << start << ": " << hex(block);
}

FaultSettings dropKeepingLineOpen() {
    FaultSettings settings = fault(Fault::Drop);
    settings.dropClosesLine = false;
    return settings;
}

const Case CASES[] = {
    {"SilenceNeverAnswers", fault(Fault::Silence),
     [](PtyClient& pc, PtySimulator&) {
         pc.send(commandFrame(5, 0, DATA));
         EXPECT_EQ(hex(pc.readFor(300ms)), hex({}));
     }},
    {"LateAnswerComesAfterTheDelay", fault(Fault::Late),
     [](PtyClient& pc, PtySimulator&) {
         pc.send(commandFrame(5, 0, DATA));
         // The answer is due at 300 ms: this read gives up at 200 ms with nothing, and the next
         // one, waiting up to 1000 ms more, gets it whole.
         EXPECT_EQ(hex(pc.read(36, 200ms)), hex({})) << "too early";
         EXPECT_EQ(hex(pc.read(36, 1000ms)), hex(echoAnswer()));
     }},
    {"WrongCodeReplacesTheAnswerCode", fault(Fault::WrongCode),
     [](PtyClient& pc, PtySimulator&) {
         Bytes expected = echoAnswer();
         putWord(expected, 2, 20);
         EXPECT_EQ(hex(pc.exchange(5, 0, DATA)), hex(expected));
     }},
    {"GarbageComesBeforeTheAnswer", fault(Fault::Garbage),
     [](PtyClient& pc, PtySimulator&) {
         // 5 garbage bytes and the 36 of the answer make 41. The size is asserted next because the
         // iterators below would run past the end of a shorter read.
         const Bytes got = pc.exchange(5, 0, DATA, 41);
         ASSERT_EQ(got.size(), 41u) << hex(got);
         EXPECT_EQ(hex(Bytes(got.begin() + 5, got.end())), hex(echoAnswer()));
         for (int i = 0; i < 5; ++i)
             EXPECT_NE(got[static_cast<std::size_t>(i)], 0) << hex(got);
     }},
    {"ShortFrameIsTruncated", fault(Fault::Short),
     [](PtyClient& pc, PtySimulator&) {
         pc.send(commandFrame(5, 0, DATA));
         const Bytes whole = echoAnswer();
         const Bytes expected(whole.begin(), whole.begin() + 20);
         // Asks for the full 36 bytes, so that anything sent after the first 20 would show.
         EXPECT_EQ(hex(pc.read(36, 300ms)), hex(expected));
     }},
    {"DoubleSendsTheAnswerTwice", fault(Fault::Double),
     [](PtyClient& pc, PtySimulator&) {
         Bytes expected = echoAnswer();
         expected.insert(expected.end(), expected.begin(), expected.end());
         pc.send(commandFrame(5, 0, DATA));
         // Two answers are 72 bytes; asking for 73 keeps the read waiting until the timeout, so a
         // further byte would be caught.
         EXPECT_EQ(hex(pc.read(73, 300ms)), hex(expected));
     }},
    {"DropClosesTheLineAfterTwoAnswers", fault(Fault::Drop),
     [](PtyClient& pc, PtySimulator& sim) {
         EXPECT_EQ(hex(pc.exchange(5, 0, DATA)), hex(echoAnswer()));
         EXPECT_EQ(hex(pc.exchange(5, 0, DATA)), hex(echoAnswer()));
         EXPECT_TRUE(pc.lineClosed(1000ms));
         EXPECT_FALSE(sim.lineOpen());
     }},
    {"DropKeepOpenGoesMute", dropKeepingLineOpen(),
     [](PtyClient& pc, PtySimulator& sim) {
         EXPECT_EQ(hex(pc.exchange(5, 0, DATA)), hex(echoAnswer()));
         EXPECT_EQ(hex(pc.exchange(5, 0, DATA)), hex(echoAnswer()));
         // Silence alone could also mean a closed line; the lineOpen check that follows tells the
         // two apart.
         EXPECT_EQ(hex(pc.exchange(5, 0, DATA, 36, 300ms)), hex({}));
         EXPECT_TRUE(sim.lineOpen());
     }},
    {"ThirdDataBlockIsLost", fault(Fault::Silence, 9, 3),
     [](PtyClient& pc, PtySimulator&) {
         // The fault is set for the third command 9. This command 5 must not advance the count, or
         // the block at 64 would be lost instead of the one at 128. The block at 192 shows that
         // the fault strikes once.
         EXPECT_EQ(pc.exchange(5, 0, DATA).size(), 36u) << "other commands do not count";
         expectDataBlock(pc, 0, true);
         expectDataBlock(pc, 64, true);
         expectDataBlock(pc, 128, false);
         expectDataBlock(pc, 192, true);
     }},
    {"FaultOnOneCommandSparesTheOthers", fault(Fault::WrongCode, 8),
     [](PtyClient& pc, PtySimulator&) {
         EXPECT_EQ(hex(pc.exchange(5, 0, DATA)), hex(echoAnswer()));
         const Bytes measurement = pc.exchange(8, 0);
         ASSERT_EQ(measurement.size(), 36u);
         EXPECT_EQ(wordAt(measurement, 2), 20) << hex(measurement);
     }},
};

// SimOnPty already brings the GoogleTest fixture, so just the parameter interface is added, not
// TestWithParam, which would bring in a second testing::Test base.
class LineFault : public SimOnPty, public testing::WithParamInterface<Case> {};

TEST_P(LineFault, IsSeenOnTheWire) {
    Options options = unpaced();
    options.fault = GetParam().settings;
    startSim(options);
    GetParam().story(*pc, *sim);
}

INSTANTIATE_TEST_SUITE_P(Sim, LineFault, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST_F(SimOnPty, SetFault_AtRunTime_TakesEffectOnTheNextAnswer) {
    startSim(unpaced());
    EXPECT_EQ(pc->exchange(5, 0, DATA).size(), 36u);
    sim->setFault(fault(Fault::Silence));
    EXPECT_EQ(hex(pc->exchange(5, 0, DATA, 36, 300ms)), hex({}));
    sim->setFault(fault(Fault::None));
    EXPECT_EQ(hex(pc->exchange(5, 0, DATA)), hex(echoAnswer()));
}

TEST_F(SimOnPty, Unplug_ClosesTheLine) {
    startSim(unpaced());
    EXPECT_EQ(pc->exchange(5, 0, DATA).size(), 36u);
    sim->unplug();
    EXPECT_FALSE(sim->lineOpen());
    EXPECT_TRUE(pc->lineClosed(1000ms));
}

// A cable plugged in again: a new pty, named by the same stable link, which went with the old
// one and serves again.
TEST_F(SimOnPty, Replug_MakesANewLine_UnderTheSameStableLink) {
    startSim(unpaced());
    // A writable array, because mkdtemp puts the directory's real name in place of the X
    // characters.
    char dir[] = "/tmp/kvor-sim-link-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string link = std::string(dir) + "/usb-kvor-sim";
    ASSERT_TRUE(sim->setStableLink(link));
    EXPECT_EQ(std::filesystem::canonical(link).string(), sim->devicePath());

    sim->unplug();
    // symlink_status looks at the link itself. A plain exists(link) follows it and would also be
    // false for a link left dangling, hiding that it was not removed.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    pc.reset();
    ASSERT_TRUE(sim->replug()) << sim->errorText();
    EXPECT_TRUE(sim->lineOpen());
    EXPECT_EQ(std::filesystem::canonical(link).string(), sim->devicePath());
    // Opens the line by the link, not by devicePath, as a program that knows just the stable name
    // would.
    PtyClient again(link);
    ASSERT_TRUE(again.isOpen());
    EXPECT_EQ(again.exchange(5, 0, DATA).size(), 36u);

    sim->stop();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace kvorsim::test
