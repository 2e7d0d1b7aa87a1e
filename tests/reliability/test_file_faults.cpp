// SPDX-License-Identifier: GPL-3.0-or-later
// Files that cannot be written or read: a folder that does not exist, a folder where the file
// should be, a read-only file and a full disk, for the parameter file, the settings file, the
// recorder data file and the calibration file. Nothing is reported as saved, read or recorded
// that was not, and a file that was there before is left whole.
#include <algorithm>
#include <optional>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "app/app_settings.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/parameter_model.h"
#include "fault_fixture.h"
#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "ui/recorder/recorder_setup.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/calib_service_state.h"
#include "ui/shell/panel_ids.h"
#include "ui/xflash/calibration_file.h"

namespace {

enum class FileFault { MissingFolder, FolderInPlace, ReadOnlyFile, FullDisk };
constexpr const char* kFileFaultNames[] = {"MissingFolder", "FolderInPlace", "ReadOnlyFile",
                                           "FullDisk"};

constexpr const char* OLD_CONTENT = "[PARA0]\r\nEvaluation-Mode = 1\r\n";

class FileFaults : public FaultTest, public ::testing::WithParamInterface<FileFault> {
  protected:
    // The path the operation is given, with the fault in place; an existing file holds
    // OLD_CONTENT. Skips the test where the fault cannot be made.
    std::string faultyPath(const char* name) {
        const QString path = projectPath(name);
        switch (GetParam()) {
        case FileFault::MissingFolder:
            return projectPath("no-such-folder").toStdString() + "/" + name;
        case FileFault::FolderInPlace:
            EXPECT_TRUE(QDir().mkpath(path));
            break;
        case FileFault::ReadOnlyFile:
            writeOld(path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            // Only the file is read-only: the user may write in its folder.
            QFile::setPermissions(QFileInfo(path).path(), QFile::ReadOther | QFile::WriteOther |
                                                              QFile::ExeOther | QFile::ReadOwner |
                                                              QFile::WriteOwner | QFile::ExeOwner);
            break;
        case FileFault::FullDisk:
            // Takes no byte: every write fails with "no space left on device".
            return "/dev/full";
        }
        return path.toStdString();
    }

    static void writeOld(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(OLD_CONTENT);
    }

    // The file as the fault left it: the old content, a folder, or nothing at all.
    void expectLeftAlone(const std::string& path) {
        const QFileInfo info(QString::fromStdString(path));
        switch (GetParam()) {
        case FileFault::MissingFolder:
            EXPECT_FALSE(info.exists());
            EXPECT_FALSE(info.dir().exists());
            break;
        case FileFault::FolderInPlace:
            EXPECT_TRUE(info.isDir());
            break;
        case FileFault::ReadOnlyFile:
            EXPECT_EQ(fileBytes(path), OLD_CONTENT);
            break;
        case FileFault::FullDisk:
            EXPECT_TRUE(info.exists() && !info.isFile()) << "the device was replaced";
            return;
        }
        // No temporary file is left beside it.
        for (const QString& name : info.dir().entryList(QDir::Files | QDir::Hidden))
            EXPECT_TRUE(name == info.fileName() || !name.startsWith(info.fileName()))
                << name.toStdString();
    }

    static void showCalibrationPanel() {
        DisplayPanel(panelHandles().pCalib);
        CC_TBOXinfo(panelHandles().pCalib, CALIB_INFO, EVENT_RIGHT_DOUBLE_CLICK, nullptr, 0, 0);
    }

    // The superuser writes read-only files all the same, so the write is made with an ordinary
    // user's file rights.
    static void asOrdinaryUser(std::optional<ProgramWithoutFilePrivileges>& rights) {
        if (GetParam() == FileFault::ReadOnlyFile)
            rights.emplace();
    }
};

TEST_P(FileFaults, ParameterFileSave_SaysItFailed_AndLeavesTheFile) {
    std::string path = faultyPath("K-VOR-PARA.ini");
    // The dialog gives a saved parameter file its ".ini": the full device is chosen through a
    // name that has it.
    if (GetParam() == FileFault::FullDisk) {
        const QString link = projectPath("K-VOR-PARA.ini");
        ASSERT_TRUE(QFile::link(QString::fromStdString(path), link));
        path = link.toStdString();
    }
    click(panelHandles().pHandle, MAIN_RBT_FILE);
    PopupSeam_AnswerFile(path.c_str());
    PopupSeam_AnswerConfirm(1); // overwrite: yes
    clearStatusHistory();
    {
        std::optional<ProgramWithoutFilePrivileges> rights;
        asOrdinaryUser(rights);
        click(panelHandles().pHandle, MAIN_BTN_SEND);
    }
    EXPECT_EQ(lastStatus(), "Parameter saving to file failed!");
    expectLeftAlone(path);
}

TEST_P(FileFaults, SettingsFileWrite_Fails_AndLeavesTheFile) {
    const std::string path = faultyPath("QX-DU-Zirir.ini");
    int result = -1;
    {
        std::optional<ProgramWithoutFilePrivileges> rights;
        asOrdinaryUser(rights);
        result = WriteAppVarToIniFile(sensorModel().parameter, path.c_str());
    }
    EXPECT_EQ(result, 0);
    expectLeftAlone(path);
}

// An existing recorder file is deleted once the user confirms the overwrite, so a read-only file
// is no fault for it, and the run is never pointed at /dev/full (the recorder file's own tests
// append to it); reads fail only on a missing file or a folder.
using FolderFaults = FileFaults;

TEST_P(FolderFaults, RecordingRun_RecordsNothing_AndSaysTheFileFailed) {
    PanelHandles& panels = panelHandles();

    const std::string path = faultyPath("RECORD.DAT");
    onSession([&path] {
        qstrncpy(recorderFile().rec_fname, path.c_str(), sizeof recorderFile().rec_fname);
    });
    SetCtrlVal(panels.pRec, REC_NUM_SAMPLES, 3);
    SetCtrlVal(panels.pRec, REC_NUM_INCTIME, 0.2);
    SetCtrlVal(panels.pRec, REC_RS232_MODE, 0);
    PopupSeam_AnswerConfirm(1); // overwrite: yes
    clearStatusHistory();
    click(panels.pRec, REC_BTN_START);
    int samples = -1;
    GetCtrlVal(panels.pRec, REC_NUM_SAMPLE_COUNT, &samples);
    EXPECT_EQ(samples, 0);
    const auto history = statusHistory();
    for (const auto& text : history)
        EXPECT_EQ(text.find("Sample:"), std::string::npos) << text;
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back().rfind("Data-Recorder error - file not", 0), 0u) << history.back();
    EXPECT_NE(acquisition().runState, 0);
    EXPECT_EQ(dimmedButtons(), "");
    expectLeftAlone(path);
}

TEST_P(FolderFaults, CalibrationFileRead_FailsWithTheReason_AndNothingCanBeProgrammed) {
    const std::string path = faultyPath("XF-LINEAR.DAT");
    showCalibrationPanel();
    PopupSeam_AnswerFile(path.c_str());
    clearStatusHistory();
    click(panelHandles().pCalib, CALIB_BTN_FILE_A);
    EXPECT_EQ(lastStatus(), "Calibration file not read: the file cannot be opened");
    // The channel has no table now, and its lookup button cannot program one.
    EXPECT_EQ(dimmed(panelHandles().pCalib, CALIB_BTN_LOOKUP_A), 1);
    expectLeftAlone(path);
}

TEST_P(FolderFaults, ParameterFileLoad_SaysItFailed_AndKeepsTheModel) {
    SensorModel& model = sensorModel();

    const std::string path = faultyPath("K-VOR-PARA.ini");
    unsigned short before[48];
    std::copy(model.parameter, model.parameter + 48, before);
    click(panelHandles().pHandle, MAIN_RBT_FILE);
    PopupSeam_AnswerFile(path.c_str());
    clearStatusHistory();
    click(panelHandles().pHandle, MAIN_BTN_GET);
    EXPECT_EQ(lastStatus(), "Parameter not read from file!");
    EXPECT_TRUE(std::equal(before, before + 48, model.parameter));
    expectLeftAlone(path);
}

std::string faultName(const ::testing::TestParamInfo<FileFault>& info) {
    return kFileFaultNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Faults, FileFaults,
                         ::testing::Values(FileFault::MissingFolder, FileFault::FolderInPlace,
                                           FileFault::ReadOnlyFile, FileFault::FullDisk),
                         faultName);
INSTANTIATE_TEST_SUITE_P(Faults, FolderFaults,
                         ::testing::Values(FileFault::MissingFolder, FileFault::FolderInPlace),
                         faultName);

// Devices that never end or take every byte: reading stops with a failure instead of filling
// memory, and nothing is reported as read.
class EndlessFiles : public FileFaults {};

TEST_F(EndlessFiles, ParameterAndCalibrationFiles_FromADevice_AreNotRead) {
    SensorModel& model = sensorModel();
    PanelHandles& panels = panelHandles();

    ASSERT_TRUE(QFile::exists("/dev/zero"));
    unsigned short before[48];
    std::copy(model.parameter, model.parameter + 48, before);
    click(panels.pHandle, MAIN_RBT_FILE);
    PopupSeam_AnswerFile("/dev/zero");
    click(panels.pHandle, MAIN_BTN_GET);
    EXPECT_EQ(lastStatus(), "Parameter not read from file!");
    EXPECT_TRUE(std::equal(before, before + 48, model.parameter));

    showCalibrationPanel();
    PopupSeam_AnswerFile("/dev/zero");
    click(panels.pCalib, CALIB_BTN_FILE_A);
    EXPECT_EQ(lastStatus().rfind("Calibration file not read: ", 0), 0u) << lastStatus();
}

TEST_F(EndlessFiles, SettingsFile_IsNeverWrittenOverADevice) {
    // The write must fail without replacing the device by a regular file.
    EXPECT_EQ(WriteAppVarToIniFile(sensorModel().parameter, "/dev/full"), 0);
    EXPECT_FALSE(QFileInfo("/dev/full").isFile());
}

} // namespace
