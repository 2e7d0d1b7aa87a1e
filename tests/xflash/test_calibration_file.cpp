// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a channel's calibration file from the calibration panel's file buttons: where the
// header and the table go, what the panel shows, and how malformed files fail.
#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calibration_fixture.h"
#include "device/model/parameter_model.h"
#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"
#include "ui/xflash/calibration_file.h"

namespace {

using CalibrationFile = CalibrationTest;

// Text the file name box is expected to show once a read has failed for want of a usable file. A
// file refused for a value too wide for its word leaves the box alone.
constexpr const char* NO_FILE_TEXT = "No Calibration-Data-File selected!";
// Marks words before a read, so that a word left alone can be told from one that was zeroed.
constexpr unsigned short SENTINEL = 0xBEEF;

// One channel as seen from the panel and from the model. The pointers to members let a single test
// body run for both channels, and the "other" members name what a read for this channel must leave
// alone.
struct Channel {
    const char* name;
    int fileButton, fileName, lookupButton, headerButton;
    // The fields that show file items 2, 3 and 4, counted from 1: header word 1, Range and Offset.
    int header1Field, rangeField, offsetField;
    // The channel's table and the other one in the session's model.
    unsigned short (SensorModel::*table)[LIN_ARRAY_WORDS];
    unsigned short (SensorModel::*otherTable)[LIN_ARRAY_WORDS];
    // Applied to the record as model.calibration.*c.block, so a case holds no address into a live
    // model.
    CalibrationChannel CalibrationRecord::*block;
    CalibrationChannel CalibrationRecord::*otherBlock;
    // These have to stay dimmed, because no file has been read for the other channel.
    int otherLookupButton, otherHeaderButton;
};

// The values are matched to the members by position. The control ids are plain ints, so two of
// them swapped would still compile and the test would look at the wrong control.
const Channel kMaster = {"MASTER",
                         CALIB_BTN_FILE_A,
                         CALIB_FILE_NAME_A,
                         CALIB_BTN_LOOKUP_A,
                         CALIB_BTN_HEADER_A,
                         CALIB_HEADER1_A,
                         CALIB_RANGE_A,
                         CALIB_OFFSET_A,
                         &SensorModel::linArrayA,
                         &SensorModel::linArrayB,
                         &CalibrationRecord::master,
                         &CalibrationRecord::slave,
                         CALIB_BTN_LOOKUP_B,
                         CALIB_BTN_HEADER_B};
// Mirror image of kMaster: the B controls go with linArrayB and the slave block, and the "other"
// members point at the A side.
const Channel kSlave = {"SLAVE",
                        CALIB_BTN_FILE_B,
                        CALIB_FILE_NAME_B,
                        CALIB_BTN_LOOKUP_B,
                        CALIB_BTN_HEADER_B,
                        CALIB_HEADER1_B,
                        CALIB_RANGE_B,
                        CALIB_OFFSET_B,
                        &SensorModel::linArrayB,
                        &SensorModel::linArrayA,
                        &CalibrationRecord::slave,
                        &CalibrationRecord::master,
                        CALIB_BTN_LOOKUP_A,
                        CALIB_BTN_HEADER_A};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Channel& c, std::ostream* os) {
    *os << c.name;
}

// Starts at -1, a value no field is expected to show here, so a call that left the variable alone
// would not pass as a real 0. A double holds a 32-bit Range or Offset exactly.
double fieldValue(int control) {
    double value = -1;
    GetCtrlVal(panelHandles().pCalib, control, &value);
    return value;
}

// Copies the array into a vector, because EXPECT_EQ on two raw arrays passed as pointers would
// compare addresses and not words. `words` must not exceed the array's length.
std::vector<unsigned short> tableOf(const unsigned short* table, int words = LIN_ARRAY_WORDS) {
    return std::vector<unsigned short>(table, table + words);
}

// Builds the whole array expected after a good read: the file's table in the first LIN_TABLE_WORDS
// places and zero in any place after them. The file must hold at least that many values, as the
// loop does not check.
std::vector<unsigned short> expectedTable(const CalibrationTest::CalibFile& file) {
    std::vector<unsigned short> out(LIN_ARRAY_WORDS, 0);
    // The cast loses nothing for a file the program accepts, since its table values lie in
    // 0..65535.
    for (int i = 0; i < LIN_TABLE_WORDS; ++i)
        out[i] = static_cast<unsigned short>(file.table[i]);
    return out;
}

// Takes its channel from the parameter, so each test below runs once for MASTER and once for
// SLAVE.
class ReadByChannel : public CalibrationTest, public ::testing::WithParamInterface<Channel> {};

// Marks the other channel, reads a file for this one, then checks in turn the model, the untouched
// channel, the panel, the buttons and the dialog that was opened.
TEST_P(ReadByChannel, StoresTableAndHeader_ShowsThem_UndimsOnlyThisChannelsWriteButtons) {
    SensorModel& model = sensorModel();

    const Channel& c = GetParam();
    // Points into the live model, so the comparison after the read sees what the read stored
    // without fetching the table again.
    unsigned short* table = model.*c.table;
    unsigned short* otherTable = model.*c.otherTable;
    CalibrationChannel& other = model.calibration.*c.otherBlock;
    // Fills the other channel with values the read has no cause to write. If the file went to the
    // wrong channel, or to both, these marks would be gone.
    onSession([&c] {
        SensorModel& session = sensorModel();
        std::fill(session.*c.otherTable, session.*c.otherTable + LIN_ARRAY_WORDS, SENTINEL);
        CalibrationChannel& marked = session.calibration.*c.otherBlock;
        std::fill(std::begin(marked.header), std::end(marked.header), SENTINEL);
        marked.range = marked.offset = 0xDEADBEEF;
    });
    // A copy is needed here: `other` refers to the live block and would change along with it, so
    // comparing it with itself would prove nothing.
    const CalibrationChannel otherBefore = other;

    // Each channel gets its own seed, 1 for linArrayA and 2 for linArrayB, so the two runs store
    // different tables.
    const CalibFile file = sampleFile(table == model.linArrayA ? 1 : 2);
    const std::string path = writeFile("lin.dat", calibText(file));
    readFile(c.fileButton, path);

    // Compares the full array, so places after the file's table must have been set to zero too.
    EXPECT_EQ(tableOf(table), expectedTable(file));
    const CalibrationChannel& block = model.calibration.*c.block;
    // The file has Range and Offset between header words 1 and 2. File items 0 and 1 therefore go
    // to header[0] and header[1], items 2 and 3 to range and offset, and items 4 and 5 to
    // header[2] and header[3].
    EXPECT_EQ(block.header[0], file.header[0]);
    EXPECT_EQ(block.header[1], file.header[1]);
    EXPECT_EQ(block.range, file.header[2]);
    EXPECT_EQ(block.offset, file.header[3]);
    EXPECT_EQ(block.header[2], file.header[4]);
    EXPECT_EQ(block.header[3], file.header[5]);

    EXPECT_EQ(tableOf(otherTable), std::vector<unsigned short>(LIN_ARRAY_WORDS, SENTINEL));
    // Comparing the block's bytes also covers the header words that a calibration file does not
    // carry.
    EXPECT_EQ(std::memcmp(&other, &otherBefore, sizeof other), 0);

    // The box shows the full path, not just "lin.dat".
    EXPECT_EQ(textBox(c.fileName), path);
    EXPECT_EQ(fieldValue(c.header1Field), file.header[1]);
    EXPECT_EQ(fieldValue(c.rangeField), file.header[2]);
    EXPECT_EQ(fieldValue(c.offsetField), file.header[3]);
    EXPECT_EQ(lastStatus(), std::string("Calibration-Data-File read for ") + c.name + "!");

    EXPECT_FALSE(dimmed(c.lookupButton));
    EXPECT_FALSE(dimmed(c.headerButton));
    EXPECT_TRUE(dimmed(c.otherLookupButton));
    EXPECT_TRUE(dimmed(c.otherHeaderButton));

    // One record means that the file dialog was the only popup. The ASSERT ends the test here
    // otherwise, because the lines below index the first record.
    ASSERT_EQ(PopupSeam_Records().size(), 1u);
    EXPECT_EQ(PopupSeam_Records()[0].kind, PopupRecord::FileSelect);
    EXPECT_EQ(PopupSeam_Records()[0].title, "K-VOR-XFLASH-Calibration-File");
    EXPECT_EQ(PopupSeam_Records()[0].text, "XF-LINEAR.DAT");
}

// The channel's name becomes the end of the test's name. GoogleTest needs these names to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Channels, ReadByChannel, ::testing::Values(kMaster, kSlave),
                         [](const auto& info) { return std::string(info.param.name); });

// A file made from the sample with one change.
QByteArray sampleWith(const std::function<void(CalibrationTest::CalibFile&)>& change) {
    // Seed 5 is also used by tableStart, rangeLine and the expected table in
    // FileCases_AcceptOrFailCleanly. Changing it here alone would make their search texts miss and
    // their expected values differ.
    CalibrationTest::CalibFile file = CalibrationTest::sampleFile(5);
    change(file);
    return CalibrationTest::calibText(file);
}

// The unchanged sample, from which the cases below cut, replace or append text.
QByteArray sampleText() {
    return sampleWith([](CalibrationTest::CalibFile&) {});
}

// Works on its own copy and replaces every occurrence. A `from` that does not occur leaves the
// text as it was, so a case with a mistyped search text would test the good file instead.
QByteArray replaced(QByteArray text, const QByteArray& from, const QByteArray& to) {
    return text.replace(from, to);
}

// The sample's first table value as it stands in the file (with `suffix` after the number), and
// its Range line.
QByteArray tableStart(const char* suffix) {
    // The section line is part of the search text so that it matches the first table value and not
    // the same digits further down. With the suffix "x" a first value of 12 would become "12x".
    // The line ends must be those calibText writes.
    return "[XFLASH]\r\n" + QByteArray::number(CalibrationTest::sampleFile(5).table[0]) + suffix +
           "\r\n";
}
// Has to match calibText's Range line exactly, tab and line end included, since it serves as a
// search text.
QByteArray rangeLine() {
    return "Range\t" + QByteArray::number(CalibrationTest::sampleFile(5).header[2]) + "\r\n";
}

// Runs good and malformed contents through channel A's file button in one session. A good one must
// end with the sample's table, a bad one with a zeroed table, dimmed write buttons and the reason
// in the status line.
TEST_F(CalibrationFile, FileCases_AcceptOrFailCleanly) {
    SensorModel& model = sensorModel();

    // A fixed byte pattern, the same in each run: 7, 158, 53 and so on. As 151 is odd, the 4096
    // bytes contain each of the 256 byte values 16 times, zero bytes and line ends among them.
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 151 + 7) % 256);
    // With each line end turned into a tab the whole file is one line, which must still be read:
    // names and numbers are separated by white space, not by lines.
    QByteArray oneLine = sampleText();
    oneLine.replace("\r\n", "\t");
    // The sample padded with blanks to 1048577 bytes, one more than 1 MiB. Blanks after the table
    // would do no harm, so the size is the only reason to fail.
    QByteArray huge = sampleText();
    huge.resize(1024 * 1024 + 1, ' ');

    struct Case {
        const char* what;
        QByteArray content;
        const char* failure; // null: the read succeeds with the sample's table
    };
    // Places in the messages count from 1: f.table[4] is reported as value 5, and a table of 1023
    // values as value 1024 missing. 4294967296 is 2^32, the first value that needs more than 32
    // bits. Values that fit 32 bits but not their word are tested separately, because they fail
    // differently.
    const Case cases[] = {
        {"header word with further characters", replaced(sampleText(), "[HEADER]", "[HEADER]v2"),
         nullptr},
        {"table word with further characters", replaced(sampleText(), "[XFLASH]", "[XFLASH]_1"),
         nullptr},
        {"blanks and tabs on one line", oneLine, nullptr},
        {"words after the table are not read", sampleText() + "words that are no numbers 17",
         nullptr},
        {"shorter first word", replaced(sampleText(), "[HEADER]", "[HEADER"),
         "no [XFLASH] section after the header"},
        {"no header section", sampleText().mid(sampleText().indexOf("[XFLASH]")),
         "no [XFLASH] section after the header"},
        {"no table section", replaced(sampleText(), "[XFLASH]", ""),
         "no [XFLASH] section after the header"},
        {"1023 table values", sampleWith([](CalibFile& f) { f.table.pop_back(); }),
         "table value 1024 missing or not 32-bit"},
        {"table value beyond 32 bits", sampleWith([](CalibFile& f) { f.table[4] = 4294967296LL; }),
         "table value 5 missing or not 32-bit"},
        {"table value with letters", replaced(sampleText(), tableStart(""), tableStart("x")),
         "table value 1 missing or not 32-bit"},
        {"header value of twenty digits",
         replaced(sampleText(), rangeLine(), "Range\t99999999999999999999\r\n"),
         "bad [HEADER] (six names with 32-bit numbers)"},
        {"header cut short", QByteArray("[HEADER]\nHW-Type\t40550\nHeader-Value"),
         "bad [HEADER] (six names with 32-bit numbers)"},
        {"empty file", QByteArray(), "the file is empty"},
        {"only line ends", QByteArray("\r\n\r\n \t\n"), "the file is empty"},
        {"binary garbage", binary, "no [XFLASH] section after the header"},
        {"file above 1 MiB", huge, "the file is larger than 1 MiB"},
    };
    const std::vector<unsigned short> sampleTable = expectedTable(sampleFile(5));
    for (const Case& c : cases) {
        // The loop runs many cases through the same checks, so a failure has to name the case it
        // came from.
        SCOPED_TRACE(c.what);
        // The table still holds the previous case's result. Without fresh marks a failing case
        // could pass on the zeros left by the one before it.
        onSession([] {
            std::fill(sensorModel().linArrayA, sensorModel().linArrayA + LIN_ARRAY_WORDS, SENTINEL);
        });
        readFile(CALIB_BTN_FILE_A, writeFile("case.dat", c.content));
        if (c.failure == nullptr) {
            EXPECT_EQ(tableOf(model.linArrayA), sampleTable);
            EXPECT_FALSE(dimmed(CALIB_BTN_LOOKUP_A));
            EXPECT_EQ(lastStatus(), "Calibration-Data-File read for MASTER!");
        } else {
            // All words must be zero, so neither the marks nor the values read before the error
            // may remain.
            EXPECT_EQ(tableOf(model.linArrayA), std::vector<unsigned short>(LIN_ARRAY_WORDS, 0));
            EXPECT_EQ(textBox(CALIB_FILE_NAME_A), NO_FILE_TEXT);
            // The good cases come first and leave the buttons usable, so the first failing case
            // also shows that they are dimmed again.
            EXPECT_TRUE(dimmed(CALIB_BTN_LOOKUP_A));
            EXPECT_TRUE(dimmed(CALIB_BTN_HEADER_A));
            EXPECT_EQ(lastStatus(), std::string("Calibration file not read: ") + c.failure);
        }
    }
}

// Uses the smallest and largest values each place can take, to show that none is cut, refused or
// given a sign.
TEST_F(CalibrationFile, ValuesAtTheEdgesOfTheirWidths_AreStoredAsWritten) {
    SensorModel& model = sensorModel();

    CalibFile file = sampleFile(0);
    // In file order: word 0 is 0, word 1 is 65535, Range is 2^32 - 1, Offset is 65536, word 2 is
    // 65535 and word 3 is 0. Kept in 16 bits, Range would become 65535 and Offset 0.
    file.header = {0, 65535, 4294967295LL, 65536, 65535, 0};
    file.table[0] = 65535;
    file.table[1] = 0;
    readFile(CALIB_BTN_FILE_A, writeFile("wide.dat", calibText(file)));
    EXPECT_EQ(lastStatus(), "Calibration-Data-File read for MASTER!");
    EXPECT_EQ(model.linArrayA[0], 65535);
    EXPECT_EQ(model.linArrayA[1], 0);
    EXPECT_EQ(model.calibration.master.header[0], 0);
    EXPECT_EQ(model.calibration.master.header[1], 65535);
    EXPECT_EQ(model.calibration.master.range, 4294967295u) << "Range keeps its 32 bits";
    EXPECT_EQ(model.calibration.master.offset, 65536u) << "Offset keeps its 32 bits";
    EXPECT_EQ(model.calibration.master.header[2], 65535);
    EXPECT_EQ(model.calibration.master.header[3], 0);
    // Passed through a signed 32-bit number on its way to the panel, this value would show as -1.
    EXPECT_EQ(fieldValue(CALIB_RANGE_A), 4294967295.0);
}

// A value that the word it goes into cannot hold would be programmed cut (70000 as 4464): the
// file is refused whole, and the panel, the table and the header keep the last good file's.
TEST_F(CalibrationFile, ValueThatDoesNotFitItsWord_RefusesTheFile_PanelStaysAsItWas) {
    SensorModel& model = sensorModel();

    struct Case {
        const char* what;
        std::function<void(CalibFile&)> change;
        const char* reason;
    };
    // The reasons count from 1, so f.table[16] is value 17 and f.header[4] is item 5. Items 3 and
    // 4, Range and Offset, have no case here because they take 32 bits. Each single value changed
    // below still fits 32 bits, so it gets past the number check and fails on its word's range.
    // For example, 65537 would be cut to a harmless looking 1.
    const Case cases[] = {
        {"table place 17", [](CalibFile& f) { f.table[16] = 70000; },
         "table value 17 is 70000, not 0..65535"},
        {"negative table value", [](CalibFile& f) { f.table[0] = -2; },
         "table value 1 is -2, not 0..65535"},
        {"last table place", [](CalibFile& f) { f.table[1023] = 65536; },
         "table value 1024 is 65536, not 0..65535"},
        {"1025 table values", [](CalibFile& f) { f.table.push_back(1); },
         "more than 1024 table values"},
        {"header word 0", [](CalibFile& f) { f.header[0] = -1; },
         "[HEADER] item 1 is -1, not 0..65535"},
        {"header value", [](CalibFile& f) { f.header[1] = 65537; },
         "[HEADER] item 2 is 65537, not 0..65535"},
        {"header word 2", [](CalibFile& f) { f.header[4] = 4294967295LL; },
         "[HEADER] item 5 is 4294967295, not 0..65535"},
        {"header word 3", [](CalibFile& f) { f.header[5] = -2147483648LL; },
         "[HEADER] item 6 is -2147483648, not 0..65535"},
    };
    // Read first, so that there is a table, a header and a path to keep. The broken files use
    // another seed, so a table value taken over from one of them would show.
    const CalibFile good = sampleFile(1);
    const std::string goodPath = writeFile("good.dat", calibText(good));
    readFile(CALIB_BTN_FILE_A, goodPath);
    ASSERT_FALSE(dimmed(CALIB_BTN_LOOKUP_A));
    // A snapshot of the block after the good read, against which each refused file is compared.
    const CalibrationChannel goodBlock = model.calibration.master;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalibFile broken = sampleFile(2);
        c.change(broken);
        readFile(CALIB_BTN_FILE_A, writeFile("broken.dat", calibText(broken)));
        EXPECT_EQ(lastStatus(), std::string("Calibration file not read: ") + c.reason);
        // Bounds the length of the status text. The longest one here is for header word 3: 27
        // characters of prefix and 44 for "[HEADER] item 6 is -2147483648, not 0..65535", 71 in
        // all.
        EXPECT_LE(lastStatus().size(), 72u);
        EXPECT_EQ(tableOf(model.linArrayA), expectedTable(good));
        EXPECT_EQ(std::memcmp(&model.calibration.master, &goodBlock, sizeof goodBlock), 0);
        // Differs from a file that cannot be parsed, which zeroes the table and replaces this text
        // by NO_FILE_TEXT.
        EXPECT_EQ(textBox(CALIB_FILE_NAME_A), goodPath);
        EXPECT_EQ(fieldValue(CALIB_HEADER1_A), good.header[1]);
        EXPECT_EQ(fieldValue(CALIB_RANGE_A), good.header[2]);
        // The buttons stay usable because the table and header behind them are still those of the
        // good file.
        EXPECT_FALSE(dimmed(CALIB_BTN_LOOKUP_A));
        EXPECT_FALSE(dimmed(CALIB_BTN_HEADER_A));
    }

    // Without a good file before it, the refused file leaves the write buttons dimmed.
    CalibFile broken = sampleFile(2);
    // Channel B has had no file in this test, so there is no earlier state to keep.
    broken.table[16] = 70000;
    readFile(CALIB_BTN_FILE_B, writeFile("broken.dat", calibText(broken)));
    EXPECT_EQ(lastStatus(), "Calibration file not read: table value 17 is 70000, not 0..65535");
    EXPECT_EQ(tableOf(model.linArrayB), std::vector<unsigned short>(LIN_ARRAY_WORDS, 0));
    EXPECT_TRUE(dimmed(CALIB_BTN_LOOKUP_B));
    EXPECT_TRUE(dimmed(CALIB_BTN_HEADER_B));
    // From here on the list holds only what the two presses below would send.
    sim_->clearReceived();
    click(CALIB_BTN_LOOKUP_B);
    click(CALIB_BTN_HEADER_B);
    // Gives a frame sent by mistake time to reach the simulator before the list is checked.
    processFor(0.1);
    EXPECT_TRUE(frames().empty()) << wire();
}

// Covers the failures that come before any content is read. Each must give its own reason in the
// status line.
TEST_F(CalibrationFile, NoFileRead_CancelledOrMissing_FailsWithTheReason) {
    struct Case {
        const char* what;
        std::string path; // empty: the dialog is cancelled
        const char* failure;
    };
    const Case cases[] = {
        {"dialog cancelled", "", "no file selected"},
        {"file does not exist", projectPath("absent.dat").toStdString(),
         "the file cannot be opened"},
        {"a directory", projectPath("").toStdString(), "the file cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null answer stands for a cancelled dialog. The test answers and clicks by itself
        // because readFile takes a string and so cannot pass a null.
        PopupSeam_AnswerFile(c.path.empty() ? nullptr : c.path.c_str());
        click(CALIB_BTN_FILE_B);
        EXPECT_EQ(textBox(CALIB_FILE_NAME_B), NO_FILE_TEXT);
        EXPECT_EQ(lastStatus(), std::string("Calibration file not read: ") + c.failure);
        EXPECT_TRUE(dimmed(CALIB_BTN_LOOKUP_B));
    }
}

// A file that breaks off in its table loses the good one read before it, unlike a file refused for
// a value that does not fit its word.
TEST_F(CalibrationFile,
       FailedReadAfterSuccess_ZeroesTable_DimsWriteButtons_NothingCanBeProgrammed) {
    const CalibFile good = sampleFile(1);
    readFile(CALIB_BTN_FILE_A, writeFile("good.dat", calibText(good)));
    ASSERT_FALSE(dimmed(CALIB_BTN_LOOKUP_A));

    CalibFile shortTable = sampleFile(9);
    // Leaves 1023 values, so the header is complete and the read fails at the last table place.
    shortTable.table.pop_back();
    readFile(CALIB_BTN_FILE_A, writeFile("short.dat", calibText(shortTable)));

    EXPECT_EQ(tableOf(sensorModel().linArrayA), std::vector<unsigned short>(LIN_ARRAY_WORDS, 0));
    EXPECT_TRUE(dimmed(CALIB_BTN_LOOKUP_A));
    EXPECT_TRUE(dimmed(CALIB_BTN_HEADER_A));
    // The header read before the table failed stays in the record but is not shown.
    EXPECT_EQ(sensorModel().calibration.master.range,
              static_cast<std::uint32_t>(shortTable.header[2]));
    // The field keeps the good file's Range, as the panel is not refreshed from a read that
    // failed.
    EXPECT_EQ(fieldValue(CALIB_RANGE_A), good.header[2]);

    // Presses both dimmed buttons on an empty frame list. Neither the zeroed table nor the
    // half-read file's header may go out.
    sim_->clearReceived();
    click(CALIB_BTN_LOOKUP_A);
    click(CALIB_BTN_HEADER_A);
    processFor(0.1);
    EXPECT_TRUE(frames().empty()) << wire();
}

} // namespace
