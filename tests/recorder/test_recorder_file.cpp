// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder data file's header and rows as bytes: Latin-1, CR LF, the column line by mode,
// and what happens when the file cannot be written.
#include <climits>
#include <cstdint>
#include <string>

#include <QFile>
#include <gtest/gtest.h>

#include "parameters/parameter_model.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "program_fixture.h"
#include "recorder/recorder_file.h"
#include "recorder/recorder_setup.h"
#include "shell/app_shell.h"
#include "shell/panel_ids.h"

namespace {

class RecorderFile : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        SetDateTimeOverride("12-31-2023", "23:59:07");
        path_ = projectPath("RECORD.DAT").toStdString();
        qstrncpy(rec_fname, path_.c_str(), sizeof rec_fname);
    }
    void TearDown() override {
        SetDateTimeOverride(nullptr, nullptr);
        ProgramTest::TearDown();
    }
    std::string written() const {
        QFile file(QString::fromStdString(path_));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    void usePath(const std::string& path) {
        path_ = path;
        qstrncpy(rec_fname, path_.c_str(), sizeof rec_fname);
    }
    std::string path_;
};

TEST_F(RecorderFile, Header_IsNineLatin1Lines_WithCalibrationValuesAsSigned32Bit) {
    SetCtrlVal(pRec, REC_NUM_SAMPLES, 250);
    SetCtrlVal(pRec, REC_NUM_INCTIME, 0.3);
    calibration.master.range = 20000;
    calibration.slave.range = 0xFFFFFFF0u; // states itself as -16
    calibration.master.offset = 0x80000000u;
    calibration.slave.offset = 0;
    ASSERT_EQ(writeFileHeader(0), 1);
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
    SetCtrlVal(pRec, REC_NUM_SAMPLES, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        QFile::remove(QString::fromStdString(path_));
        ASSERT_EQ(writeFileHeader(c.mode), 1);
        const std::string header = written();
        EXPECT_NE(header.find(c.samplesLine), std::string::npos) << header;
        EXPECT_TRUE(header.ends_with(c.columnLine)) << header;
    }
}

TEST_F(RecorderFile, Header_IncrementReadsBackAsTheFieldsValue) {
    for (double increment : {0.1, 0.7, 1.0, 2.5, 3599.9, 86400.0}) {
        SetCtrlVal(pRec, REC_NUM_INCTIME, increment);
        QFile::remove(QString::fromStdString(path_));
        ASSERT_EQ(writeFileHeader(0), 1);
        const std::string header = written();
        const std::string label = "Time-Increment[s]:\t";
        const std::size_t at = header.find(label);
        ASSERT_NE(at, std::string::npos) << header;
        EXPECT_EQ(std::stod(header.substr(at + label.size())), increment) << header;
    }
}

TEST_F(RecorderFile, Row_IsSixSignedDecimalsTabSeparated_EndedByCrLf) {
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
        Aval = c.a;
        Bval = c.b;
        Mvalue = c.m;
        umValue = c.um;
        umValueA = c.umA;
        umValueB = c.umB;
        ASSERT_EQ(writeRecordRow(), 1);
        expected += c.row;
        EXPECT_EQ(written(), expected);
    }
}

TEST_F(RecorderFile, WriteFailures_AreReported_AndLeaveNoFileBehind) {
    const std::string missing = projectPath("missing/RECORD.DAT").toStdString();
    for (const std::string& path : {missing, std::string("/dev/full")}) {
        SCOPED_TRACE(path);
        usePath(path);
        EXPECT_EQ(writeFileHeader(0), 0);
        EXPECT_EQ(writeRecordRow(), 0);
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));
}

} // namespace
