// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder data file's bytes as the file format rewrites them after a run: the number of
// samples of a run that ended early.
#include <string>

#include <QFile>
#include <gtest/gtest.h>

#include "protocol/recorder_format.h"

namespace {

// The number of samples is rewritten in the fourth line only, and only in a file that starts
// with the header's lines; anything else is left as it is.
TEST(RecorderSampleCount, RewritesTheFourthLineOnly_AndRefusesWhatIsNoHeader) {
    QFile fixture(RECORDER_FIXTURES "/polled_three_rows.dat");
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const std::string good = fixture.readAll().toStdString();
    const std::string line = "Number of Samples:\t3\r\n";
    ASSERT_NE(good.find(line), std::string::npos);

    std::string bytes = good;
    ASSERT_TRUE(RestateRecorderSampleCount(bytes, 12345));
    std::string expected = good;
    expected.replace(good.find(line), line.size(), "Number of Samples:\t12345\r\n");
    EXPECT_EQ(bytes, expected);
    ASSERT_TRUE(RestateRecorderSampleCount(bytes, 0));
    EXPECT_NE(bytes.find("\r\nNumber of Samples:\t0\r\nRange Master"), std::string::npos);

    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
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
        EXPECT_EQ(text, c.bytes);
    }
}

} // namespace
