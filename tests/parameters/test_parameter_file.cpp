// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter file behind SEND and GET with the File target, and the RAM/EEPROM/File group:
// the bytes written, what is read back and how, the dialogs and every failure's status text.
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include "device/model/parameter_defaults.h"
#include "device/model/parameter_model.h"
#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "program_fixture.h"
#include "protocol/parameter_keys.h"
#include "ui/parameters/parameter_file.h"
#include "ui/parameters/parameter_panels.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

// Drives the parameter file through the main window's SEND and GET buttons, and in places through
// SendParaToFile and ReadParaFromFile directly. A test turns on the File target, sets the answers
// for the coming dialogs, clicks, and then compares the status line, the bytes on disk, the model
// and the panels. The model and the panels are separate copies of the values, so several tests set
// them apart to see which one an action changes. The last test checks the key table itself.
class ParameterFile : public ProgramTestWithoutSessionThread {
  protected:
    // The click is handled before this returns, so a test can read the status line on the next
    // line.
    static void click(int control) {
        QTest::mouseClick(Inspect_Control(panelHandles().pHandle, control), Qt::LeftButton);
    }

    // This is a toggle: a second call in the same test would turn File off again and fall back to
    // RAM.
    void chooseFileTarget() { click(MAIN_RBT_FILE); }

    std::string path(const char* name) const { return projectPath(name).toStdString(); }

    // Gives the newest entry of the status history, or an empty string when nothing has been
    // reported yet.
    static std::string lastStatus() {
        const auto h = Inspect_TextHistory(panelHandles().pHandle, MAIN_STATUS);
        return h.empty() ? std::string() : h.back();
    }

    // A file that cannot be opened gives empty bytes, the same as an empty file.
    static QByteArray bytesOf(const std::string& file) {
        QFile f(QString::fromStdString(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Opening for writing cuts an existing file to nothing first, and the QFile closes at the end
    // of the scope, so the text is on disk for the next reader. A failed ASSERT leaves only this
    // helper, not the test that called it.
    static void writeFile(const std::string& file, const char* text) {
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Starts at -1, which is neither on nor off, so a value that was never filled in cannot pass
    // for either.
    static int radio(int control) {
        int value = -1;
        GetCtrlVal(panelHandles().pHandle, control, &value);
        return value;
    }
};

// Values each display rule lets through, different from the defaults and from each other.
void fillModelWithValidValues() {
    // Eleven words of block 0 and six each of blocks 1 and 2, as pairs of word index and value.
    const unsigned short shownWords[][2] = {
        {PW_EVAL_MODE, 2},        {PW_TRIGGER_MODE, 3},      {PW_ANALOG_OUT_MODE, 4},
        {PW_ANALOG_ZOOM_MODE, 6}, {PW_HARDWARE_MODE, 0},     {PW_AVERAGE, 1999},
        {PW_POLARITY, 0},         {PW_UPPER_TOLERANCE, 301}, {PW_LOWER_TOLERANCE, 302},
        {PW_RS232_MODE, 2},       {PW_RS232_BAUDRATE, 3},    {PW_POWER_A, 901},
        {PW_POWER_MODE_A, 0},     {PW_VIDEO_THD_A, 201},     {PW_TEACH_VALUE_A, 1701},
        {PW_EVAL_BEGIN_A, 11},    {PW_EVAL_END_A, 3901},     {PW_POWER_B, 902},
        {PW_POWER_MODE_B, 0},     {PW_VIDEO_THD_B, 202},     {PW_TEACH_VALUE_B, 1702},
        {PW_EVAL_BEGIN_B, 12},    {PW_EVAL_END_B, 3902},
    };
    for (const auto& w : shownWords)
        sensorModel().parameter[w[0]] = w[1];
    // Fills the words left over: from 11 in block 0 and from 6 in the others. The value tells
    // block and word, so a mix-up shows: block 2, word 14 gets 60000 + 200 + 14 = 60214, which
    // still fits 16 bits.
    for (int block = 0; block < 3; ++block)
        for (int k = block == 0 ? 11 : 6; k < BLOCK_WORDS; ++k)
            sensorModel().parameter[blockWord(block, k)] =
                static_cast<unsigned short>(60000 + 100 * block + k);
}

TEST_F(ParameterFile, SendThenGet_RestoresAll45Words) {
    SensorModel& model = sensorModel();

    fillModelWithValidValues();
    // Comes before the copy, so saved holds the words as they stand once the panels have been set.
    SetPanelValues();
    unsigned short saved[PARAMETER_WORDS];
    std::copy(model.parameter, model.parameter + PARAMETER_WORDS, saved);
    chooseFileTarget();
    const std::string file = path("K-VOR-PARA.ini");
    // The answer has to be in place before the click, because the file dialog opens while the
    // click is being handled.
    PopupSeam_AnswerFile(file.c_str());
    click(MAIN_BTN_SEND);
    EXPECT_EQ(lastStatus(), "Parameter saved to file!");
    ASSERT_EQ(PopupSeam_Records().size(), 1u);
    EXPECT_EQ(PopupSeam_Records()[0].title, "K-VOR-QX-DU-Series Parameter File");
    EXPECT_EQ(PopupSeam_Records()[0].text, "K-VOR-PARA.ini");

    const QByteArray bytes = bytesOf(file);
    EXPECT_EQ(bytes, bytesOf(PARAMETER_FIXTURES "/all_words.ini"))
        << "the fixture that an independent .ini reader checks:\n"
        << bytes.toStdString();
    // Equal counts mean that no line ends in a bare line feed.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count("\n"));
    // Three sections of 15 keys each.
    EXPECT_EQ(bytes.count(" = "), 45);
    EXPECT_LT(bytes.indexOf("[PARA0]"), bytes.indexOf("[PARA1]"));
    EXPECT_LT(bytes.indexOf("[PARA1]"), bytes.indexOf("[PARA2]"));
    // The file has its own key order: Lower-Tolerance comes first here, although the model was
    // filled with the upper one first.
    EXPECT_LT(bytes.indexOf("Lower-Tolerance = 302"), bytes.indexOf("Upper-Tolerance = 301"));
    EXPECT_GT(bytes.indexOf("Video-Thd-Auto-B = 202\r\n"), bytes.indexOf("[PARA2]"));
    EXPECT_GT(bytes.indexOf("Para14 = 60214"), bytes.indexOf("[PARA2]"));
    EXPECT_LT(bytes.indexOf("Para11 = 60011"), bytes.indexOf("[PARA1]"));

    // Clears the words so that the comparison below can pass only on values from the file. The
    // loop starts at 3 because the keys cover the block words, which begin there.
    for (int w = 3; w < PARAMETER_WORDS; ++w)
        model.parameter[w] = 0;
    PopupSeam_AnswerFile(file.c_str());
    click(MAIN_BTN_GET);
    EXPECT_EQ(lastStatus(), "Parameter read from file!");
    EXPECT_EQ(PopupSeam_Records().back().title, "K-VOR-QX-DU-Series-Parameter-File");
    for (int w = 3; w < PARAMETER_WORDS; ++w)
        EXPECT_EQ(model.parameter[w], saved[w]) << "word " << w;
    double teachB = 0;
    GetCtrlVal(panelHandles().pPara2, PARA_TEACH_VALUE, &teachB);
    EXPECT_EQ(teachB, 1702) << "the panels show what was read";
}

TEST_F(ParameterFile, Read_MatchesNamesWithoutCaseAndBlanks_KeepsWordsWithoutKeys) {
    SensorModel& model = sensorModel();

    const std::string file = path("hand-made.ini");
    // Mixes CRLF with bare LF, changes the case of sections and keys, and varies the blanks around
    // names and equal signs; all of it must still match.
    writeFile(file, "[para1]\r\n  teach-value-a   =  1000\r\n"
                    "[PARA2]\nVIDEO-THD-AUTO-B=77\n  para14 = 5\n");
    // The file has no key for this word, so 123 must survive the read.
    model.parameter[PW_POWER_A] = 123;
    // The result is the number of values taken, one for each of the three keys.
    EXPECT_EQ(ReadParaFromFile(model.parameter, file.c_str()), 3);
    EXPECT_EQ(model.parameter[PW_TEACH_VALUE_A], 1000);
    EXPECT_EQ(model.parameter[PW_VIDEO_THD_B], 77);
    EXPECT_EQ(model.parameter[blockWord(2, 14)], 5);
    EXPECT_EQ(model.parameter[blockWord(1, 14)], 0) << "keys restart per section";
    EXPECT_EQ(model.parameter[PW_POWER_A], 123);
}

// A damaged file must neither arrive cut nor be dropped without a word: the values that are
// words are taken, and the keys whose values are not keep their words and are named.
TEST_F(ParameterFile, Get_ValuesThatAreNoWords_AreNotTaken_AndNamedInTheStatusLine) {
    SensorModel& model = sensorModel();

    fillModelWithValidValues();
    unsigned short saved[PARAMETER_WORDS];
    std::copy(model.parameter, model.parameter + PARAMETER_WORDS, saved);
    const std::string file = path("damaged.ini");
    // Writes a complete file without a dialog, so that the two replacements below are its only
    // damage.
    ASSERT_EQ(SendParaToFile(model.parameter, file.c_str()), 1);
    QByteArray bytes = bytesOf(file);
    bytes.replace("Eval-Mode = 2\r\n", "Eval-Mode = banana\r\n")
        .replace("Average = 1999\r\n", "Average = 99999999\r\n");
    writeFile(file, bytes.constData());

    // Moves the model away from the saved values; otherwise words that were never read would still
    // compare equal. The two words noted next are what the damaged keys must leave in place.
    setParameterDefaults();
    SetPanelValues();
    const unsigned short evalMode = model.parameter[PW_EVAL_MODE];
    const unsigned short average = model.parameter[PW_AVERAGE];
    chooseFileTarget();
    PopupSeam_AnswerFile(file.c_str());
    click(MAIN_BTN_GET);
    EXPECT_EQ(lastStatus(), "Parameter file: not taken: Eval-Mode = banana, Average = 99999999");
    EXPECT_EQ(model.parameter[PW_EVAL_MODE], evalMode);
    EXPECT_EQ(model.parameter[PW_AVERAGE], average);
    // Goes through the whole key table, so one bad value must not stop the good ones before or
    // after it from being taken.
    for (const ParameterKey& k : kParameterKeys) {
        if (k.word == PW_EVAL_MODE || k.word == PW_AVERAGE)
            continue;
        EXPECT_EQ(model.parameter[k.word], saved[k.word]) << k.section << " " << k.key;
    }
    double power = 0;
    GetCtrlVal(panelHandles().pPara1, PARA_POWER, &power);
    EXPECT_EQ(power, saved[PW_POWER_A]) << "the panels show what was taken";
}

TEST_F(ParameterFile, Get_ValuesNotTaken_TheStatusLineNamesAsManyAsItHolds) {
    struct Case {
        const char* text;
        const char* status;
    };
    // The limit is 72 characters. In the first case two entries make 62, and the third would make
    // 84, so ", ..." stands for the rest; the valid Hardware-Mode is not named. In the second, the
    // whole value would make 77, so it is cut after 13 characters. In the third, 65536 is one
    // above the largest 16-bit word, while 65535 is taken and goes unnamed.
    const Case cases[] = {
        {"[PARA0]\nEval-Mode = x\nTrigger-Mode = 70000\nAnalog-Out-Mode = -1\n"
         "Hardware-Mode = 1\n",
         "Parameter file: not taken: Eval-Mode = x, Trigger-Mode = 70000, ..."},
        {"[PARA1]\nVideo-Thd-A = 0123456789abcdefghijklmnopqrstuvwxyz\n",
         "Parameter file: not taken: Video-Thd-A = 0123456789abc..."},
        {"[PARA2]\nPara14 = 65536\nPara13 = 65535\n", "Parameter file: not taken: Para14 = 65536"},
    };
    // Clicked once, outside the loop: the target stays on File from one GET to the next, and
    // another click would switch it off.
    chooseFileTarget();
    const std::string file = path("damaged.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile(file, c.text);
        PopupSeam_AnswerFile(file.c_str());
        click(MAIN_BTN_GET);
        EXPECT_EQ(lastStatus(), c.status);
        EXPECT_LE(lastStatus().size(), 72u);
    }

    // With no value taken the model is unchanged, and the panels keep the user's edits.
    sensorModel().parameter[PW_EVAL_MODE] = 1;
    // Model and panel now differ, 1 against 3, so a refresh of the panels from the model would
    // show as 1.
    SetCtrlVal(panelHandles().pPara0, PARA0_EVAL_MODE, 3);
    writeFile(file, "[PARA0]\nEval-Mode = banana\n");
    PopupSeam_AnswerFile(file.c_str());
    click(MAIN_BTN_GET);
    EXPECT_EQ(lastStatus(), "Parameter file: not taken: Eval-Mode = banana");
    EXPECT_EQ(sensorModel().parameter[PW_EVAL_MODE], 1);
    int ring = -1;
    GetCtrlVal(panelHandles().pPara0, PARA0_EVAL_MODE, &ring);
    EXPECT_EQ(ring, 3);
}

TEST_F(ParameterFile, CancelledDialogs_SaveNothingAndReadNothing) {
    chooseFileTarget();
    // A null answer stands for a cancelled dialog. SEND then gives the same text as for a failed
    // write.
    PopupSeam_AnswerFile(nullptr);
    click(MAIN_BTN_SEND);
    EXPECT_EQ(lastStatus(), "Parameter saving to file failed!");
    EXPECT_FALSE(QFile::exists(projectPath("K-VOR-PARA.ini")));

    sensorModel().parameter[PW_POWER_B] = 432;
    PopupSeam_AnswerFile(nullptr);
    click(MAIN_BTN_GET);
    EXPECT_EQ(lastStatus(), "Parameter not read from file!");
    EXPECT_EQ(sensorModel().parameter[PW_POWER_B], 432);
}

TEST_F(ParameterFile, ExistingFile_IsOverwrittenOnlyWhenConfirmed) {
    chooseFileTarget();
    const std::string file = path("K-VOR-PARA.ini");
    writeFile(file, "[PARA0]\nEval-Mode = 3\n");
    const QByteArray before = bytesOf(file);

    // SEND asks twice when the file exists: first for the name, then whether to overwrite. Both
    // answers are set beforehand, 0 for no and 1 for yes.
    PopupSeam_AnswerFile(file.c_str());
    PopupSeam_AnswerConfirm(0);
    click(MAIN_BTN_SEND);
    EXPECT_EQ(lastStatus(), "Parameter not saved to file!");
    EXPECT_EQ(bytesOf(file), before);
    const PopupRecord& confirm = PopupSeam_Records().back();
    EXPECT_EQ(confirm.kind, PopupRecord::Confirm);
    EXPECT_EQ(confirm.title, "ATTENTION!");
    EXPECT_EQ(confirm.text, "Parameter-File already exist! - Overwrite ?");

    PopupSeam_AnswerFile(file.c_str());
    PopupSeam_AnswerConfirm(1);
    click(MAIN_BTN_SEND);
    EXPECT_EQ(lastStatus(), "Parameter saved to file!");
    // The old file held a single key, so 45 shows that it was replaced as a whole.
    EXPECT_EQ(bytesOf(file).count(" = "), 45);
}

// A write or read that fails says so; "saved" or "read" would be a failure reported as success.
TEST_F(ParameterFile, FailedWriteOrRead_IsReportedAsFailed) {
    SensorModel& model = sensorModel();

    chooseFileTarget();
    // The folder does not exist, so the file cannot be created.
    const std::string unwritable = path("no-such-folder/K-VOR-PARA.ini");
    PopupSeam_AnswerFile(unwritable.c_str());
    click(MAIN_BTN_SEND);
    EXPECT_EQ(lastStatus(), "Parameter saving to file failed!");
    // The direct call returns 0 on failure, where a successful write gives 1.
    EXPECT_EQ(SendParaToFile(model.parameter, unwritable.c_str()), 0);

    model.parameter[PW_EVAL_MODE] = 1;
    SetCtrlVal(panelHandles().pPara0, PARA0_EVAL_MODE, 3); // an edit not yet taken into the model
    PopupSeam_AnswerFile(path("missing.ini").c_str());
    click(MAIN_BTN_GET);
    EXPECT_EQ(lastStatus(), "Parameter not read from file!");
    int ring = -1;
    GetCtrlVal(panelHandles().pPara0, PARA0_EVAL_MODE, &ring);
    EXPECT_EQ(ring, 3) << "a failed read does not overwrite the panels";
    // A file that cannot be read gives -1, apart from the count of values that a successful read
    // returns.
    EXPECT_EQ(ReadParaFromFile(model.parameter, path("missing.ini").c_str()), -1);

    const std::string foreign = path("foreign.ini");
    // This file opens and reads well but has no known section. With nothing taken and nothing to
    // name, GET reports it like a missing file.
    writeFile(foreign, "[OTHER]\nkey = 1\n");
    PopupSeam_AnswerFile(foreign.c_str());
    click(MAIN_BTN_GET);
    EXPECT_EQ(lastStatus(), "Parameter not read from file!");
}

// The steps build on each other, each starting from the state the last one left. The second click
// on File turns it off, and with no button on the group goes back to RAM. The last step clicks RAM
// while it is on: it would go off, but the fallback turns it on again, so RAM cannot be switched
// off by itself.
TEST_F(ParameterFile, TargetGroup_KeepsOneButtonOnAndFallsBackToRam) {
    struct Step {
        int clicked;
        int target, ram, eeprom, file;
    };
    // A click toggles the clicked button: on when it was off, off when it was on.
    const Step steps[] = {
        {MAIN_RBT_EEPROM, TARGET_EEPROM, 0, 1, 0}, {MAIN_RBT_FILE, TARGET_FILE, 0, 0, 1},
        {MAIN_RBT_FILE, TARGET_RAM, 1, 0, 0},      {MAIN_RBT_EEPROM, TARGET_EEPROM, 0, 1, 0},
        {MAIN_RBT_EEPROM, TARGET_RAM, 1, 0, 0},    {MAIN_RBT_RAM, TARGET_RAM, 1, 0, 0},
    };
    EXPECT_EQ(parameterTarget().target, TARGET_RAM);
    for (const Step& s : steps) {
        click(s.clicked);
        EXPECT_EQ(parameterTarget().target, s.target);
        EXPECT_EQ(radio(MAIN_RBT_RAM), s.ram);
        EXPECT_EQ(radio(MAIN_RBT_EEPROM), s.eeprom);
        EXPECT_EQ(radio(MAIN_RBT_FILE), s.file);
    }
}

// Two keys on one word would overwrite each other on reading, so each word may occur once.
TEST(ParameterKeys, FortyFiveDistinctBlockWordsInSectionOrder) {
    bool seen[PARAMETER_WORDS] = {};
    for (int i = 0; i < PARAMETER_KEY_COUNT; ++i) {
        const ParameterKey& k = kParameterKeys[i];
        // Checked with ASSERT because the word is used as an index right below, and the section
        // number is counted from word 3.
        ASSERT_GE(k.word, 3);
        EXPECT_FALSE(seen[k.word]) << k.key;
        seen[k.word] = true;
        // With 15 words to a block, words 3 to 17 give PARA0, 18 to 32 PARA1 and 33 to 47 PARA2.
        EXPECT_EQ(std::string(k.section), "PARA" + std::to_string((k.word - 3) / BLOCK_WORDS))
            << k.key;
    }
}

} // namespace
