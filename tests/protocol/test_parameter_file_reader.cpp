// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a parameter file's text: which values are taken as words, which keys are named as not
// taken with their line and text, and how a refused value is shown.
#include <algorithm>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "protocol/parameter_file_reader.h"
#include "protocol/parameter_keys.h"

namespace {

// Fills the words before values are taken, so that a word left alone differs from one that was set
// to 0.
constexpr unsigned short KEPT = 0xB00B;

struct ValueCase {
    const char* text;
    bool taken;
    unsigned short word;       // when taken
    ParameterValueFault fault; // when not
};

TEST(ParameterFileReader, AValueIsTakenOnlyWhenItIsAWord) {
    // The taken cases allow a plus sign, leading zeros and trailing blanks. Whole numbers outside
    // 0 to 65535 are NotAWord however long they are: 4294967296 is 2 to the 32nd and would become
    // 0 if it wrapped in 32 bits. Text that is not a plain decimal number throughout is
    // NotANumber, so "12 apples" is not read as 12.
    const ValueCase cases[] = {
        {"0", true, 0, {}},
        {"65535", true, 65535, {}},
        {"+7", true, 7, {}},
        {"007", true, 7, {}},
        {"1000 \t", true, 1000, {}},
        {"65536", false, 0, ParameterValueFault::NotAWord},
        {"70000", false, 0, ParameterValueFault::NotAWord},
        {"99999999", false, 0, ParameterValueFault::NotAWord},
        {"-1", false, 0, ParameterValueFault::NotAWord},
        {"4294967296", false, 0, ParameterValueFault::NotAWord},
        {"99999999999999999999999", false, 0, ParameterValueFault::NotAWord},
        {"banana", false, 0, ParameterValueFault::NotANumber},
        {"", false, 0, ParameterValueFault::NotANumber},
        {"1.5", false, 0, ParameterValueFault::NotANumber},
        {"0x10", false, 0, ParameterValueFault::NotANumber},
        {"12 apples", false, 0, ParameterValueFault::NotANumber},
        {"= 3", false, 0, ParameterValueFault::NotANumber},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string("Average = ") + c.text);
        const ParameterFileValues v =
            ParameterValuesFromText(std::string("[PARA0]\r\nAverage = ") + c.text + "\r\n");
        ASSERT_TRUE(v.read);
        EXPECT_EQ(v.taken[PW_AVERAGE], c.taken);
        if (c.taken) {
            EXPECT_EQ(v.words[PW_AVERAGE], c.word);
            EXPECT_TRUE(v.problems.empty());
            continue;
        }
        // The checks below read the first problem, so the test must stop here if there is none.
        ASSERT_EQ(v.problems.size(), 1u);
        EXPECT_STREQ(v.problems[0].section, "PARA0");
        EXPECT_STREQ(v.problems[0].key, "Average");
        EXPECT_EQ(v.problems[0].line, 2);
        EXPECT_EQ(v.problems[0].text, c.text);
        EXPECT_EQ(v.problems[0].fault, c.fault);
    }
}

TEST(ParameterFileReader, ProblemsNameTheLineInFileOrder_AndTheLastLineOfAKeyCounts) {
    // The line ends are mixed on purpose: CR LF, LF and a lone CR each count as one line, and the
    // comment and the blank line count too. Section and key in lower case still match, and the
    // problem names the key as "Average". PARA1 stands before PARA0, so the order of the problems
    // can be seen to follow the text.
    const std::string text = "; written by hand\r\n"
                             "[PARA1]\r\n"
                             "Power-A = 1o00\r\n" // line 3
                             "\r\n"
                             "[para0]\n"
                             "  average = 99999999\n" // line 6
                             "Eval-Mode = banana\r"   // line 7, a lone CR ends it
                             "Polarity = 7\n"         // line 8: bad, then good again below
                             "Polarity = 0\n"
                             "Trigger-Mode = 2\n"
                             "Trigger-Mode = -3\n"; // line 11: the last one counts
    const ParameterFileValues v = ParameterValuesFromText(text);
    ASSERT_EQ(v.problems.size(), 4u);
    const struct {
        const char* key;
        int line;
        const char* text;
    } expected[] = {{"Power-A", 3, "1o00"},
                    {"Average", 6, "99999999"},
                    {"Eval-Mode", 7, "banana"},
                    {"Trigger-Mode", 11, "-3"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_STREQ(v.problems[i].key, expected[i].key);
        EXPECT_EQ(v.problems[i].line, expected[i].line) << expected[i].key;
        EXPECT_EQ(v.problems[i].text, expected[i].text);
    }
    EXPECT_TRUE(v.taken[PW_POLARITY]);
    EXPECT_EQ(v.words[PW_POLARITY], 0);
    EXPECT_FALSE(v.taken[PW_TRIGGER_MODE]) << "an earlier good line does not stand in";

    unsigned short words[PARAMETER_WORDS];
    std::fill(std::begin(words), std::end(words), KEPT);
    // The count is that of the words written. Polarity alone was taken, so the refused keys leave
    // their words at the fill value.
    EXPECT_EQ(TakeParameterValues(v, words), 1);
    EXPECT_EQ(words[PW_POLARITY], 0);
    EXPECT_EQ(words[PW_AVERAGE], KEPT);
    EXPECT_EQ(words[PW_EVAL_MODE], KEPT);
}

// The limit of 16 applies to the value alone, not to the key in front of it. The dots count
// towards it: 13 characters of the long value and three dots make 16, while "banana" is shown
// whole.
TEST(ParameterFileReader, ItemText_IsCutAndShowsNoControlBytes) {
    ParameterValueProblem p{"PARA0", "Eval-Mode", 2, "banana", ParameterValueFault::NotANumber};
    EXPECT_EQ(ProblemItemText(p, 16), "Eval-Mode = banana");
    p.text = "a-very-long-value-indeed";
    EXPECT_EQ(ProblemItemText(p, 16), "Eval-Mode = a-very-long-v...");
    // 0x01, 0x7F and 0x85 are control codes in Latin-1 and each becomes one question mark. 0xB5 is
    // the micro sign there and stays.
    p.text = std::string("x\x01y\x7F\x85\xB5", 6);
    EXPECT_EQ(ProblemItemText(p, 16), "Eval-Mode = x?y??\xB5");
}

} // namespace
