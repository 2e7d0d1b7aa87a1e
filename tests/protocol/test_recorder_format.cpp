// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder data file's header lines and rows as bytes: labels, tabs, the micro sign as the
// single byte 0xB5, CR LF, and lines that do not fit refused rather than cut; the number of
// samples of a run that ended early rewritten in a written header.
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "protocol/recorder_format.h"

namespace {

// The values differ from each other so that a line with the wrong field shows. The slave range is
// negative to check the sign, and the mode is left to the caller because it changes the sample
// count and the column line.
RecorderHeader sampleHeader(unsigned short mode) {
    RecorderHeader h;
    h.date = "03-14-2024";
    h.time = "09:26:53";
    h.mode = mode;
    h.samples = 500;
    h.increment = 0.2;
    h.rangeMaster = 240000;
    h.rangeSlave = -5;
    h.offsetMaster = 100000;
    h.offsetSlave = 0;
    return h;
}

// Builds the string from the returned length, so the bytes are compared exactly as counted. A
// refused line is reported as a failure and gives an empty string, because -1 turned into a size
// would be a huge length.
std::string headerLine(const RecorderHeader& h, int index) {
    char line[128];
    const int length = FormatRecorderHeaderLine(h, index, line, sizeof line);
    EXPECT_GE(length, 0) << "line " << index;
    return length < 0 ? std::string() : std::string(line, static_cast<std::size_t>(length));
}

// The number of samples is rewritten in the fourth line only, and only in a file that starts
// with the header's lines; anything else is left as it is.
TEST(RecorderSampleCount, RewritesTheFourthLineOnly_AndRefusesWhatIsNoHeader) {
    // Binary mode keeps the CR LF pairs as they are in the file; the line searched for below ends
    // with one.
    std::ifstream fixture(RECORDER_FIXTURES "/polled_three_rows.dat", std::ios::binary);
    ASSERT_TRUE(fixture.is_open());
    const std::string good{std::istreambuf_iterator<char>(fixture), {}};
    const std::string line = "Number of Samples:\t3\r\n";
    ASSERT_NE(good.find(line), std::string::npos);

    std::string bytes = good;
    // The number grows from one digit to five, so the text after it has to move. Comparing all the
    // bytes shows that nothing else changed.
    ASSERT_TRUE(RestateRecorderSampleCount(bytes, 12345));
    std::string expected = good;
    expected.replace(good.find(line), line.size(), "Number of Samples:\t12345\r\n");
    EXPECT_EQ(bytes, expected);
    // This restates a header that was already restated, now with a shorter number. The search
    // includes the start of the next line, so leftover digits or a lost line end would fail it.
    ASSERT_TRUE(RestateRecorderSampleCount(bytes, 0));
    EXPECT_NE(bytes.find("\r\nNumber of Samples:\t0\r\nRange Master"), std::string::npos);

    // Changes the first match in a copy of the good file. The text must occur there, since replace
    // throws when find returns npos.
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The label and its tab are 19 characters, so the cut at 19 ends just before the number and
    // the cut at 20 just after the digit 3. The other cases damage the number, a line end, the
    // label or the first line, one at a time.
    const struct {
        const char* fault;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut in the fourth line", good.substr(0, good.find(line) + 19)},
        {"no line end after the number", good.substr(0, good.find(line) + 20)},
        {"no number", replaced(line, "Number of Samples:\t\r\n")},
        {"not a number", replaced(line, "Number of Samples:\t3a\r\n")},
        {"LF only before it", replaced("09:26:53\r\n", "09:26:53\n")},
        {"another fourth line", replaced(line, "Samples:\t3\r\n")},
        {"no date first", good.substr(good.find("Time:"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        std::string text = c.bytes;
        EXPECT_FALSE(RestateRecorderSampleCount(text, 7));
        // A refused text must come back byte for byte, so a caller can keep what it had.
        EXPECT_EQ(text, c.bytes);
    }
}

} // namespace

TEST(RecorderFormat, Header_NineLinesOfLabelTabValue_EndedByCrLf) {
    const RecorderHeader h = sampleHeader(0);
    const char* expected[RECORDER_HEADER_LINES] = {
        "Date:\t03-14-2024\r\n",
        "Time:\t09:26:53\r\n",
        "Time-Increment[s]:\t0.2\r\n",
        "Number of Samples:\t500\r\n",
        "Range Master [\xB5m]:\t240000\r\n",
        "Range Slave [\xB5m]:\t-5\r\n",
        "Offset Master [\xB5m]:\t100000\r\n",
        "Offset Slave [\xB5m]:\t0\r\n",
        "MASTER\tSLAVE\tMVAL\tMVAL[um]\tMA[\xB5m]\tSL[\xB5m]\r\n",
    };
    for (int i = 0; i < RECORDER_HEADER_LINES; ++i)
        EXPECT_EQ(headerLine(h, i), expected[i]) << "line " << i;
    // The valid indexes run from 0 to RECORDER_HEADER_LINES - 1; the first index past either end
    // is refused with -1.
    char line[128];
    EXPECT_EQ(FormatRecorderHeaderLine(h, RECORDER_HEADER_LINES, line, sizeof line), -1);
    EXPECT_EQ(FormatRecorderHeaderLine(h, -1, line, sizeof line), -1);
}

TEST(RecorderFormat, ColumnLineAndSampleCount_FollowTheMode) {
    struct Case {
        unsigned short mode;
        const char* samples;
        const char* columns;
    };
    // The header always asks for 500 samples, but mode 1 states 32000 whatever was asked. Modes 0
    // and 1 share their columns, while 2 and 3 have their own.
    const Case cases[] = {
        {0, "Number of Samples:\t500\r\n",
         "MASTER\tSLAVE\tMVAL\tMVAL[um]\tMA[\xB5m]\tSL[\xB5m]\r\n"},
        {1, "Number of Samples:\t32000\r\n",
         "MASTER\tSLAVE\tMVAL\tMVAL[um]\tMA[\xB5m]\tSL[\xB5m]\r\n"},
        {2, "Number of Samples:\t500\r\n", "MASTER\tSLAVE\tMVAL\tM_EDGE\tS_EDGE\r\n"},
        {3, "Number of Samples:\t500\r\n", "M-VAL[\xB5m]\tM-VALUE\tMA [\xB5m]\tSL [\xB5m]\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        const RecorderHeader h = sampleHeader(c.mode);
        EXPECT_EQ(headerLine(h, 3), c.samples);
        EXPECT_EQ(headerLine(h, 8), c.columns);
    }
}

TEST(RecorderFormat, Row_SixSignedDecimalsTabSeparated_EndedByCrLf) {
    const RecorderRow row{1024, -3, 2048, 123456, -7, 0};
    char line[128];
    const int length = FormatRecorderRow(row, line, sizeof line);
    // A refused row gives length -1, which is taken as an empty string here so that the comparison
    // fails cleanly.
    EXPECT_EQ(std::string(line, length > 0 ? length : 0), "1024\t-3\t2048\t123456\t-7\t0\r\n");
}

TEST(RecorderFormat, LineThatDoesNotFit_IsRefused_NotCut) {
    const RecorderRow row{1024, -3, 2048, 123456, -7, 0};
    const std::string full = "1024\t-3\t2048\t123456\t-7\t0\r\n";
    char line[64];
    // Room for the text but not its terminating zero is too small.
    EXPECT_EQ(FormatRecorderRow(row, line, full.size()), -1);
    // The row is 26 characters long. A size of 26 is refused and 27 is enough, and the returned
    // length leaves out the terminating zero.
    EXPECT_EQ(FormatRecorderRow(row, line, full.size() + 1), static_cast<int>(full.size()));
    // The date line needs 18 characters and a zero, so 8 bytes cannot hold it.
    EXPECT_EQ(FormatRecorderHeaderLine(sampleHeader(0), 0, line, 8), -1);
    EXPECT_EQ(FormatRecorderRow(row, nullptr, sizeof line), -1);
}
