// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter blocks and calibration headers in the 16-word packet, and 32-bit values as two
// words, low half first.
#include <array>
#include <cstdint>

#include <gtest/gtest.h>

#include "protocol/parameter_packing.h"

namespace {

using Packet = std::array<unsigned short, PP_WORDS>;
using Model = std::array<unsigned short, PARAMETER_WORDS>;

// Parameter word i = 0x100 + i, so that a word in the wrong place shows where it came from.
Model markedModel() {
    Model words{};
    for (int i = 0; i < PARAMETER_WORDS; ++i)
        words[i] = static_cast<unsigned short>(0x100 + i);
    return words;
}

} // namespace

TEST(ParameterPacking, ThirtyTwoBitValues_LowWordFirst_SignedAsTwosComplement) {
    struct Case {
        uint32_t value;
        unsigned short low, high;
        int32_t asSigned;
    };
    // 0x0001FFFF has a full low half and 0x80000000 an empty one, so swapped halves show in both.
    // The last two cases have the top bit set and read as negative numbers when taken as signed.
    const Case cases[] = {
        {0, 0, 0, 0},
        {0x0001FFFF, 0xFFFF, 0x0001, 0x0001FFFF},
        {0x12345678, 0x5678, 0x1234, 0x12345678},
        {0xFFFFFFFF, 0xFFFF, 0xFFFF, -1},
        {0x80000000, 0x0000, 0x8000, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "value 0x" << c.value);
        Packet frameWords{};
        // The value goes to words 5 and 6. Words 4 and 7 are checked for zero afterwards, so a
        // write beside the pair is noticed.
        Put32At(frameWords.data(), 5, c.value);
        EXPECT_EQ(frameWords[5], c.low);
        EXPECT_EQ(frameWords[6], c.high);
        EXPECT_EQ(frameWords[4], 0);
        EXPECT_EQ(frameWords[7], 0);
        EXPECT_EQ(Unsigned32At(frameWords.data(), 5), c.value);
        EXPECT_EQ(Signed32At(frameWords.data(), 5), c.asSigned);
    }
}

TEST(ParameterPacking, EachBlock_PacksItsFifteenWordsIntoAClearedPacket_AndBack) {
    const Model model = markedModel();
    for (unsigned short block = 0; block < 3; ++block) {
        SCOPED_TRACE(testing::Message() << "block " << block);
        Packet frameWords;
        // The packet starts full of a marker, so a word that packing forgets to set or clear
        // cannot pass as zero.
        frameWords.fill(0xEEEE);
        ASSERT_EQ(PackParameterBlock(model.data(), block, frameWords.data()), 1);
        // The block's words lie side by side in the model, and blockWord gives the model index of
        // the block's word k.
        for (int k = 0; k < BLOCK_WORDS; ++k)
            EXPECT_EQ(frameWords[k], model[blockWord(block, k)]) << "packet word " << k;
        EXPECT_EQ(frameWords[15], 0) << "word 15 is cleared";

        // The empty model shows which words unpacking writes. The marked words start at 0x100, so
        // a restored word is never mistaken for an untouched zero.
        Model back{};
        ASSERT_EQ(UnpackParameterBlock(frameWords.data(), block, back.data()), 1);
        for (int i = 0; i < PARAMETER_WORDS; ++i) {
            // The upper bound is one past the block's last word, since k runs from 0 to
            // BLOCK_WORDS - 1.
            const bool inBlock = i >= blockWord(block, 0) && i < blockWord(block, BLOCK_WORDS);
            EXPECT_EQ(back[i], inBlock ? model[i] : 0) << "parameter word " << i;
        }
    }
}

// Block 3 is the first number past the end. Both directions return 0, and the target of each must
// stay as it was: the packet keeps its marker and the model its marked words.
TEST(ParameterPacking, BlockOutsideZeroToTwo_ChangesNothing) {
    Model model = markedModel();
    Packet frameWords;
    frameWords.fill(0xEEEE);
    EXPECT_EQ(PackParameterBlock(model.data(), 3, frameWords.data()), 0);
    EXPECT_EQ(frameWords[0], 0xEEEE);
    // The packet still holds the marker here, so an unpack that went ahead would overwrite marked
    // words and fail the comparison below.
    EXPECT_EQ(UnpackParameterBlock(frameWords.data(), 3, model.data()), 0);
    EXPECT_EQ(model, markedModel());
}

TEST(ParameterPacking, CalibrationChannel_ElevenHeaderWordsThenRangeAndOffset) {
    CalibrationChannel channel{};
    // All twelve header words are filled although eleven are sent, so that word 11 would show if
    // it got into the packet.
    for (int i = 0; i < 12; ++i)
        channel.header[i] = static_cast<unsigned short>(0x0C00 + i);
    // The low half is 0xA980 and the high half 0x0003, so a range cut to one word would come back
    // as 43392.
    channel.range = 0x0003A980;  // 240000 um: above 16 bits
    channel.offset = 0x000186A0; // 100000 um
    Packet frameWords;
    frameWords.fill(0xEEEE);
    PackCalibrationChannel(channel, frameWords.data());
    // Eleven header words and two 32-bit values of two words each fill packet words 0 to 14, which
    // leaves word 15 to be cleared.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(frameWords[i], 0x0C00 + i) << "header word " << i;
    EXPECT_EQ(Unsigned32At(frameWords.data(), PP_RANGE), channel.range);
    EXPECT_EQ(Unsigned32At(frameWords.data(), PP_OFFSET), channel.offset);
    EXPECT_EQ(frameWords[15], 0);

    // Header word 11 is never sent; unpacked it takes the low half of Range, as it arrives.
    CalibrationChannel back{};
    UnpackCalibrationChannel(frameWords.data(), back);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(back.header[i], channel.header[i]) << "header word " << i;
    EXPECT_EQ(back.header[11], 0xA980);
    EXPECT_EQ(back.range, channel.range);
    EXPECT_EQ(back.offset, channel.offset);
}
