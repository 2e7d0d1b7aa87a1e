// SPDX-License-Identifier: GPL-3.0-or-later
// The receive callback against input nobody asked for: other event bits, a few stray bytes,
// a flood of junk. None of it may crash or run past a buffer.
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "event_pump.h"
#include "parameters/parameter_model.h"
#include "platform/rs232.h"
#include "platform/timing.h"
#include "serial/com232.h"
#include "serial/exchange.h"
#include "serial/protocol.h"
#include "serial_fixtures.h"

using ReceivePath = PeerTest;

TEST_F(ReceivePath, EventsOtherThanReceive_AreIgnored) {
    rx_flag = 0;
    graph_flag = 0;
    std::memset(szReadBuf, 0x77, kvor::FRAME_SIZE);
    const double start = Timer();
    RX_Receive_Function(PEER_PORT, LWRS_ERR | LWRS_TXEMPTY, nullptr);
    EXPECT_LT(Timer() - start, 0.5) << "no read may wait for bytes";
    EXPECT_EQ(rx_flag, 0);
    EXPECT_EQ(graph_flag, 0);
    EXPECT_EQ(szReadBuf[0], 0x77);
}

TEST_F(ReceivePath, FrameFromTheLine_RaisesBothFlags) {
    std::string frame = answerFrame(0x00AA, kvor::CMD_MEASURE);
    frame[4] = 0x02; // Aval = 0x0203
    frame[5] = 0x03;
    rx_flag = 0;
    graph_flag = 0;
    ASSERT_TRUE(peer_.send(frame));
    ASSERT_TRUE(pumpEventsUntil([] { return rx_flag != 0; }, 1.0));
    EXPECT_EQ(rx_flag, 8);
    EXPECT_EQ(graph_flag, 1);
    EXPECT_EQ(pp[0], 0x0203);
}

TEST_F(ReceivePath, FewerBytesThanAFrame_StayQueuedUntilTheNextCommandFlushes) {
    rx_flag = 0;
    graph_flag = 0;
    ASSERT_TRUE(peer_.send(std::string(10, '\x5A')));
    EXPECT_TRUE(pumpEventsUntil([] { return GetInQLen(PEER_PORT) == 10; }, 1.0));
    pumpEventsFor(0.2);
    EXPECT_EQ(rx_flag, 0);
    EXPECT_EQ(graph_flag, 0);

    ASSERT_EQ(writeCommandFrame(PEER_PORT, kvor::CMD_ECHO, 0), kvor::FRAME_SIZE);
    EXPECT_EQ(GetInQLen(PEER_PORT), 0);
}

TEST_F(ReceivePath, FloodOfJunk_IsReadAFrameAtATimeAndFlushed) {
    std::mt19937 random(7);
    std::string junk(3000, '\0');
    for (char& byte : junk)
        byte = static_cast<char>(random() & 0xFF);
    rx_flag = 0;
    ASSERT_TRUE(peer_.send(junk));
    pumpEventsFor(0.5);
    EXPECT_NE(rx_flag, 0);
    EXPECT_LT(GetInQLen(PEER_PORT), kvor::FRAME_SIZE);

    // The line is usable again at once.
    answerSoon(answerFrame(0x00AA, kvor::CMD_ECHO));
    EXPECT_EQ(CheckComLine(PEER_PORT), 1);
}
