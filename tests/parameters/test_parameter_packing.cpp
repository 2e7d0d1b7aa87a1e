// SPDX-License-Identifier: GPL-3.0-or-later
// Packing between the parameter model and frameWords: widths, signedness, word order and the block
// and channel numbers that do nothing.
#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "device/link/com232.h"
#include "device/model/parameter_model.h"
#include "program_fixture.h"
#include "protocol/commands.h"
#include "protocol/frame_codec.h"

namespace {

// Gives every word of frameWords its own value, so a word that lands in the wrong place or is left
// alone can be told by its number: after fillPacket(0x7000) an untouched word 5 still reads
// 0x7005.
void fillPacket(unsigned short first) {
    for (int i = 0; i < PP_WORDS; ++i)
        sensorModel().frameWords[i] = static_cast<unsigned short>(first + i);
}

// The model's counterpart of fillPacket. Values from 0x4000 upwards do not meet the packet's
// 0x7000 or 0xF000 range, so each word found after a copy shows which side it came from and which
// index it had there.
void fillModel() {
    for (int w = 0; w < PARAMETER_WORDS; ++w)
        sensorModel().parameter[w] = static_cast<unsigned short>(0x4000 + w);
}

} // namespace

using PackingWithDefaults = ProgramTest;

// Block 1 begins at parameter word 3 + 15 * 1 = 18, so the six values expected here are words 18
// to 23 as the fixture left them. The packet is filled first so that the zeros behind them must
// really be written.
TEST_F(PackingWithDefaults, CopyVarsToPP_Block1_GivesTheMasterDefaultsThenZeros) {
    fillPacket(0x7000);
    CopyVarsToPP(1);
    // Only six values are listed; the language sets the rest of the array to 0. Words 6 to 15 must
    // therefore have replaced 0x7006 to 0x700F.
    const unsigned short expected[PP_WORDS] = {500, 1, 50, 512, 1, 2048};
    for (int i = 0; i < PP_WORDS; ++i)
        EXPECT_EQ(sensorModel().frameWords[i], expected[i]) << "frameWords word " << i;
}

// Block b starts at parameter word 3 + 15 * b, which leaves words 0 to 2 outside the three blocks.
// Word 14 of block 2, for example, is parameter word 3 + 30 + 14 = 47 and must read 0x402F.
TEST(Packing, CopyVarsToPP_CopiesEachBlockAndClearsWord15) {
    fillModel();
    for (unsigned short block = 0; block <= 2; ++block) {
        // Refilled for each block: the block before has already cleared word 15, and that old zero
        // would satisfy the check below even if this copy did not write it.
        fillPacket(0x7000);
        CopyVarsToPP(block);
        for (int k = 0; k < BLOCK_WORDS; ++k)
            EXPECT_EQ(sensorModel().frameWords[k], 0x4000 + 3 + 15 * block + k)
                << "block " << block << " word " << k;
        EXPECT_EQ(sensorModel().frameWords[15], 0) << "block " << block;
    }
}

// Copies in both directions must ignore a number outside their range, so the packet, the
// parameters and the calibration record are all compared with their state before the calls.
TEST(Packing, BlockOrChannelOutOfRange_ChangesNothing) {
    SensorModel& model = sensorModel();

    fillModel();
    const CalibrationRecord calibrationBefore = model.calibration;
    unsigned short modelBefore[PARAMETER_WORDS];
    std::memcpy(modelBefore, model.parameter, sizeof model.parameter);

    // Blocks are 0..2, channels 0 (SLAVE) and 1 (MASTER).
    for (unsigned short outside : {2, 3, 4, 0xFFFF}) {
        SCOPED_TRACE(testing::Message() << "number " << outside);
        fillPacket(0x7000);
        // 2 is still a valid block, so the parameter copies would rightly work with it; as a
        // channel it is already out of range. From 3 on, all four copies must do nothing.
        if (outside != 2) {
            CopyVarsToPP(outside);
            CopyPPtoVars(outside);
        }
        CopyPPtoCalibData(outside);
        CopyCalibDataToPP(outside);
        for (int i = 0; i < PP_WORDS; ++i)
            EXPECT_EQ(model.frameWords[i], 0x7000 + i) << "frameWords word " << i;
        EXPECT_TRUE(std::equal(model.parameter, model.parameter + PARAMETER_WORDS, modelBefore));
        EXPECT_EQ(std::memcmp(&model.calibration, &calibrationBefore, sizeof model.calibration), 0);
    }
}

TEST(Packing, CopyPPtoVars_Block2_ChangesWords33To47Only) {
    fillModel();
    fillPacket(0x7000);
    CopyPPtoVars(2);
    for (int w = 0; w < PARAMETER_WORDS; ++w) {
        // Parameter word 33 takes packet word 0 and word 47 takes packet word 14, which is 0x700E.
        // Packet word 15 (0x700F) must not turn up in the model.
        const unsigned short expected =
            w >= 33 ? static_cast<unsigned short>(0x7000 + w - 33) : 0x4000 + w;
        EXPECT_EQ(sensorModel().parameter[w], expected) << "parameter word " << w;
    }
}

TEST(Packing, CalibrationHeader_RangeAbove16Bits_RoundTripsAndSetsHeaderWord11) {
    SensorModel& model = sensorModel();

    // Header word 11 and the low half of Range compete for packet word 11. The header gets 0x010B
    // there and Range 0x3456, so the packet shows which one won.
    CalibrationChannel& master = model.calibration.master;
    for (int i = 0; i < 12; ++i)
        master.header[i] = static_cast<unsigned short>(0x0100 + i);
    // Both halves of each value are non-zero and all their bytes differ, so swapped halves or
    // swapped bytes cannot go unnoticed.
    master.range = 0x00123456;
    master.offset = 0xFEDC8765;
    fillPacket(0x7000);
    CopyCalibDataToPP(1);

    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(model.frameWords[i], 0x0100 + i) << "frameWords word " << i;
    EXPECT_EQ(model.frameWords[11], 0x3456) << "low half of Range, not header word 11";
    EXPECT_EQ(model.frameWords[12], 0x0012);
    EXPECT_EQ(model.frameWords[13], 0x8765);
    EXPECT_EQ(model.frameWords[14], 0xFEDC);
    EXPECT_EQ(model.frameWords[15], 0);

    // In the frame: Range in bytes 28-31, Offset in 32-35, low half first, each high byte first.
    FillTxBuf(103, 1, model.frameWords);
    // Packet word n starts at byte 6 + 2 * n of the request frame: word 11, the low half of Range,
    // is at byte 28 and word 14 ends at byte 35.
    const unsigned char tail[] = {0x34, 0x56, 0x00, 0x12, 0x87, 0x65, 0xFE, 0xDC};
    for (int b = 0; b < 8; ++b)
        EXPECT_EQ(sensorLink().requestFrame[28 + b], tail[b]) << "frame byte " << 28 + b;

    CalibrationChannel& slave = model.calibration.slave;
    // Cleared so that whatever is found below was unpacked from the packet, which still holds the
    // MASTER values. The channel number only selects the record to fill, so they arrive in SLAVE.
    slave = CalibrationChannel{};
    CopyPPtoCalibData(0);
    EXPECT_EQ(slave.range, 0x00123456u);
    EXPECT_EQ(slave.offset, 0xFEDC8765u);
    EXPECT_EQ(slave.header[11], 0x3456);
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(slave.header[i], 0x0100 + i) << "header word " << i;
}

// The two halves must be joined as 32 bits before the sign is taken. Low 0x7960 with high 0xFFFE
// gives 0xFFFE7960, which is -100000.
TEST(Packing, SignedThirtyTwoBitValues_FromLowThenHighWord) {
    SensorModel& model = sensorModel();

    struct Case {
        unsigned short low, high;
        int32_t expected;
    };
    const Case cases[] = {
        {0x0000, 0x0000, 0},         {0x0001, 0x0000, 1},         {0xFFFF, 0x0000, 65535},
        {0x0000, 0x0001, 65536},     {0xFFFF, 0xFFFF, -1},        {0xFFFE, 0xFFFF, -2},
        {0x0000, 0x8000, INT32_MIN}, {0xFFFF, 0x7FFF, INT32_MAX}, {0x7960, 0xFFFE, -100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "low 0x" << c.low << " high 0x" << c.high);
        std::fill(model.frameWords, model.frameWords + PP_WORDS, 0);
        model.frameWords[3] = c.low;
        model.frameWords[4] = c.high;
        CopyPPtoRAWVars();
        EXPECT_EQ(model.umValue, c.expected);

        // Cleared again because words 3 and 4 still hold the pair from the step before; in this
        // layout the two values under test lie in words 5 and 6 and words 7 and 8.
        std::fill(model.frameWords, model.frameWords + PP_WORDS, 0);
        model.frameWords[5] = c.low;
        model.frameWords[6] = c.high;
        model.frameWords[7] = c.low;
        model.frameWords[8] = c.high;
        CopyPPtoRAW18();
        EXPECT_EQ(model.umValueA, c.expected);
        EXPECT_EQ(model.umValueB, c.expected);

        // This layout is four pairs in words 0 to 7, low half first, so with the same pair in
        // each, all four fields must give the value of the case.
        for (int i = 0; i < 8; i += 2) {
            model.frameWords[i] = c.low;
            model.frameWords[i + 1] = c.high;
        }
        CopyPPtoRAW16();
        EXPECT_EQ(model.umTeachA, c.expected);
        EXPECT_EQ(model.umTeachB, c.expected);
        EXPECT_EQ(model.umloTHD, c.expected);
        EXPECT_EQ(model.umupTHD, c.expected);
    }
}

TEST(Packing, CopyPPtoRAWVars_UnpacksEveryWordOfAMeasurementFrame) {
    SensorModel& model = sensorModel();

    fillModel();
    // Starting at 0xF000 sets the top bit of every word: a 16-bit field that was sign-extended
    // would come out negative and fail. Only umValue is signed, and it joins word 4 as the high
    // half with word 3 as the low one.
    fillPacket(0xF000);
    CopyPPtoRAWVars();
    EXPECT_EQ(model.Aval, 0xF000);
    EXPECT_EQ(model.Bval, 0xF001);
    EXPECT_EQ(model.Mvalue, 0xF002);
    EXPECT_EQ(model.umValue, static_cast<int32_t>(0xF004F003));
    EXPECT_EQ(model.poti, 0xF005);
    EXPECT_EQ(model.dynpowA, 0xF006);
    EXPECT_EQ(model.dynpowB, 0xF007);
    EXPECT_EQ(model.peakwA, 0xF008);
    EXPECT_EQ(model.peakwB, 0xF009);
    EXPECT_EQ(model.anaMax, 0xF00A);
    EXPECT_EQ(model.anaMin, 0xF00B);
    EXPECT_EQ(model.raw15, 0xF00E);
    EXPECT_EQ(model.instate, 0xF00F);
    EXPECT_EQ(model.parameter[PW_TEACH_VALUE_A], 0xF00C);
    EXPECT_EQ(model.parameter[PW_TEACH_VALUE_B], 0xF00D);
    // Words 12 and 13 of the packet are the only ones that go into the parameters. All other
    // parameter words must keep their fillModel value.
    for (int w = 0; w < PARAMETER_WORDS; ++w) {
        if (w != PW_TEACH_VALUE_A && w != PW_TEACH_VALUE_B) {
            EXPECT_EQ(model.parameter[w], 0x4000 + w) << "parameter word " << w;
        }
    }
}

TEST(Packing, CopyPPtoRAW18_UnpacksARecorderSample) {
    SensorModel& model = sensorModel();

    fillPacket(0x0100);
    CopyPPtoRAW18();
    EXPECT_EQ(model.Aval, 0x0100);
    EXPECT_EQ(model.Bval, 0x0101);
    EXPECT_EQ(model.Mvalue, 0x0102);
    EXPECT_EQ(model.umValue, 0x01040103);
    EXPECT_EQ(model.umValueA, 0x01060105);
    EXPECT_EQ(model.umValueB, 0x01080107);
    EXPECT_EQ(model.edcntA, 0x0109);
    EXPECT_EQ(model.edcntB, 0x010A);
}

// The frame as the controller sends it (code 8, words from byte 4), decoded and unpacked.
TEST(Packing, MeasurementFrame_SetsTheTeachValuesOfTheModel) {
    SensorModel& model = sensorModel();
    SensorLink& line = sensorLink();

    // Starting values that differ from the 700 and 900 sent below, so the result must come from
    // the frame.
    model.parameter[PW_TEACH_VALUE_A] = 512;
    model.parameter[PW_TEACH_VALUE_B] = 512;
    std::memset(line.answerFrame, 0, kvor::FRAME_SIZE);
    PutFrameWord(line.answerFrame, 0, 0x00AA);
    PutFrameWord(line.answerFrame, 2, 8);
    PutFrameWord(line.answerFrame, 4 + 2 * 12, 700);
    PutFrameWord(line.answerFrame, 4 + 2 * 13, 900);
    // The decoding has to come first: it returns the code found at byte 2 and fills frameWords,
    // from which CopyPPtoRAWVars then reads the teach values in words 12 and 13 (bytes 28 and 30).
    ASSERT_EQ(GetRxBuf(), 8);
    CopyPPtoRAWVars();
    EXPECT_EQ(model.parameter[PW_TEACH_VALUE_A], 700);
    EXPECT_EQ(model.parameter[PW_TEACH_VALUE_B], 900);
}
