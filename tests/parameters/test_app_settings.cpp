// SPDX-License-Identifier: GPL-3.0-or-later
// The application settings file: written at close, read at the next start, with the checks on
// the connection items and an all-or-nothing write.
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/app_settings.h"
#include "app/program.h"
#include "device/link/com232.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/com_port_map.h"
#include "program_fixture.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

using AppSettings = ProgramTestWithoutSessionThread;

void writeFile(const QString& path, const char* text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

std::string readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// Ends the program and starts it again, as the next run would.
void restart() {
    EndProgram();
    ASSERT_EQ(StartProgram(), 0);
}

TEST_F(AppSettings, WrittenAtCloseAndReadAtTheNextStart) {
    SensorModel& model = sensorModel();
    PanelHandles& panels = panelHandles();

    // COM7 must not reach a real port on the machine running the tests.
    ASSERT_EQ(SetComPortDevice(7, "/dev/kvor-no-such-device"), 0);
    SetCtrlVal(panels.pConn, CONN_NUM_COMPORT, 7);
    SetCtrlVal(panels.pConn, CONN_RING_BAUDRATE, 3);
    // Values every display rule keeps as they are, different from the defaults.
    for (int w = 3; w < PARAMETER_WORDS; ++w)
        model.parameter[w] = static_cast<unsigned short>(w % 2);
    model.parameter[PW_VIDEO_THD_B] = 77;
    model.parameter[PW_TEACH_VALUE_A] = 1234;
    model.parameter[blockWord(2, 14)] = 4321;
    unsigned short saved[PARAMETER_WORDS];
    std::copy(model.parameter, model.parameter + PARAMETER_WORDS, saved);

    Inspect_Panel(panels.pHandle)->close();
    const std::string file = readFile(projectPath("QX-DU-Zirir.ini"));
    EXPECT_NE(file.find("[CONNECTION]"), std::string::npos);
    EXPECT_NE(file.find("COM Port = 7"), std::string::npos) << file;
    EXPECT_NE(file.find("BAUDRATE = 3"), std::string::npos) << file;
    EXPECT_NE(file.find("Video-Thd-Auto-B = 77"), std::string::npos) << file;
    // Sections and items in the order the file has always had them.
    const char* const order[] = {
        "[CONNECTION]",     "COM Port = ",     "BAUDRATE = ",     "[APPLICATION]",
        "Panel max = ",     "Panel pos. x = ", "Panel pos. y = ", "[HARDWAREINFO]",
        "Hardware-Type = ", "[PARA0]",         "[PARA1]",         "[PARA2]"};
    std::size_t at = 0;
    for (const char* item : order) {
        const std::size_t found = file.find(item);
        ASSERT_NE(found, std::string::npos) << item << "\n" << file;
        EXPECT_GT(found + 1, at) << item << " out of order\n" << file;
        at = found + 1;
    }

    restart();
    EXPECT_EQ(sensorLink().port, 7);
    EXPECT_EQ(sensorLink().baudIndex, 3);
    for (int w = 3; w < PARAMETER_WORDS; ++w)
        EXPECT_EQ(model.parameter[w], saved[w]) << "parameter word " << w;
}

TEST_F(AppSettings, ConnectionItemsAreCheckedAndMatchedWithoutRegardToCase) {
    ASSERT_EQ(SetComPortDevice(200, "/dev/kvor-no-such-device"), 0);
    struct Case {
        const char* file;
        int port, baud;
    };
    const Case cases[] = {
        {"[connection]\ncom port = 200\nbaudrate = 3\n", 200, 3},
        {"[CONNECTION]\nCOM Port = 0\nBaudrate = 5\n", 1, 1},
        {"[CONNECTION]\nCOM Port = 256\nBAUDRATE = -1\n", 1, 1},
        {"[CONNECTION]\nCOM Port = abc\n", 1, 1},
    };
    for (const Case& c : cases) {
        writeFile(projectPath("QX-DU-Zirir.ini"), c.file);
        restart();
        EXPECT_EQ(sensorLink().port, c.port) << c.file;
        EXPECT_EQ(sensorLink().baudIndex, c.baud) << c.file;
    }
}

// The port opens at the connection item's speed while the ring shows the parameter block's
// baud-rate word, which the panels are set from last.
TEST_F(AppSettings, RingShowsTheBlocksBaudRateWhileThePortTakesTheConnectionItem) {
    const QString path = projectPath("QX-DU-Zirir.ini");
    writeFile(path, "[CONNECTION]\r\nBaudrate = 3\r\n[PARA0]\r\nRS-232-Baudrate = 2\r\n");
    ReadAppVarFromIniFile(sensorModel().parameter, path.toLatin1().constData());
    EXPECT_EQ(sensorLink().baudIndex, 3);
    EXPECT_EQ(sensorModel().parameter[PW_RS232_BAUDRATE], 2);
    int ring = -1;
    GetCtrlVal(panelHandles().pConn, CONN_RING_BAUDRATE, &ring);
    EXPECT_EQ(ring, 2);
}

TEST_F(AppSettings, MissingFileLeavesTheDefaults) {
    ReadAppVarFromIniFile(sensorModel().parameter,
                          projectPath("nothing-here.ini").toLatin1().constData());
    int port = 0;
    GetCtrlVal(panelHandles().pConn, CONN_NUM_COMPORT, &port);
    EXPECT_EQ(port, 1);
    EXPECT_EQ(sensorModel().parameter[PW_EVAL_MODE], 1);
}

// The file is replaced at once or not at all: a write that cannot finish leaves what was
// there and no temporary file behind.
TEST_F(AppSettings, FailedWriteLeavesTheOldFileWhole) {
    const QString path = projectPath("blocked.ini");
    ASSERT_TRUE(QDir().mkpath(path)); // a directory where the file should go
    EXPECT_EQ(WriteAppVarToIniFile(sensorModel().parameter, path.toLatin1().constData()), 0);
    EXPECT_TRUE(QFileInfo(path).isDir());
    const QStringList left = QDir(projectDir_->path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : left)
        EXPECT_FALSE(name.startsWith(QLatin1String("blocked.ini"))) << name.toStdString();
}

} // namespace
