// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder data file's header and rows as bytes: Latin-1, CR LF, the column line by mode,
// and what happens when the file cannot be written.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <QFile>
#include <gtest/gtest.h>

#include "device/model/parameter_model.h"
#include "device/recorder/recorder_file.h"
#include "platform/gui/ui.h"
#include "platform/services/files.h"
#include "program_fixture.h"
#include "recorder_header.h"
#include "ui/recorder/recorder_setup.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

// Points the program's recorder file at a path in the test project and reads the same path back,
// so the tests compare what is really on disk.
class RecorderFile : public ProgramTest {
  protected:
    // The base class goes first, since the project path and the recorder file state used here
    // belong to the program it sets up.
    void SetUp() override {
        ProgramTest::SetUp();
        SetDateTimeOverride("12-31-2023", "23:59:07");
        path_ = projectPath("RECORD.DAT").toStdString();
        // qstrncpy copies at most one byte less than the size and ends the name with a zero, so a
        // long path is cut and does not run past the field.
        qstrncpy(recorderFile().rec_fname, path_.c_str(), sizeof recorderFile().rec_fname);
    }
    // The clock override is lifted before the base class takes the program down, so it does not
    // reach into the next test.
    void TearDown() override {
        SetDateTimeOverride(nullptr, nullptr);
        ProgramTest::TearDown();
    }
    // Opens the file anew at each call and without text mode, so CR bytes stay visible. A file
    // that cannot be opened gives an empty string.
    std::string written() const {
        QFile file(QString::fromStdString(path_));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    // Both copies of the path must change together; otherwise written() would read a different
    // file from the one the program writes.
    void usePath(const std::string& path) {
        path_ = path;
        qstrncpy(recorderFile().rec_fname, path_.c_str(), sizeof recorderFile().rec_fname);
    }
    std::string path_;
};

TEST_F(RecorderFile, Header_IsNineLatin1Lines_WithCalibrationValuesAsSigned32Bit) {
    SensorModel& model = sensorModel();

    model.calibration.master.range = 20000;
    model.calibration.slave.range = 0xFFFFFFF0u; // states itself as -16
    // This is the lowest signed 32-bit value and must appear as -2147483648, not as 2147483648.
    model.calibration.master.offset = 0x80000000u;
    model.calibration.slave.offset = 0;
    // The three values are the number of samples, the mode and the increment in seconds.
    ASSERT_EQ(writeFileHeader({250, 0, 0.3}), 1);
    EXPECT_EQ(written(), "Date:\t12-31-2023\r\n"
                         "Time:\t23:59:07\r\n"
                         "Time-Increment[s]:\t0.3\r\n"
                         "Number of Samples:\t250\r\n"
                         "Range Master [\xB5m]:\t20000\r\n"
                         "Range Slave [\xB5m]:\t-16\r\n"
                         "Offset Master [\xB5m]:\t-2147483648\r\n"
                         "Offset Slave [\xB5m]:\t0\r\n"
                         "MASTER\tSLAVE\tMVAL\tMVAL[um]\tMA[\xB5m]\tSL[\xB5m]\r\n");
}

TEST_F(RecorderFile, Header_ColumnLineAndSampleCount_FollowTheMode) {
    // Mode 7 has no column line of its own and gets that of mode 0, with the sample count as
    // given. Mode 1 again states 32000 in place of the 100 asked for.
    const struct {
        unsigned short mode;
        const char* samplesLine;
        const char* columnLine;
    } cases[] = {
        {0, "Number of Samples:\t100\r\n",
         "MASTER\tSLAVE\tMVAL\tMVAL[um]\tMA[\xB5m]\tSL[\xB5m]\r\n"},
        {1, "Number of Samples:\t32000\r\n",
         "MASTER\tSLAVE\tMVAL\tMVAL[um]\tMA[\xB5m]\tSL[\xB5m]\r\n"},
        {2, "Number of Samples:\t100\r\n", "MASTER\tSLAVE\tMVAL\tM_EDGE\tS_EDGE\r\n"},
        {3, "Number of Samples:\t100\r\n", "M-VAL[\xB5m]\tM-VALUE\tMA [\xB5m]\tSL [\xB5m]\r\n"},
        {7, "Number of Samples:\t100\r\n",
         "MASTER\tSLAVE\tMVAL\tMVAL[um]\tMA[\xB5m]\tSL[\xB5m]\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each case starts without a file, so that what is read back is the header of this case
        // alone.
        QFile::remove(QString::fromStdString(path_));
        ASSERT_EQ(writeFileHeader({100, c.mode, 0.5}), 1);
        const std::string header = written();
        EXPECT_NE(header.find(c.samplesLine), std::string::npos) << header;
        // The column line must be the very last text, which also shows that no row or blank line
        // follows the header.
        EXPECT_TRUE(header.ends_with(c.columnLine)) << header;
    }
}

TEST_F(RecorderFile, Header_ReadsBackAsTheFieldsValues) {
    SensorModel& model = sensorModel();

    model.calibration.master.range = 20000;
    model.calibration.slave.range = 0xFFFFFFF0u;
    model.calibration.master.offset = 0x80000000u;
    model.calibration.slave.offset = 7;
    // Values such as 0.1 and 0.7 have no exact binary form. The comparison below is exact, so the
    // header must state enough digits for the reader to arrive at the same double. The large
    // values check that no digits are lost before the decimal point.
    for (double increment : {0.1, 0.7, 1.0, 2.5, 3599.9, 86400.0}) {
        SCOPED_TRACE(increment);
        QFile::remove(QString::fromStdString(path_));
        ASSERT_EQ(writeFileHeader({250, 0, increment}), 1);
        const std::string bytes = written();
        RecorderHeader header;
        std::string error;
        // The fields below mean something only after a successful read, so a refusal ends the test
        // and shows the reason with the bytes.
        ASSERT_TRUE(readRecorderHeader(bytes, header, error)) << error << "\n" << bytes;
        EXPECT_EQ(header.increment, increment);
        EXPECT_EQ(header.samples, 250);
        EXPECT_EQ((std::vector<int>{header.month, header.day, header.year, header.hour,
                                    header.minute, header.second}),
                  (std::vector<int>{12, 31, 2023, 23, 59, 7}));
        EXPECT_EQ((std::vector<std::int32_t>{header.rangeMaster, header.rangeSlave,
                                             header.offsetMaster, header.offsetSlave}),
                  (std::vector<std::int32_t>{20000, -16, INT32_MIN, 7}));
        EXPECT_EQ(header.columns.size(), 6u);
        // No row has been written, so the place where rows start is the end of the file.
        EXPECT_EQ(header.rowsStart, bytes.size());
    }
}

// The reader the header test relies on must refuse what a user's script would trip over.
TEST(RecorderHeaderReader, RefusesMalformedHeaders_AndTakesTheFixture) {
    QFile fixture(RECORDER_FIXTURES "/polled_three_rows.dat");
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const std::string good = fixture.readAll().toStdString();
    RecorderHeader header;
    std::string error;
    ASSERT_TRUE(readRecorderHeader(good, header, error)) << error;
    EXPECT_EQ(header.samples, 3);
    EXPECT_EQ(header.offsetSlave, -1000);
    // The rows start directly after the line end of the column line, so the first bytes there are
    // those of the first row.
    EXPECT_EQ(good.substr(header.rowsStart, 6), "1041\t1");

    // Each case is the good file with its first match changed. The text searched for must be in
    // the fixture, since replace throws on npos.
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string bytes = good;
        bytes.replace(bytes.find(from), from.size(), to);
        return bytes;
    };
    // Each case has one fault. 2147483648 is one more than a signed 32-bit value can hold, and the
    // UTF-8 micro sign takes two bytes where the file has one. The cut at 40 bytes falls in the
    // third line, as the first two take 34. The NUL case gives its length of 7 because the string
    // would otherwise end at the zero, and its literal is split so that the digits after \0 are
    // not read as part of the octal escape.
    const struct {
        const char* fault;
        std::string bytes;
    } cases[] = {
        {"LF only", replaced("09:26:53\r\n", "09:26:53\n")},
        {"label in UTF-8", replaced("Range Master [\xB5m]", "Range Master [\xC2\xB5m]")},
        {"month 13", replaced("03-14-2024", "13-14-2024")},
        {"second 60", replaced("09:26:53", "09:26:60")},
        {"increment not a number", replaced("\t1.0\r", "\t1,0\r")},
        {"negative samples", replaced("Samples:\t3", "Samples:\t-3")},
        {"range beyond 32 bits", replaced("\t20480\r", "\t2147483648\r")},
        {"empty column", replaced("MASTER\tSLAVE", "MASTER\t\tSLAVE")},
        {"cut in the header", good.substr(0, 40)},
        {"NUL in a value", replaced("\t10240", std::string("\t10\0"
                                                           "240",
                                                           7))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_FALSE(readRecorderHeader(c.bytes, header, error));
        // A refusal must also come with a reason, which the other tests print when a header is not
        // accepted.
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(RecorderFile, Row_IsSixSignedDecimalsTabSeparated_EndedByCrLf) {
    SensorModel& model = sensorModel();

    // The first three fields are unsigned words and the rest signed 32-bit values. The last case
    // takes them to their limits: 65535 must not turn into -1, and both ends of the signed range
    // must be written in full.
    const struct {
        unsigned short a, b, m;
        int32_t um, umA, umB;
        const char* row;
    } cases[] = {
        {512, 498, 505, 230, 480, -20, "512\t498\t505\t230\t480\t-20\r\n"},
        {0, 0, 0, 0, 0, 0, "0\t0\t0\t0\t0\t0\r\n"},
        {65535, 65535, 65535, INT32_MIN, INT32_MAX, -1,
         "65535\t65535\t65535\t-2147483648\t2147483647\t-1\r\n"},
    };
    std::string expected;
    for (const auto& c : cases) {
        model.Aval = c.a;
        model.Bval = c.b;
        model.Mvalue = c.m;
        model.umValue = c.um;
        model.umValueA = c.umA;
        model.umValueB = c.umB;
        ASSERT_EQ(writeRecordRow(), 1);
        // The file is not removed between the cases, so each new row must be added after the
        // earlier ones and leave them unchanged.
        expected += c.row;
        EXPECT_EQ(written(), expected);
    }
}

TEST_F(RecorderFile, WriteFailures_AreReported_AndLeaveNoFileBehind) {
    const std::string missing = projectPath("missing/RECORD.DAT").toStdString();
    // The two paths fail at different points. The missing folder makes the open fail, while
    // /dev/full on Linux opens but refuses the data for lack of space. That second error may come
    // up only when buffered bytes are flushed, so the writer has to check that far before it
    // reports success.
    for (const std::string& path : {missing, std::string("/dev/full")}) {
        SCOPED_TRACE(path);
        usePath(path);
        EXPECT_EQ(writeFileHeader({1, 0, 1.0}), 0);
        EXPECT_EQ(writeRecordRow(), 0);
    }
    // Only the path in the missing folder is checked, because /dev/full is a device that exists
    // anyway.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));
}

} // namespace
