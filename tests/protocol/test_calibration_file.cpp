// SPDX-License-Identifier: GPL-3.0-or-later
// A calibration file's text taken apart: the header into the channel's block, the 1024 table
// values into the look-up table, and the reason when the text is not a calibration file.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/calibration_file.h"

namespace {

// Builds calibration texts in memory, runs ParseCalibrationFile over them and checks the result
// code, the reason, the channel's block and the table. header() and table() supply well-formed
// sections that the tests join, shorten or spoil. parse() fills the outputs with known values
// beforehand, so a test can tell what the parser wrote from what it left alone.
std::string header() {
    return "[HEADER]\r\nWord0 11\r\nWord1 12\r\nRange 240000\r\nOffset 100000\r\n"
           "Word2 13\r\nWord3 14\r\n";
}

// `count` table values, value i = 3 * i.
std::string table(int count) {
    std::string text = "[XFLASH]\r\n";
    for (int i = 0; i < count; ++i)
        text += std::to_string(3 * i) + "\r\n";
    return text;
}

// Holds all outputs of one parser call by value, so they stay valid after the text is gone.
struct Parsed {
    CalibrationFileResult result;
    std::string reason;
    CalibrationChannel block;
    std::vector<unsigned short> table;
};

Parsed parse(const std::string& text) {
    // The braces zero the block; tests that expect a range of 0 for an item never read rely on
    // this.
    Parsed p{};
    // The marker lies far above the largest table value, 3 * 1023 = 3069, so it can't be mistaken
    // for one.
    p.table.assign(LIN_ARRAY_WORDS, 0xEEEE);
    char reason[64] = "untouched";
    p.result = ParseCalibrationFile(text.data(), text.size(), p.block, p.table.data(), reason,
                                    sizeof reason);
    p.reason = reason;
    return p;
}

} // namespace

TEST(CalibrationFile, HeaderAndTable_GoIntoTheBlockAndTheTable_TheRestOfTheTableZero) {
    const Parsed p = parse(header() + table(LIN_TABLE_WORDS));
    ASSERT_EQ(p.result, CALIB_FILE_READ) << p.reason;
    EXPECT_EQ(p.block.header[0], 11);
    EXPECT_EQ(p.block.header[1], 12);
    EXPECT_EQ(p.block.range, 240000u);
    EXPECT_EQ(p.block.offset, 100000u);
    EXPECT_EQ(p.block.header[2], 13);
    EXPECT_EQ(p.block.header[3], 14);
    for (int i = 0; i < LIN_TABLE_WORDS; ++i)
        ASSERT_EQ(p.table[i], 3 * i) << "table value " << i;
    // These words held the marker before the call, so zeros here were written by the parser.
    for (int i = LIN_TABLE_WORDS; i < LIN_ARRAY_WORDS; ++i)
        ASSERT_EQ(p.table[i], 0) << "word " << i << " after the table";
}

TEST(CalibrationFile, WithoutHeader_TheFirstWordIsSkipped_AndTheBlockKept) {
    const Parsed p = parse("LINEAR\r\n" + table(LIN_TABLE_WORDS));
    ASSERT_EQ(p.result, CALIB_FILE_READ) << p.reason;
    EXPECT_EQ(p.block.range, 0u);
    // The last value being 3069 shows that the skipped word did not shift the table.
    EXPECT_EQ(p.table[LIN_TABLE_WORDS - 1], 3 * (LIN_TABLE_WORDS - 1));
}

TEST(CalibrationFile, TextsThatAreNoCalibrationFile_FailWithTheReason_TableUntouched) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // Values are numbered from 1 in the reason: with 1023 values number 1024 is missing, and after
    // table(10) the "x" stands in place of value 11. The complete table behind it does not help.
    const Case cases[] = {
        {"empty", "", "the file is empty"},
        {"blanks only", " \r\n\t\r\n", "the file is empty"},
        {"header item without number", "[HEADER]\r\nWord0 11\r\nWord1\r\n[XFLASH]\r\n",
         "bad [HEADER] (six names with 32-bit numbers)"},
        {"no table after the header", header() + "[TABLE]\r\n1\r\n",
         "no [XFLASH] section after the header"},
        {"header only", header(), "no [XFLASH] section after the header"},
        {"a value short", header() + table(LIN_TABLE_WORDS - 1),
         "table value 1024 missing or not 32-bit"},
        {"a word in the table", header() + table(10) + "x\r\n" + table(LIN_TABLE_WORDS),
         "table value 11 missing or not 32-bit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed p = parse(c.text);
        EXPECT_EQ(p.result, CALIB_FILE_MALFORMED);
        EXPECT_EQ(p.reason, c.reason);
        // In the case that is one value short, 1023 good values precede the failure and the marker
        // must still be there: the caller's table may change only when the whole text is good.
        EXPECT_EQ(p.table[0], 0xEEEE) << "the table changed although the file failed";
    }
}

// Unlike the table, header items reach the block one by one, so a failed parse can leave it partly
// filled.
TEST(CalibrationFile, HeaderThatFailsLater_KeepsTheItemsReadBeforeTheFailure) {
    const Parsed p = parse("[HEADER]\r\nWord0 11\r\nWord1 12\r\nRange x\r\n");
    EXPECT_EQ(p.result, CALIB_FILE_MALFORMED);
    EXPECT_EQ(p.block.header[0], 11);
    EXPECT_EQ(p.block.header[1], 12);
    EXPECT_EQ(p.block.range, 0u);
}

TEST(CalibrationFile, TextIsReadOnlyUpToItsLength) {
    // The table's last value lies beyond the length given: the text is one value short.
    const std::string text = header() + table(LIN_TABLE_WORDS);
    // Cuts just before the first digit of the last value. The digits still follow in memory, so a
    // parser that ran on to the terminating null would find all 1024 values and succeed.
    const std::size_t cut = text.rfind("3069");
    // Calls the parser directly because parse() passes the full size of its text.
    Parsed p{};
    p.table.assign(LIN_ARRAY_WORDS, 0xEEEE);
    char reason[64] = {};
    EXPECT_EQ(
        ParseCalibrationFile(text.data(), cut, p.block, p.table.data(), reason, sizeof reason),
        CALIB_FILE_MALFORMED);
    EXPECT_STREQ(reason, "table value 1024 missing or not 32-bit");
}
