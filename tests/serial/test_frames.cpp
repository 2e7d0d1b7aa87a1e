// SPDX-License-Identifier: GPL-3.0-or-later
// Building command frames and decoding answer frames, byte by byte in the buffers.
#include <cstring>

#include <gtest/gtest.h>

#include "device/link/com232.h"
#include "device/model/parameter_model.h"
#include "protocol/frame_codec.h"

namespace {

// frameWords word i = 0x0101 * (i + 1) + 0x1000: every byte of a packet tells where it came from.
void fillPacketWithMarkers() {
    for (int i = 0; i < PP_WORDS; ++i)
        sensorModel().frameWords[i] = static_cast<unsigned short>(0x1000 + 0x0101 * (i + 1));
}

// An answer in answerFrame: sync 0x00AA, the code, then words 0x0A00 + i from byte 4 to 35.
void receiveAnswer(unsigned short code) {
    SensorLink& line = sensorLink();

    std::memset(line.answerFrame, 0, sizeof line.answerFrame);
    PutFrameWord(line.answerFrame, 0, 0x00AA);
    PutFrameWord(line.answerFrame, 2, code);
    for (int i = 0; i < 16; ++i)
        PutFrameWord(line.answerFrame, 4 + 2 * i, static_cast<unsigned short>(0x0A00 + i));
}

} // namespace

TEST(Frames, FillTxBuf_SyncCommandArgumentThenWords0To14HighByteFirst) {
    SensorLink& line = sensorLink();

    fillPacketWithMarkers();
    std::memset(line.requestFrame, 0xEE, sizeof line.requestFrame);
    FillTxBuf(0x0102, 0xA0B1, sensorModel().frameWords);

    const unsigned char head[] = {0x00, 0x55, 0x01, 0x02, 0xA0, 0xB1};
    for (int b = 0; b < 6; ++b)
        EXPECT_EQ(line.requestFrame[b], head[b]) << "byte " << b;
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(FrameWordAt(line.requestFrame, 6 + 2 * i), sensorModel().frameWords[i])
            << "data word " << i;
    // frameWords word 15 has no place in the frame; the buffer beyond byte 35 is left alone.
    EXPECT_EQ(line.requestFrame[36], 0xEE);
    EXPECT_EQ(line.requestFrame[37], 0xEE);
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
        for (unsigned short& word : model.frameWords)
            word = 0x5A5A;
        receiveAnswer(c.code);
        EXPECT_EQ(GetRxBuf(), c.expectedFlag);
        if (c.wide) {
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(model.frameWords[i], 0x0A00 + i) << "frameWords word " << i;
        } else {
            for (int i = 0; i < 15; ++i)
                EXPECT_EQ(model.frameWords[i], 0x0A01 + i) << "frameWords word " << i;
            EXPECT_EQ(model.frameWords[15], 0x5A5A) << "frameWords word 15 must keep its value";
        }
    }
}
