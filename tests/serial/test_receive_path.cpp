// SPDX-License-Identifier: GPL-3.0-or-later
// The receive callback against input nobody asked for: other event bits, a few stray bytes,
// a flood of junk, answers to other requests. None of it may crash, run past a buffer or pass
// for the answer awaited.
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "device/link/answer_match.h"
#include "device/link/com232.h"
#include "device/link/exchange.h"
#include "device/model/parameter_model.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "protocol/frame_codec.h"
#include "serial_fixtures.h"

class ReceivePath : public PeerTest {
  protected:
    // True once the receive path took a frame as an answer within `seconds`.
    static bool answerTaken(double seconds = 1.0) {
        return watchLineUntil(
            PEER_PORT, [] { return sensorLink().answerKind != ANSWER_NONE; }, seconds);
    }
};

TEST_F(ReceivePath, EventsOtherThanReceive_AreIgnored) {
    const double elapsed = fromSession([] {
        SensorLink& line = sensorLink();
        line.answerKind = ANSWER_NONE;
        line.frameUndrawn = 0;
        std::memset(line.answerFrame, 0x77, kvor::FRAME_SIZE);
        const double start = Timer();
        RX_Receive_Function(PEER_PORT, LWRS_ERR | LWRS_TXEMPTY, nullptr);
        return Timer() - start;
    });
    EXPECT_LT(elapsed, 0.5) << "no read may wait for bytes";
    const AnswerState state = answerState();
    EXPECT_EQ(state.answerKind, 0);
    EXPECT_EQ(state.frameUndrawn, 0);
    EXPECT_EQ(state.firstWord, 0x7777);
}

TEST_F(ReceivePath, FrameFromTheLine_RaisesBothFlags) {
    onSession([&] { AwaitAnswerTo(kvor::CMD_MEASURE); });
    std::string frame = answerFrame(0x00AA, kvor::CMD_MEASURE);
    frame[4] = 0x02; // Aval = 0x0203
    frame[5] = 0x03;
    clearAnswerState();
    ASSERT_TRUE(peer_.send(frame));
    ASSERT_TRUE(answerTaken());
    const AnswerState state = answerState();
    EXPECT_EQ(state.answerKind, 8);
    EXPECT_EQ(state.frameUndrawn, 1);
    EXPECT_EQ(sensorModel().frameWords[0], 0x0203);
}

TEST_F(ReceivePath, FewerBytesThanAFrame_StayQueuedUntilTheNextCommandFlushes) {
    clearAnswerState();
    ASSERT_TRUE(peer_.send(std::string(10, '\x5A')));
    EXPECT_TRUE(watchLineUntil(
        PEER_PORT, [] { return GetInQLen(PEER_PORT) == 10; }, 1.0));
    watchLineFor(PEER_PORT, 0.2);
    const AnswerState state = answerState();
    EXPECT_EQ(state.answerKind, 0);
    EXPECT_EQ(state.frameUndrawn, 0);

    ASSERT_EQ(fromSession([&] { return writeCommandFrame(PEER_PORT, kvor::CMD_ECHO, 0); }),
              kvor::FRAME_SIZE);
    EXPECT_EQ(fromSession([&] { return GetInQLen(PEER_PORT); }), 0);
}

TEST_F(ReceivePath, FloodOfJunk_IsReadAFrameAtATimeAndFlushed) {
    std::mt19937 random(7);
    std::string junk(3000, '\0');
    for (char& byte : junk)
        byte = static_cast<char>(random() & 0xFF);
    onSession([&] { AwaitAnswerTo(kvor::CMD_MEASURE); });
    clearAnswerState();
    ASSERT_TRUE(peer_.send(junk));
    watchLineFor(PEER_PORT, 0.5);
    EXPECT_NE(answerState().answerKind, 0);
    EXPECT_LT(fromSession([&] { return GetInQLen(PEER_PORT); }), kvor::FRAME_SIZE);

    // The line is usable again at once.
    answerSoon(answerFrame(0x00AA, kvor::CMD_ECHO));
    EXPECT_EQ(fromSession([&] { return CheckComLine(PEER_PORT); }), 1);
}

// A late answer of an earlier request that lands just before the awaited one is dropped whole;
// the awaited answer behind it is taken, not cut by a flush.
TEST_F(ReceivePath, StrayFrameBeforeTheAnswer_IsDroppedWhole_AndTheAnswerIsTaken) {
    onSession([&] { AwaitAnswerTo(kvor::CMD_TEACH); });
    clearAnswerState();
    const unsigned long strayBefore = fromSession([&] { return StrayFramesDropped(); });
    std::string teachAnswer = answerFrame(0x00AA, kvor::CMD_TEACH);
    teachAnswer[6] = 0x12; // data word 0 = 0x1234
    teachAnswer[7] = 0x34;
    ASSERT_TRUE(peer_.send(answerFrame(0x00AA, kvor::CMD_MEASURE) + teachAnswer));
    ASSERT_TRUE(answerTaken());
    const AnswerState state = answerState();
    EXPECT_EQ(state.answerKind, 1);
    EXPECT_EQ(state.frameUndrawn, 1);
    EXPECT_EQ(sensorModel().frameWords[0], 0x1234);
    EXPECT_EQ(fromSession([&] { return StrayFramesDropped(); }), strayBefore + 1);
}

struct ResyncCase {
    const char* name;
    std::string bytes;
    unsigned short firstWordTaken; // the first word of what the exchange gets
};

// An answer to GET whose data word 0 is 0x1234.
std::string getAnswer() {
    std::string frame = answerFrame(0x00AA, kvor::CMD_READ_RAM);
    frame[6] = 0x12;
    frame[7] = 0x34;
    return frame;
}

// Once the line has carried a frame nobody asked for, bytes that start no frame are skipped up
// to the next sync word when the frame there comes whole (the tail of a frame whose head a
// flush cut off, junk); with nothing behind them they are handed on as they stand, so that the
// exchange can say its answer was misaligned.
TEST_F(ReceivePath, AfterUnaskedFrames_BytesThatStartNoFrame_AreSkippedUpToTheAnswer) {
    const std::string recorderFrame = answerFrame(0x00AA, kvor::CMD_RECORD);
    const std::string tail = recorderFrame.substr(12);
    const ResyncCase cases[] = {
        {"tail of a cut frame", tail + getAnswer(), 0x00AA},
        {"tail and a frame sent unasked", tail + recorderFrame + getAnswer(), 0x00AA},
        {"sync word split by the window", std::string(35, '\x5A') + getAnswer(), 0x00AA},
        {"more than a frame of junk", std::string(50, '\x5A') + getAnswer(), 0x00AA},
        {"misaligned answer, nothing behind", answerFrame(0x1234, 0x00AA), 0x1234},
    };
    onSession([&] { AwaitAnswerTo(kvor::CMD_READ_RAM); });
    ASSERT_TRUE(peer_.send(recorderFrame));
    ASSERT_TRUE(watchLineUntil(
        PEER_PORT, [] { return UnaskedBytesSeen(); }, 1.0));
    for (const ResyncCase& c : cases) {
        SCOPED_TRACE(c.name);
        onSession([&] { AwaitAnswerTo(kvor::CMD_READ_RAM); });
        clearAnswerState();
        ASSERT_TRUE(peer_.send(c.bytes));
        ASSERT_TRUE(answerTaken());
        const AnswerState state = answerState();
        EXPECT_EQ(state.answerKind, 1);
        EXPECT_EQ(state.firstWord, c.firstWordTaken);
        if (c.firstWordTaken == kvor::SYNC_IN) {
            EXPECT_EQ(sensorModel().frameWords[0], 0x1234);
        }
        EXPECT_EQ(fromSession([&] { return GetInQLen(PEER_PORT); }), 0);
    }
}

// A port just opened has carried nothing: the same tail ahead of the answer is taken with it,
// as a misaligned answer.
TEST_F(ReceivePath, OnAFreshLine_BytesThatStartNoFrame_AreJudgedAsTheyStand) {
    EXPECT_FALSE(fromSession([&] { return UnaskedBytesSeen(); }));
    onSession([&] { AwaitAnswerTo(kvor::CMD_READ_RAM); });
    clearAnswerState();
    ASSERT_TRUE(peer_.send(answerFrame(0x00AA, kvor::CMD_RECORD).substr(12) + getAnswer()));
    ASSERT_TRUE(answerTaken());
    EXPECT_EQ(answerState().firstWord, 0x0000);
}

struct MatchCase {
    unsigned short request;
    unsigned short firstWord, answerCode;
    bool taken;
};

// Which frames the receive path takes while an exchange awaits its answer.
TEST_F(ReceivePath, OnlyTheAwaitedAnswerIsTaken) {
    const MatchCase cases[] = {
        {kvor::CMD_READ_RAM, 0x00AA, kvor::CMD_READ_RAM, true},
        {kvor::CMD_READ_RAM, 0x00AA, kvor::CMD_MEASURE, false},
        {kvor::CMD_READ_RAM, 0x00AA, kvor::CMD_XFLASH_WRITE, false},
        {kvor::CMD_MEASURE, 0x00AA, kvor::CMD_READ_RAM, false},
        {kvor::CMD_MEASURE, 0x00AA, kvor::CMD_MEASURE, true},
        {kvor::CMD_UM_TEACH, 0x00AA, kvor::CMD_UM_TEACH, true},
        {kvor::CMD_RECORD, 0x00AA, 19, true}, // decoded like 18
        {kvor::CMD_RECORD, 0x00AA, kvor::CMD_UM_TEACH, true},
        // A recorder frame the sensor sent on its own is no answer to the µm values request.
        {kvor::CMD_UM_TEACH, 0x00AA, kvor::CMD_RECORD, false},
        {kvor::CMD_XFLASH_WRITE, 0x00AA, 20, false}, // a wrong answer code
        {kvor::CMD_ECHO, 0x1234, 0x00AA, true},      // the echo check judges any frame
        {kvor::CMD_ECHO, 0x00AA, 20, true},
        {kvor::CMD_ECHO, 0x00AA, kvor::CMD_MEASURE, true},
        {kvor::CMD_ECHO, 0x00AA, kvor::CMD_RECORD, false}, // sent on its own in modes 1-3
        {kvor::CMD_ECHO, 0x00AA, 19, false},
        {kvor::CMD_DATA64, 0x00AA, kvor::CMD_MEASURE, false},   // blocks come without a frame
        {kvor::CMD_READ_RAM, 0x5A5A, kvor::CMD_READ_RAM, true}, // misaligned: the GET says so
    };
    for (const MatchCase& c : cases) {
        onSession([&] { AwaitAnswerTo(c.request); });
        clearAnswerState();
        ASSERT_TRUE(peer_.send(answerFrame(c.firstWord, c.answerCode)));
        EXPECT_EQ(answerTaken(c.taken ? 1.0 : 0.2), c.taken)
            << "request " << c.request << ", answer code " << c.answerCode;
        onSession([&] { FlushInQ(PEER_PORT); });
    }
}

// The dummy frame resynchronises the line while an answer is still awaited (STOP of a
// recording); that answer is still taken when it comes.
TEST_F(ReceivePath, DummyFrame_KeepsTheAwaitedAnswer) {
    onSession([&] { AwaitAnswerTo(kvor::CMD_RECORD); });
    ASSERT_EQ(fromSession([&] { return WriteDummyFrame(PEER_PORT); }), 1);
    clearAnswerState();
    ASSERT_TRUE(peer_.send(answerFrame(0x00AA, kvor::CMD_RECORD)));
    ASSERT_TRUE(answerTaken());
    EXPECT_EQ(answerState().answerKind, 18);
}
