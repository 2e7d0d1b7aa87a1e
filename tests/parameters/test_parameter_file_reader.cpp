// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a parameter file from disk: every value is the one the .ini objects read, and a file
// that cannot be read changes nothing. The text alone: tests/protocol/.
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
