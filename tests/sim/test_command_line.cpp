// SPDX-License-Identifier: GPL-3.0-or-later
// The kvor-sim command line: the values each option takes, and what is refused.
#include <gtest/gtest.h>

#include "command_line.h"

namespace kvorsim::test {
namespace {

// Feeds arguments to parseCommandLine() and checks the returned flag, the stored settings and, for
// a refused rate, the exact error text.
TEST(SimCommandLine, Baud_TakesTheRateOrItsIndex) {
    struct Case {
        const char* value;
        int index; // -1: refused
    };
    // A value may be a listed rate or an index from 0 to 4: "115200" and "4" both give 4, while
    // "5" is past the last index. "19200x" and "1e5" are refused because the whole text has to be
    // a number in plain digits.
    const Case cases[] = {
        {"9600", 0},    {"19200", 1}, {"38400", 2}, {"57600", 3},  {"115200", 4},
        {"0", 0},       {"4", 4},     {"5", -1},    {"14400", -1}, {"-1", -1},
        {"19200x", -1}, {"", -1},     {"1e5", -1},
    };
    for (const Case& c : cases) {
        ProgramSettings settings;
        // Starting from 1 shows that "9600" and "0" really store 0.
        settings.options.baudIndex = 1;
        std::string error;
        const bool taken = parseCommandLine({"--baud", c.value}, settings, error);
        EXPECT_EQ(taken, c.index >= 0) << c.value << ": " << error;
        if (c.index >= 0)
            EXPECT_EQ(settings.options.baudIndex, c.index) << c.value;
        else
            EXPECT_EQ(error, std::string("bad value for --baud: ") + c.value +
                                 " (9600, 19200, 38400, 57600 or 115200)");
    }
}

TEST(SimCommandLine, Version_IsAnOptionOfItsOwn) {
    ProgramSettings settings;
    std::string error;
    ASSERT_TRUE(parseCommandLine({"--version"}, settings, error)) << error;
    EXPECT_TRUE(settings.version);
    EXPECT_FALSE(settings.help);
    EXPECT_NE(helpText().find("--version"), std::string::npos);
    EXPECT_NE(helpText().find("--baud RATE"), std::string::npos);
}

} // namespace
} // namespace kvorsim::test
