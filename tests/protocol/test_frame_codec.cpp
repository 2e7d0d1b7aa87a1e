// SPDX-License-Identifier: GPL-3.0-or-later
// The 36-byte frame in both directions, byte by byte: command frames and the two kinds of
// answer as they are built, and answers decoded by their code.
#include <array>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "protocol/frame_codec.h"

namespace {

using Frame = std::array<unsigned char, kvor::FRAME_SIZE>;

std::string hex(const unsigned char* bytes, int count) {
    std::string text;
    char byte[4];
    for (int i = 0; i < count; ++i) {
        std::snprintf(byte, sizeof byte, "%02X ", bytes[i]);
        text += byte;
    }
    return text;
}

// Word i = 0x0101 * (i + 1) + 0x1000: each byte on the line tells which word it came from.
std::array<unsigned short, 16> markedWords() {
    std::array<unsigned short, 16> words{};
    for (int i = 0; i < 16; ++i)
        words[i] = static_cast<unsigned short>(0x1000 + 0x0101 * (i + 1));
    return words;
}

// The frame expected from a head of three words and data words from `first` on.
Frame expectedFrame(std::array<unsigned short, 3> head, int headWords, const unsigned short* data,
                    int dataWords) {
    Frame frame{};
    int at = 0;
    for (int i = 0; i < headWords; ++i, at += 2)
        PutFrameWord(frame.data(), at, head[i]);
    for (int i = 0; i < dataWords; ++i, at += 2)
        PutFrameWord(frame.data(), at, data ? data[i] : 0);
    return frame;
}

void expectFrame(const Frame& got, const Frame& expected) {
    EXPECT_EQ(got, expected) << "on the wire: " << hex(got.data(), kvor::FRAME_SIZE)
                             << "\nexpected:    " << hex(expected.data(), kvor::FRAME_SIZE);
}

} // namespace

TEST(FrameCodec, Words_AreHighByteFirst) {
    unsigned char bytes[2] = {};
    PutFrameWord(bytes, 0, 0xA1B2);
    EXPECT_EQ(bytes[0], 0xA1);
    EXPECT_EQ(bytes[1], 0xB2);
    EXPECT_EQ(FrameWordAt(bytes, 0), 0xA1B2);
}

TEST(FrameCodec, CommandFrame_SyncCommandArgumentThenDataWords0To14) {
    const auto words = markedWords();
    Frame frame;
    frame.fill(0xEE);
    EncodeCommandFrame(frame.data(), kvor::CMD_WRITE_EEPROM, 0x0102, words.data());
    expectFrame(frame, expectedFrame({kvor::SYNC_OUT, kvor::CMD_WRITE_EEPROM, 0x0102}, 3,
                                     words.data(), kvor::SENT_WORDS));
}

TEST(FrameCodec, CommandFrame_WithoutWords_SendsZeros) {
    Frame frame;
    frame.fill(0xEE);
    EncodeCommandFrame(frame.data(), kvor::CMD_ECHO, 0, nullptr);
    expectFrame(frame,
                expectedFrame({kvor::SYNC_OUT, kvor::CMD_ECHO, 0}, 3, nullptr, kvor::SENT_WORDS));
}

TEST(FrameCodec, Answers_OrdinaryEchoesTheArgument_WideCarriesSixteenWords) {
    const auto words = markedWords();
    Frame ordinary, wide;
    EncodeOrdinaryAnswer(ordinary.data(), kvor::CMD_READ_RAM, 2, words.data());
    EncodeWideAnswer(wide.data(), kvor::CMD_MEASURE, words.data());
    expectFrame(ordinary, expectedFrame({kvor::SYNC_IN, kvor::CMD_READ_RAM, 2}, 3, words.data(),
                                        kvor::SENT_WORDS));
    expectFrame(wide, expectedFrame({kvor::SYNC_IN, kvor::CMD_MEASURE, 0}, 2, words.data(),
                                    kvor::WIDE_WORDS));
}

TEST(FrameCodec, DecodeAnswer_ByCode_TakesFifteenOrSixteenWords) {
    struct Case {
        unsigned short code;
        int result;
        bool wide; // 16 words from byte 4, else 15 words from byte 6 and word 15 kept
    };
    const Case cases[] = {
        {kvor::CMD_READ_RAM, kvor::ORDINARY_ANSWER, false},
        {kvor::CMD_ECHO, kvor::ORDINARY_ANSWER, false},
        {kvor::CMD_READ_CALIB, kvor::ORDINARY_ANSWER, false},
        {kvor::CMD_MEASURE, kvor::MEASUREMENT_ANSWER, true},
        {kvor::CMD_UM_TEACH, kvor::WIDE_ANSWER, true},
        {kvor::CMD_RECORD, kvor::WIDE_ANSWER, true},
        {19, kvor::WIDE_ANSWER, true},
        // Codes of 0x8000 and above are read as negative and fall to the ordinary answer.
        {0x8008, kvor::ORDINARY_ANSWER, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        Frame frame{};
        PutFrameWord(frame.data(), 0, kvor::SYNC_IN);
        PutFrameWord(frame.data(), 2, c.code);
        for (int i = 0; i < 16; ++i)
            PutFrameWord(frame.data(), 4 + 2 * i, static_cast<unsigned short>(0x0A00 + i));
        std::array<unsigned short, 16> packet;
        packet.fill(0x7777);

        EXPECT_EQ(DecodeAnswerFrame(frame.data(), packet.data()), c.result);
        const int first = c.wide ? 0 : 1; // the first data word's index on the line
        for (int i = 0; i < (c.wide ? 16 : 15); ++i)
            EXPECT_EQ(packet[i], 0x0A00 + first + i) << "packet word " << i;
        if (!c.wide) {
            EXPECT_EQ(packet[15], 0x7777) << "word 15 is not in an ordinary answer";
        }
    }
}

TEST(FrameCodec, RoundTrip_OrdinaryAnswerDecodesToTheWordsSent) {
    const auto words = markedWords();
    Frame frame;
    EncodeOrdinaryAnswer(frame.data(), kvor::CMD_READ_EEPROM, 1, words.data());
    std::array<unsigned short, 16> packet{};
    ASSERT_EQ(DecodeAnswerFrame(frame.data(), packet.data()), kvor::ORDINARY_ANSWER);
    for (int i = 0; i < kvor::SENT_WORDS; ++i)
        EXPECT_EQ(packet[i], words[i]) << "word " << i;
}
