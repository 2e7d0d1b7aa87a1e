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
#include "event_pump.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "serial_fixtures.h"

using ReceivePath = PeerTest;

TEST_F(ReceivePath, EventsOtherThanReceive_AreIgnored) {
    SensorLink& line = sensorLink();

    line.rx_flag = 0;
    line.graph_flag = 0;
    std::memset(line.szReadBuf, 0x77, kvor::FRAME_SIZE);
    const double start = Timer();
    RX_Receive_Function(PEER_PORT, LWRS_ERR | LWRS_TXEMPTY, nullptr);
    EXPECT_LT(Timer() - start, 0.5) << "no read may wait for bytes";
    EXPECT_EQ(line.rx_flag, 0);
    EXPECT_EQ(line.graph_flag, 0);
    EXPECT_EQ(line.szReadBuf[0], 0x77);
}

TEST_F(ReceivePath, FrameFromTheLine_RaisesBothFlags) {
    SensorLink& line = sensorLink();

    AwaitAnswerTo(kvor::CMD_MEASURE);
    std::string frame = answerFrame(0x00AA, kvor::CMD_MEASURE);
    frame[4] = 0x02; // Aval = 0x0203
    frame[5] = 0x03;
    line.rx_flag = 0;
    line.graph_flag = 0;
    ASSERT_TRUE(peer_.send(frame));
    ASSERT_TRUE(pumpEventsUntil([] { return sensorLink().rx_flag != 0; }, 1.0));
    EXPECT_EQ(line.rx_flag, 8);
    EXPECT_EQ(line.graph_flag, 1);
    EXPECT_EQ(sensorModel().pp[0], 0x0203);
}

TEST_F(ReceivePath, FewerBytesThanAFrame_StayQueuedUntilTheNextCommandFlushes) {
    SensorLink& line = sensorLink();

    line.rx_flag = 0;
    line.graph_flag = 0;
    ASSERT_TRUE(peer_.send(std::string(10, '\x5A')));
    EXPECT_TRUE(pumpEventsUntil([] { return GetInQLen(PEER_PORT) == 10; }, 1.0));
    pumpEventsFor(0.2);
    EXPECT_EQ(line.rx_flag, 0);
    EXPECT_EQ(line.graph_flag, 0);

    ASSERT_EQ(writeCommandFrame(PEER_PORT, kvor::CMD_ECHO, 0), kvor::FRAME_SIZE);
    EXPECT_EQ(GetInQLen(PEER_PORT), 0);
}

TEST_F(ReceivePath, FloodOfJunk_IsReadAFrameAtATimeAndFlushed) {
    std::mt19937 random(7);
    std::string junk(3000, '\0');
    for (char& byte : junk)
        byte = static_cast<char>(random() & 0xFF);
    AwaitAnswerTo(kvor::CMD_MEASURE);
    sensorLink().rx_flag = 0;
    ASSERT_TRUE(peer_.send(junk));
    pumpEventsFor(0.5);
    EXPECT_NE(sensorLink().rx_flag, 0);
    EXPECT_LT(GetInQLen(PEER_PORT), kvor::FRAME_SIZE);

    // The line is usable again at once.
    answerSoon(answerFrame(0x00AA, kvor::CMD_ECHO));
    EXPECT_EQ(CheckComLine(PEER_PORT), 1);
}

// A late answer of an earlier request that lands just before the awaited one is dropped whole;
// the awaited answer behind it is taken, not cut by a flush.
TEST_F(ReceivePath, StrayFrameBeforeTheAnswer_IsDroppedWhole_AndTheAnswerIsTaken) {
    SensorLink& line = sensorLink();

    AwaitAnswerTo(kvor::CMD_TEACH);
    line.rx_flag = 0;
    line.graph_flag = 0;
    const unsigned long strayBefore = StrayFramesDropped();
    std::string teachAnswer = answerFrame(0x00AA, kvor::CMD_TEACH);
    teachAnswer[6] = 0x12; // data word 0 = 0x1234
    teachAnswer[7] = 0x34;
    ASSERT_TRUE(peer_.send(answerFrame(0x00AA, kvor::CMD_MEASURE) + teachAnswer));
    ASSERT_TRUE(pumpEventsUntil([] { return sensorLink().rx_flag != 0; }, 1.0));
    EXPECT_EQ(line.rx_flag, 1);
    EXPECT_EQ(line.graph_flag, 1);
    EXPECT_EQ(sensorModel().pp[0], 0x1234);
    EXPECT_EQ(StrayFramesDropped(), strayBefore + 1);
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
        {kvor::CMD_XFLASH_WRITE, 0x00AA, 20, false}, // a wrong answer code
        {kvor::CMD_ECHO, 0x1234, 0x00AA, true},      // the echo check judges any frame
        {kvor::CMD_ECHO, 0x00AA, 20, true},
        {kvor::CMD_DATA64, 0x00AA, kvor::CMD_MEASURE, false},   // blocks come without a frame
        {kvor::CMD_READ_RAM, 0x5A5A, kvor::CMD_READ_RAM, true}, // misaligned: the GET says so
    };
    for (const MatchCase& c : cases) {
        AwaitAnswerTo(c.request);
        sensorLink().rx_flag = 0;
        ASSERT_TRUE(peer_.send(answerFrame(c.firstWord, c.answerCode)));
        pumpEventsUntil([] { return sensorLink().rx_flag != 0; }, c.taken ? 1.0 : 0.2);
        EXPECT_EQ(sensorLink().rx_flag != 0, c.taken)
            << "request " << c.request << ", answer code " << c.answerCode;
        FlushInQ(PEER_PORT);
    }
}

// The dummy frame resynchronises the line while an answer is still awaited (STOP of a
// recording); that answer is still taken when it comes.
TEST_F(ReceivePath, DummyFrame_KeepsTheAwaitedAnswer) {
    AwaitAnswerTo(kvor::CMD_RECORD);
    ASSERT_EQ(WriteDummyFrame(PEER_PORT), 1);
    sensorLink().rx_flag = 0;
    ASSERT_TRUE(peer_.send(answerFrame(0x00AA, kvor::CMD_RECORD)));
    ASSERT_TRUE(pumpEventsUntil([] { return sensorLink().rx_flag != 0; }, 1.0));
    EXPECT_EQ(sensorLink().rx_flag, 18);
}
