// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a parameter file's text: which values are taken as words, which keys are named as not
// taken with their line and text, and that every value is the one the .ini objects read.
#include <string>
#include <vector>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "device/files/ini_text_items.h"
#include "device/files/parameter_file.h"
#include "platform/services/ini.h"
#include "protocol/parameter_file.h"
#include "protocol/parameter_file_reader.h"
#include "protocol/parameter_keys.h"

namespace {

constexpr unsigned short KEPT = 0xB00B;

struct ValueCase {
    const char* text;
    bool taken;
    unsigned short word;       // when taken
    ParameterValueFault fault; // when not
};

TEST(ParameterFileReader, AValueIsTakenOnlyWhenItIsAWord) {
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
        ASSERT_EQ(v.problems.size(), 1u);
        EXPECT_STREQ(v.problems[0].section, "PARA0");
        EXPECT_STREQ(v.problems[0].key, "Average");
        EXPECT_EQ(v.problems[0].line, 2);
        EXPECT_EQ(v.problems[0].text, c.text);
        EXPECT_EQ(v.problems[0].fault, c.fault);
    }
}

TEST(ParameterFileReader, ProblemsNameTheLineInFileOrder_AndTheLastLineOfAKeyCounts) {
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
    EXPECT_EQ(TakeParameterValues(v, words), 1);
    EXPECT_EQ(words[PW_POLARITY], 0);
    EXPECT_EQ(words[PW_AVERAGE], KEPT);
    EXPECT_EQ(words[PW_EVAL_MODE], KEPT);
}

TEST(ParameterFileReader, ItemText_IsCutAndShowsNoControlBytes) {
    ParameterValueProblem p{"PARA0", "Eval-Mode", 2, "banana", ParameterValueFault::NotANumber};
    EXPECT_EQ(ProblemItemText(p, 16), "Eval-Mode = banana");
    p.text = "a-very-long-value-indeed";
    EXPECT_EQ(ProblemItemText(p, 16), "Eval-Mode = a-very-long-v...");
    p.text = std::string("x\x01y\x7F\x85\xB5", 6);
    EXPECT_EQ(ProblemItemText(p, 16), "Eval-Mode = x?y??\xB5");
}

// Odd but readable texts: each must give every word the value the program's .ini objects give
// it, since the settings file and the files written so far are read by those.
TEST(ParameterFileReader, TakesTheValuesTheIniObjectsTake) {
    const std::string texts[] = {
        "\xEF\xBB\xBF[PARA0]\nEval-Mode = 3\n",
        "# comment\n; another\n[PARA0]\n; Eval-Mode = 2\nEval-Mode = 3\n  # Average = 9\n",
        "   [  PARA0  ]   trailing words\n\tEval-Mode\t=\t3\t\n",
        "Eval-Mode = 4\n[PARA0]\nAverage = 5\n",
        "[PARA0\nEval-Mode = 3\n[PARA1]\nPower-A = 9\n",
        "[\n[PARA0]\nEval-Mode = 3\n",
        "[PARA0]\rEval-Mode = 3\rAverage = 4\r",
        std::string("[PARA0]\nEval-Mode = 3\n\0Average = 4\n", 35),
        "[PARA0]\nEval-Mode = 3\n[PARA1]\nPower-A = 7\n[para0]\nEval-Mode = 1\n",
        "[PARA0]\nEval-Mode\nAverage = 5\n= 6\nPolarity=0\n",
        "[PARA0]\nEval-Mode == 3\nAverage =\n",
        "[PARA2]\nPARA14 = 65535\nVideo-Thd-Auto-B = 0\n[PARA1]\nPara14 = 1\n",
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("case.ini").toStdString();
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.data(), static_cast<qint64>(text.size()));
        f.close();
        unsigned short byReader[PARAMETER_WORDS], byObject[PARAMETER_WORDS];
        std::fill(std::begin(byReader), std::end(byReader), KEPT);
        std::fill(std::begin(byObject), std::end(byObject), KEPT);
        const int taken = ReadParaFromFile(byReader, path.c_str());
        IniText ini = Ini_New(0);
        ASSERT_EQ(Ini_ReadFromFile(ini, path.c_str()), 0);
        IniTextItems items(ini);
        EXPECT_EQ(taken, GetParameterItems(items, byObject));
        Ini_Dispose(ini);
        for (int w = 0; w < PARAMETER_WORDS; ++w)
            EXPECT_EQ(byReader[w], byObject[w]) << "word " << w;
    }
}

TEST(ParameterFileReader, FileThatCannotBeRead_ChangesNothing) {
    QTemporaryDir dir;
    unsigned short words[PARAMETER_WORDS];
    std::fill(std::begin(words), std::end(words), KEPT);
    std::vector<ParameterValueProblem> problems;
    for (const QString& path : {dir.filePath("missing.ini"), dir.path()}) {
        EXPECT_EQ(ReadParaFromFile(words, path.toLatin1().constData(), &problems), -1);
        EXPECT_FALSE(ReadParameterFileValues(path.toLatin1().constData()).read);
    }
    EXPECT_TRUE(problems.empty());
    for (unsigned short w : words)
        EXPECT_EQ(w, KEPT);
}

} // namespace
