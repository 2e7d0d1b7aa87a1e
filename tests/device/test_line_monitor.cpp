// SPDX-License-Identifier: GPL-3.0-or-later
// The line monitor's ring and the text of its entries, without any port: what the ring keeps
// when it is full, how each kind of entry reads, and which code it files under.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/monitor/line_entry.h"
#include "device/monitor/line_ring.h"
#include "protocol/commands.h"
#include "protocol/frame_codec.h"

namespace {

// Builds line entries by hand and checks which of them LineRing keeps, how FormatLineEntry words
// them and which code EntryCode files them under. The frame helpers use the protocol's own
// encoders, so the bytes are laid out as real frames. The code given to entryOf means something
// different for each kind: the command sent before for received bytes, the unanswered command for
// a time-out, and the adapter latency in milliseconds for an opened port. Left at -1, it adds
// nothing to the text.
LineEntry entryOf(LineEntryKind kind, const std::vector<unsigned char>& bytes, int code = -1) {
    LineEntry e;
    // Has a fourth decimal on purpose: the expected texts show 12.346, rounded to three places and
    // padded to twelve characters.
    e.ms = 12.3456;
    e.kind = kind;
    e.port = 1;
    e.code = code;
    e.total = static_cast<int>(bytes.size());
    // total keeps the real length while bytes holds no more than KEPT_BYTES: a read of 130 bytes
    // is stored as total 130 and kept 128. Without the limit the copy would run past the end of
    // the array.
    e.kept = std::min<int>(e.total, LineEntry::KEPT_BYTES);
    std::copy(bytes.begin(), bytes.begin() + e.kept, e.bytes);
    return e;
}

std::vector<unsigned char> commandFrame(unsigned short code, unsigned short argument) {
    unsigned short words[15] = {};
    // Gives the words the values 1 to 15, all different, so a swapped or missing word shows in the
    // expected text.
    for (int i = 0; i < 15; ++i)
        words[i] = static_cast<unsigned short>(i + 1);
    std::vector<unsigned char> frame(kvor::FRAME_SIZE);
    EncodeCommandFrame(frame.data(), code, argument, words);
    return frame;
}

// An ordinary answer carries an argument, here fixed at 2, and fifteen words; the expected texts
// show both.
std::vector<unsigned char> ordinaryAnswer(unsigned short code) {
    unsigned short words[15] = {};
    words[0] = 0xBEEF;
    std::vector<unsigned char> frame(kvor::FRAME_SIZE);
    EncodeOrdinaryAnswer(frame.data(), code, 2, words);
    return frame;
}

std::vector<unsigned char> wideAnswer(unsigned short code) {
    unsigned short words[16] = {};
    words[0] = 0x1234;
    // Marks the sixteenth word, which only a wide answer has. A formatter that stopped after
    // fifteen words would lose ABCD.
    words[15] = 0xABCD;
    std::vector<unsigned char> frame(kvor::FRAME_SIZE);
    EncodeWideAnswer(frame.data(), code, words);
    return frame;
}

// Five entries go into three places, so numbers 0 and 1 are dropped and 2 to 4 remain. Numbers are
// not reused when old entries fall out, and end() is one past the newest, so a reader can carry on
// from the number it had reached.
TEST(LineRing, KeepsTheNewestEntries_NumberedFromTheFirstEverTaken) {
    LineRing ring(3);
    for (int i = 0; i < 5; ++i)
        ring.append().code = i;
    EXPECT_EQ(ring.size(), 3u);
    EXPECT_EQ(ring.begin(), 2u);
    EXPECT_EQ(ring.end(), 5u);
    for (std::uint64_t n = ring.begin(); n < ring.end(); ++n)
        EXPECT_EQ(ring.at(n).code, static_cast<int>(n));
}

// Clearing restarts the numbering, so a number remembered from before it no longer points to the
// same entry: 0 was code 7 and is now code 9.
TEST(LineRing, Clear_EmptiesAndNumbersFromZeroAgain) {
    LineRing ring(4);
    ring.append().code = 7;
    ring.append().code = 8;
    ring.clear();
    EXPECT_EQ(ring.size(), 0u);
    EXPECT_EQ(ring.end(), 0u);
    ring.append().code = 9;
    EXPECT_EQ(ring.at(0).code, 9);
}

TEST(LineRing, DefaultCapacity_IsAHundredThousand) {
    EXPECT_EQ(LineRing().capacity(), 100000u);
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct TextCase {
    const char* name;
    LineEntry entry;
    const char* expected;
};

// GoogleTest finds this by argument type, so it must stay in the same namespace as TextCase;
// otherwise a failure would print the raw bytes of the whole entry.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class EntryText : public ::testing::TestWithParam<TextCase> {};

TEST_P(EntryText, ReadsAsExpected) {
    EXPECT_EQ(FormatLineEntry(GetParam().entry), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EntryText,
    ::testing::Values(
        TextCase{"CommandFrame", entryOf(LineEntryKind::Sent, commandFrame(kvor::CMD_READ_RAM, 1)),
                 "      12.346 ms  COM1  PC->  READ_RAM (2)  arg 1  words 0001 0002 0003 0004 "
                 "0005 0006 0007 0008 0009 000A 000B 000C 000D 000E 000F"},
        TextCase{"OrdinaryAnswer",
                 entryOf(LineEntryKind::Received, ordinaryAnswer(kvor::CMD_READ_RAM)),
                 "      12.346 ms  COM1  ->PC  READ_RAM (2)  arg 2  words BEEF 0000 0000 0000 "
                 "0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000"},
        TextCase{"MeasurementAnswerHasSixteenWords",
                 entryOf(LineEntryKind::Received, wideAnswer(kvor::CMD_MEASURE)),
                 "      12.346 ms  COM1  ->PC  MEASURE (8)  words 1234 0000 0000 0000 0000 0000 "
                 "0000 0000 0000 0000 0000 0000 0000 0000 0000 ABCD"},
        TextCase{"UnnamedCode", entryOf(LineEntryKind::Received, ordinaryAnswer(20)),
                 "      12.346 ms  COM1  ->PC  code 20  arg 2  words BEEF 0000 0000 0000 0000 "
                 "0000 0000 0000 0000 0000 0000 0000 0000 0000 0000"},
        TextCase{"BytesWithoutSync", entryOf(LineEntryKind::Received, {0x12, 0x34, 0xFF}),
                 "      12.346 ms  COM1  ->PC  3 bytes, no frame: 12 34 FF"},
        TextCase{"Flushed", entryOf(LineEntryKind::Flushed, {0x00, 0xAA}),
                 "      12.346 ms  COM1  --    flushed 2 bytes: 00 AA"},
        TextCase{"TimedOut", entryOf(LineEntryKind::TimedOut, {}, kvor::CMD_ECHO),
                 "      12.346 ms  COM1  --    time-out: no answer to ECHO (5)"},
        TextCase{"Opened", entryOf(LineEntryKind::Opened, {'/', 'd', 'e', 'v'}),
                 "      12.346 ms  COM1  --    port opened (/dev)"},
        TextCase{"OpenedWithAdapterLatency",
                 entryOf(LineEntryKind::Opened, {'/', 'd', 'e', 'v'}, 16),
                 "      12.346 ms  COM1  --    port opened (/dev, USB adapter latency 16 ms)"},
        TextCase{"Closed", entryOf(LineEntryKind::Closed, {}),
                 "      12.346 ms  COM1  --    port closed"},
        TextCase{"Lost", entryOf(LineEntryKind::Lost, {}),
                 "      12.346 ms  COM1  --    port lost: the line failed"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// The answers that come without a frame are named by the command sent before them.
TEST(EntryText, RawAnswers_AreNamedByTheCommandBefore) {
    const std::string text = FormatLineEntry(
        entryOf(LineEntryKind::Received, std::vector<unsigned char>(72, 'K'), kvor::CMD_FIRMWARE));
    EXPECT_EQ(text.rfind("      12.346 ms  COM1  ->PC  72 bytes, firmware text: 4B 4B", 0), 0u)
        << text;
    // Each byte prints as a space and two digits, so 72 bytes take exactly 216 characters after
    // the colon: none is left out and nothing follows.
    EXPECT_EQ(text.size() - text.find(':') - 1, 72u * 3) << text;
    const std::string block = FormatLineEntry(
        entryOf(LineEntryKind::Received, std::vector<unsigned char>(128, 1), kvor::CMD_DATA64));
    EXPECT_NE(block.find("128 bytes, data block: 01 01"), std::string::npos) << block;
    // The same length after another command did not make a frame.
    const std::string junk = FormatLineEntry(
        entryOf(LineEntryKind::Received, std::vector<unsigned char>(72, 'K'), kvor::CMD_ECHO));
    EXPECT_NE(junk.find("72 bytes, no frame"), std::string::npos) << junk;
}

TEST(EntryText, LongRead_KeepsItsStartAndCountsTheRest) {
    // Two bytes more than an entry keeps, so the text must say how many are not shown.
    LineEntry e = entryOf(LineEntryKind::Received, std::vector<unsigned char>(130, 0x11));
    const std::string text = FormatLineEntry(e);
    EXPECT_NE(text.find("130 bytes, no frame: 11 11"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 15), "11 ... (2 more)") << text;
    // After the colon come 128 kept bytes of three characters each and the 13 characters of " ...
    // (2 more)", 397 in all.
    EXPECT_EQ(text.size() - text.find(':') - 1, 128u * 3 + 13) << text;
}

TEST(EntryCode, FramesFileUnderTheirCode_TimeOutsUnderTheCommand_TheRestUnderNone) {
    // entryOf leaves the code field at -1 here, so the 5 can only have been read from the frame's
    // bytes.
    EXPECT_EQ(EntryCode(entryOf(LineEntryKind::Sent, commandFrame(kvor::CMD_ECHO, 0))), 5);
    EXPECT_EQ(EntryCode(entryOf(LineEntryKind::Received, wideAnswer(kvor::CMD_RECORD))), 18);
    // A time-out has no bytes to read, so its code comes from the entry's own field.
    EXPECT_EQ(EntryCode(entryOf(LineEntryKind::TimedOut, {}, kvor::CMD_HARDWARE)), 10);
    EXPECT_EQ(EntryCode(entryOf(LineEntryKind::Received, {0x01, 0x02})), -1);
    // A command frame read back (an echo of the wrong sync) is no answer.
    EXPECT_EQ(EntryCode(entryOf(LineEntryKind::Received, commandFrame(kvor::CMD_ECHO, 0))), -1);
    // The bytes form a complete answer with code 2, yet the kind decides: what was flushed is
    // filed under no code.
    EXPECT_EQ(EntryCode(entryOf(LineEntryKind::Flushed, ordinaryAnswer(2))), -1);
}

} // namespace
