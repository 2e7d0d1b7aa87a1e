// SPDX-License-Identifier: GPL-3.0-or-later
// Every command of the frame protocol sent through the pty, with the answer checked byte by
// byte and the controller state checked afterwards.
#include <functional>

#include <gtest/gtest.h>

#include "pty_client.h"
#include "pty_simulator.h"

namespace kvorsim::test {
namespace {

// Runs a table of commands against a simulator on a pty, one parameterised test for each row. A
// test sends the row's frame through a PtyClient, makes sure that nothing follows the expected
// bytes and that the simulator received exactly the frame sent, then hands the answer and the
// simulator to the row's check. The checks compare the answer's words with fixed values or with
// state read through sim.engine().
constexpr Words15 SAMPLE{11, 22, 33, 44, 55, 66, 77, 88, 99, 1000, 2000, 3000, 4000, 5000, 0xFFFF};

// Word i lies at byte 4 + 2 * i, so the data starts where an ordinary answer has its argument, and
// word 15 fills bytes 34 and 35.
Words16 wideWords(const Bytes& answer) {
    Words16 words{};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = wordAt(answer, 4 + 2 * i);
    return words;
}

// The high word is widened to unsigned 32 bits before the shift, so a set top bit does not
// overflow a signed int. Low 0x61A8 with high 0 gives 25000; 0xFFFF in both gives -1.
std::int32_t joined(std::uint16_t low, std::uint16_t high) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(high) << 16) | low);
}

// Checks an answer laid out like a command frame but with sync 0x00AA. The size comes first
// because the word checks need all 36 bytes; a failed assertion here leaves only this helper, not
// the calling check.
void expectOrdinary(const Bytes& answer, std::uint16_t code, std::uint16_t argument,
                    const Words15& data) {
    ASSERT_EQ(answer.size(), 36u) << hex(answer);
    EXPECT_EQ(wordAt(answer, 0), 0x00AA) << hex(answer);
    EXPECT_EQ(wordAt(answer, 2), code) << hex(answer);
    EXPECT_EQ(wordAt(answer, 4), argument) << hex(answer);
    EXPECT_EQ(dataWords(answer), data) << hex(answer);
}

// Checks just the size, sync and code, because the meaning of the bytes from 4 on depends on the
// command; the caller looks at those.
void expectWide(const Bytes& answer, std::uint16_t code) {
    ASSERT_EQ(answer.size(), 36u) << hex(answer);
    EXPECT_EQ(wordAt(answer, 0), 0x00AA) << hex(answer);
    EXPECT_EQ(wordAt(answer, 2), code) << hex(answer);
}

// Gives a stored block the type of a command's data so the two can be compared. The block must not
// be longer than Words15, since std::copy does not check the room.
Words15 asWords(const Block& block) {
    Words15 words{};
    std::copy(block.begin(), block.end(), words.begin());
    return words;
}

// One row: the frame to send, the number of bytes to wait for and the check to run afterwards. An
// answerBytes of 0 stands for a command that gets no answer.
struct Case {
    const char* name;
    std::uint16_t code;
    std::uint16_t argument;
    Words15 data;
    std::size_t answerBytes;
    std::function<void(const Bytes& answer, PtySimulator& sim)> check;
};

// GoogleTest prints a parameter with this operator, so a failure shows the row's name instead of
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

const Case CASES[] = {
    {"DummyGetsNoAnswer",
     0,
     0,
     {},
     0,
     [](const Bytes& answer, PtySimulator& sim) {
         EXPECT_TRUE(answer.empty()) << hex(answer);
         // Silence could also mean a lost frame; the count proves that the command arrived.
         EXPECT_EQ(sim.receivedFrames().size(), 1u);
     }},
    {"EchoReturnsTheDataWithSyncAA", 5, 0, SAMPLE, 36,
     [](const Bytes& answer, PtySimulator&) { expectOrdinary(answer, 5, 0, SAMPLE); }},
    {"WriteRamStoresBlockOnlyInRam", 1, 1, SAMPLE, 36,
     [](const Bytes& answer, PtySimulator& sim) {
         expectOrdinary(answer, 1, 1, SAMPLE);
         EXPECT_EQ(asWords(sim.engine([](Engine& e) { return e.ramBlock(1); })), SAMPLE);
         // Block 1 still has to hold its factory values in EEPROM, so a write that reached both
         // copies fails here.
         EXPECT_EQ(sim.engine([](Engine& e) { return e.eepromBlock(1); }), factoryBlocks()[1]);
     }},
    {"ReadRamAnswersFactoryPara0", 2, 0, SAMPLE, 36,
     [](const Bytes& answer, PtySimulator&) {
         // The command carried SAMPLE, so a simulator that merely echoed the data would fail.
         expectOrdinary(answer, 2, 0, {1, 0, 0, 1, 1, 2, 1, 100, 100, 0, 1, 0, 0, 0, 0});
     }},
    {"ReadRamAnswersFactoryPara2",
     2,
     2,
     {},
     36,
     [](const Bytes& answer, PtySimulator&) {
         expectOrdinary(answer, 2, 2, {500, 1, 50, 512, 1, 2048, 0, 0, 0, 0, 0, 0, 0, 0, 0});
     }},
    {"WriteEepromStoresBlockOnlyInEeprom", 3, 2, SAMPLE, 36,
     [](const Bytes& answer, PtySimulator& sim) {
         expectOrdinary(answer, 3, 2, SAMPLE);
         EXPECT_EQ(asWords(sim.engine([](Engine& e) { return e.eepromBlock(2); })), SAMPLE);
         EXPECT_EQ(sim.engine([](Engine& e) { return e.ramBlock(2); }), factoryBlocks()[2]);
     }},
    {"ReadEepromAnswersFactoryPara1",
     4,
     1,
     {},
     36,
     [](const Bytes& answer, PtySimulator&) {
         expectOrdinary(answer, 4, 1, {500, 1, 50, 512, 1, 2048, 0, 0, 0, 0, 0, 0, 0, 0, 0});
     }},
    {"TeachSetsTeachValuesToLinePositions", 6, 0, SAMPLE, 36,
     [](const Bytes& answer, PtySimulator& sim) {
         expectOrdinary(answer, 6, 0, SAMPLE);
         // Word 3 of RAM blocks 1 and 2 holds the teach values. Comparing them with the current
         // measurement works only if that has not moved on since the command was carried out.
         const auto [teachA, teachB, aval, bval] = sim.engine([](Engine& e) {
             const Measurement m = e.currentMeasurement();
             return std::tuple(e.ramBlock(1)[3], e.ramBlock(2)[3], m.aval, m.bval);
         });
         EXPECT_EQ(teachA, aval);
         EXPECT_EQ(teachB, bval);
         EXPECT_NE(teachA, 512) << "the line never sits on the factory teach value";
     }},
    {"FirmwareTextIs72BytesZeroPadded",
     7,
     0,
     {},
     72,
     [](const Bytes& answer, PtySimulator&) {
         ASSERT_EQ(answer.size(), 72u) << hex(answer);
         const std::string text(answer.begin(), answer.end());
         // Searching backwards from position 0 can match only at the start, so this is a prefix
         // test; the text begins at byte 0, with no sync or code before it.
         EXPECT_EQ(text.rfind("K-VOR-QX-55-DU", 0), 0u) << text;
         const std::size_t end = text.find('\0');
         ASSERT_NE(end, std::string::npos);
         EXPECT_EQ(text.find_first_not_of('\0', end), std::string::npos) << hex(answer);
     }},
    {"MeasurementFrameCarries16WordsFromByte4", 8, 0, SAMPLE, 36,
     [](const Bytes& answer, PtySimulator& sim) {
         expectWide(answer, 8);
         const Words16 w = wideWords(answer);
         const Measurement m = sim.engine([](Engine& e) { return e.currentMeasurement(); });
         EXPECT_EQ(w[0], m.aval);
         EXPECT_EQ(w[1], m.bval);
         EXPECT_EQ(w[2], m.aval) << "Eval-Mode 1 evaluates the MASTER";
         // 4096 steps span 10000 µm above an offset of 25000 µm: position 512 gives 25000 + 1250 =
         // 26250. Multiplying before the truncating division matters, as 10000 / 4096 alone would
         // be 2.
         EXPECT_EQ(joined(w[3], w[4]), 25000 + m.aval * 10000 / 4096);
         EXPECT_GE(w[0], 1);
         EXPECT_LE(w[0], 2048) << "the line stays in the evaluation window";
         EXPECT_EQ(w[10], w[2]) << "first frame: maximum is the only value";
         EXPECT_EQ(w[11], w[2]);
         EXPECT_EQ(w[12], 512);
         EXPECT_EQ(w[13], 512);
     }},
    {"VideoBlockPeaksAtTheMasterLine",
     9,
     0,
     {0},
     128,
     [](const Bytes& answer, PtySimulator& sim) {
         ASSERT_EQ(answer.size(), 128u) << hex(answer);
         std::size_t peak = 0;
         for (std::size_t i = 0; i < 64; ++i) {
             if (wordAt(answer, 2 * i) > wordAt(answer, 2 * peak))
                 peak = i;
         }
         const auto aval = sim.engine([](Engine& e) { return e.currentMeasurement().aval; });
         // The 64 words cover 2048 positions, 32 to a word, so a line at 512 should peak at word
         // 16; the margin lets the peak fall on a neighbouring word.
         EXPECT_NEAR(static_cast<double>(peak), aval / 32.0, 1.5) << hex(answer);
         EXPECT_LT(wordAt(answer, 2 * peak), 1024);
         EXPECT_GT(wordAt(answer, 2 * peak), 600);
     }},
    {"RawBufferBlockHoldsMasterPositions",
     9,
     192,
     {2},
     128,
     [](const Bytes& answer, PtySimulator& sim) {
         ASSERT_EQ(answer.size(), 128u);
         const auto aval = sim.engine([](Engine& e) { return e.currentMeasurement().aval; });
         // Byte 126 starts word 63, the last in the 128-byte block.
         EXPECT_EQ(wordAt(answer, 126), aval) << "the newest scan is the last word";
         for (std::size_t i = 0; i < 64; ++i) {
             EXPECT_GE(wordAt(answer, 2 * i), 1);
             EXPECT_LE(wordAt(answer, 2 * i), 2048);
         }
     }},
    {"HardwareDescriptionFromByte4",
     10,
     0,
     {},
     36,
     [](const Bytes& answer, PtySimulator&) {
         expectWide(answer, 10);
         const Words16 w = wideWords(answer);
         EXPECT_EQ(w[0], 4);     // ccdtype
         EXPECT_EQ(w[4], 4096);  // ccdvirtpixel
         EXPECT_EQ(w[8], 311);   // softversion
         EXPECT_EQ(w[9], 40550); // hwtype
         EXPECT_EQ(w[10], 1024); // adcmax
         EXPECT_EQ(w[11], 0);
     }},
    {"ResetMaxMinIsAnswered", 11, 0, SAMPLE, 36,
     [](const Bytes& answer, PtySimulator&) { expectOrdinary(answer, 11, 0, SAMPLE); }},
    {"UmTeachValuesAreSigned32LowWordFirst",
     16,
     0,
     {},
     36,
     [](const Bytes& answer, PtySimulator&) {
         expectWide(answer, 16);
         const Words16 w = wideWords(answer);
         EXPECT_EQ(joined(w[0], w[1]), 25000 + 512 * 10000 / 4096); // MASTER teach
         EXPECT_EQ(joined(w[2], w[3]), 25000 + 512 * 10000 / 4096); // SLAVE teach
         // A tolerance is a distance, so the 25000 offset is not added: 100 steps give 244 µm, cut
         // down from 244.14.
         EXPECT_EQ(joined(w[4], w[5]), 100 * 10000 / 4096);         // lower tolerance
         EXPECT_EQ(joined(w[6], w[7]), 100 * 10000 / 4096);         // upper tolerance
     }},
    {"RecorderSampleHasUmValuesPerChannel",
     18,
     0,
     {},
     36,
     [](const Bytes& answer, PtySimulator& sim) {
         expectWide(answer, 18);
         const Words16 w = wideWords(answer);
         const Measurement m = sim.engine([](Engine& e) { return e.currentMeasurement(); });
         EXPECT_EQ(w[0], m.aval);
         EXPECT_EQ(w[1], m.bval);
         EXPECT_EQ(joined(w[5], w[6]), 25000 + m.aval * 10000 / 4096);
         EXPECT_EQ(joined(w[7], w[8]), 25000 + m.bval * 10000 / 4096);
         EXPECT_EQ(w[9], 2);
         EXPECT_EQ(w[10], 2);
     }},
    {"SetRoleSlave", 102, 0, SAMPLE, 36,
     [](const Bytes& answer, PtySimulator& sim) {
         expectOrdinary(answer, 102, 0, SAMPLE);
         EXPECT_EQ(sim.engine([](Engine& e) { return e.role(); }), 0);
     }},
    {"CalibrationHeaderIsStoredForSlave", 103, 0, SAMPLE, 36,
     [](const Bytes& answer, PtySimulator& sim) {
         expectOrdinary(answer, 103, 0, SAMPLE);
         EXPECT_EQ(asWords(sim.engine([](Engine& e) { return e.calibrationHeader(0); })), SAMPLE);
         // The other header must not have taken the data, which shows that the argument selects
         // the header.
         EXPECT_NE(asWords(sim.engine([](Engine& e) { return e.calibrationHeader(1); })), SAMPLE);
     }},
    {"CalibrationHeaderReadGivesFactoryMaster", 104, 1, SAMPLE, 36,
     [](const Bytes& answer, PtySimulator&) {
         // Range 10000 µm and Offset 25000 µm, each low half first.
         expectOrdinary(answer, 104, 1,
                        {40550, 0, 1, 1024, 0, 0, 0, 0, 0, 0, 0, 10000, 0, 25000, 0});
     }},
    {"XflashClearEchoesTheAddress",
     180,
     0x1300,
     {},
     36,
     [](const Bytes& answer, PtySimulator&) {
         expectWide(answer, 180);
         EXPECT_EQ(wordAt(answer, 4), 0x1300);
     }},
    {"XflashWriteAnswersTheChunkAddress",
     182,
     0x1208,
     {8, 1, 2, 3, 4, 5, 6, 7, 8},
     36,
     [](const Bytes& answer, PtySimulator& sim) {
         // The data sent is the count 8 and then eight words; the answer has the address in place
         // of the count. The eighth word belongs at 0x1208 + 7 = 0x120F, which the next line reads
         // back.
         expectOrdinary(answer, 182, 0x1208, {0x1208, 1, 2, 3, 4, 5, 6, 7, 8});
         EXPECT_EQ(sim.engine([](Engine& e) { return e.xflashWord(0x120F); }), 8);
     }},
    {"BaudRateChangeAnswersThenSwitches",
     190,
     4,
     {},
     36,
     [](const Bytes& answer, PtySimulator& sim) {
         expectOrdinary(answer, 190, 4, {});
         EXPECT_EQ(sim.engine([](Engine& e) { return e.baudIndex(); }), 4);
     }},
};

// Starts a new simulator for each row, so a block, role or baud rate changed by one command cannot
// reach the next. Rows that expect factory values or the first measurement frame depend on this.
class Command : public testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        Options options;
        options.pace = false;
        sim_ = std::make_unique<PtySimulator>(options);
        ASSERT_TRUE(sim_->start()) << sim_->errorText();
    }
    std::unique_ptr<PtySimulator> sim_;
};

TEST_P(Command, IsAnsweredAsTheSensorDoes) {
    const Case& c = GetParam();
    PtyClient pc(sim_->devicePath());
    ASSERT_TRUE(pc.isOpen());
    // For an answerBytes of 0 this returns at once with nothing read, and an answer that comes
    // anyway shows up as surplus below.
    const Bytes answer = pc.exchange(c.code, c.argument, c.data, c.answerBytes);
    // Unpaced, anything more than the answer would already be on the line.
    const Bytes surplus = pc.readFor(50ms);
    EXPECT_TRUE(surplus.empty()) << "after the answer came: " << hex(surplus);
    // At least one frame must have been recorded before at(0) can fetch it.
    ASSERT_TRUE(sim_->waitForFrames(1, 1000ms));
    const CommandFrame received = sim_->receivedFrames().at(0);
    // Comparing the bytes as received separates a command damaged on the way from a wrong answer.
    EXPECT_EQ(Bytes(received.begin(), received.end()), commandFrame(c.code, c.argument, c.data));
    c.check(answer, *sim_);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sim, Command, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
} // namespace kvorsim::test
