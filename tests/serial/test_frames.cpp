// SPDX-License-Identifier: GPL-3.0-or-later
// Building command frames and decoding answer frames, byte by byte in the buffers.
#include <cstring>

#include <gtest/gtest.h>

#include "device/link/com232.h"
#include "device/model/parameter_model.h"
#include "protocol/frame_codec.h"

namespace {

// pp word i = 0x0101 * (i + 1) + 0x1000: every byte of a packet tells where it came from.
void fillPacketWithMarkers() {
    for (int i = 0; i < PP_WORDS; ++i)
        sensorModel().pp[i] = static_cast<unsigned short>(0x1000 + 0x0101 * (i + 1));
}

// An answer in szReadBuf: sync 0x00AA, the code, then words 0x0A00 + i from byte 4 to 35.
void receiveAnswer(unsigned short code) {
    SensorLink& line = sensorLink();

    std::memset(line.szReadBuf, 0, sizeof line.szReadBuf);
    PutFrameWord(line.szReadBuf, 0, 0x00AA);
    PutFrameWord(line.szReadBuf, 2, code);
    for (int i = 0; i < 16; ++i)
        PutFrameWord(line.szReadBuf, 4 + 2 * i, static_cast<unsigned short>(0x0A00 + i));
}

} // namespace

TEST(Frames, FillTxBuf_SyncCommandArgumentThenWords0To14HighByteFirst) {
    SensorLink& line = sensorLink();

    fillPacketWithMarkers();
    std::memset(line.szWriteBuf, 0xEE, sizeof line.szWriteBuf);
    FillTxBuf(0x0102, 0xA0B1, sensorModel().pp);

    const unsigned char head[] = {0x00, 0x55, 0x01, 0x02, 0xA0, 0xB1};
    for (int b = 0; b < 6; ++b)
        EXPECT_EQ(line.szWriteBuf[b], head[b]) << "byte " << b;
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(FrameWordAt(line.szWriteBuf, 6 + 2 * i), sensorModel().pp[i])
            << "data word " << i;
    // pp word 15 has no place in the frame; the buffer beyond byte 35 is left alone.
    EXPECT_EQ(line.szWriteBuf[36], 0xEE);
    EXPECT_EQ(line.szWriteBuf[37], 0xEE);
}

TEST(Frames, GetRxBuf_DecodesByAnswerCode) {
    SensorModel& model = sensorModel();

    struct Case {
        unsigned short code;
        int expectedFlag;
        bool wide; // 16 words from byte 4, else 15 words from byte 6
    };
    const Case cases[] = {
        {8, 8, true},       {16, 18, true},     {18, 18, true}, {19, 18, true},
        {1, 1, false},      {2, 1, false},      {20, 1, false}, {0x8000, 1, false},
        {0xFFFF, 1, false}, {0x8008, 1, false}, {17, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "answer code " << c.code);
        for (unsigned short& word : model.pp)
            word = 0x5A5A;
        receiveAnswer(c.code);
        EXPECT_EQ(GetRxBuf(), c.expectedFlag);
        if (c.wide) {
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(model.pp[i], 0x0A00 + i) << "pp word " << i;
        } else {
            for (int i = 0; i < 15; ++i)
                EXPECT_EQ(model.pp[i], 0x0A01 + i) << "pp word " << i;
            EXPECT_EQ(model.pp[15], 0x5A5A) << "pp word 15 must keep its value";
        }
    }
}
