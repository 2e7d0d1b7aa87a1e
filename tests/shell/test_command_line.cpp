// SPDX-License-Identifier: GPL-3.0-or-later
// The window program's command line: what each argument sets, what ends the program, and a
// port and baud rate given for one run that the settings file does not keep.
#include <string>
#include <vector>

#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/program.h"
#include "device/link/com232.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/com_port_map.h"
#include "sensor_fixture.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

// One command line and what it must lead to. The port, baud index and device are compared only
// when the action is Run; in an Exit row they have no effect on the test.
struct ArgsCase {
    std::vector<const char*> args;
    CommandLineResult::Action action;
    int exitCode;
    const char* outputHas; // a piece of the printed text
    int port, baudIndex;
    const char* device;
};

// Port 0 and baud index -1 stand for options that were not given. The baud rate is held as an
// index: 9600 is 0 and 115200 is 4. A request for help or the version ends with exit code 0, a
// refused argument with 2.
const ArgsCase kArgs[] = {
    {{}, CommandLineResult::Run, 0, "", 0, -1, ""},
    {{"--help"}, CommandLineResult::Exit, 0, "Usage: kvor-qxdu", 0, -1, ""},
    {{"--port", "3", "--version"}, CommandLineResult::Exit, 0, "kvor-qxdu 3.11", 3, -1, ""},
    {{"--port", "COM7", "--baud", "115200"}, CommandLineResult::Run, 0, "", 7, 4, ""},
    {{"--port=12", "--baud=9600"}, CommandLineResult::Run, 0, "", 12, 0, ""},
    {{"--port", "/dev/ttyUSB1"}, CommandLineResult::Run, 0, "", 0, -1, "/dev/ttyUSB1"},
    {{"--port", "tcp://10.0.0.5:4001"},
     CommandLineResult::Run,
     0,
     "",
     0,
     -1,
     "tcp://10.0.0.5:4001"},
    {{"--baud", "14400"}, CommandLineResult::Exit, 2, "--baud takes 9600", 0, -1, ""},
    {{"--port", "com255"}, CommandLineResult::Run, 0, "", 255, -1, ""},
    {{"--port=rfc2217://ts-3:4001"}, CommandLineResult::Run, 0, "", 0, -1, "rfc2217://ts-3:4001"},
    // What names neither a COM number 1..255 nor a device is refused, as kvor-ctl refuses it.
    {{"--port", "foo"}, CommandLineResult::Exit, 2, "--port takes 1..255", 0, -1, ""},
    {{"--port", "COM0"}, CommandLineResult::Exit, 2, "not 'COM0'", 0, -1, ""},
    {{"--port", "COM300"}, CommandLineResult::Exit, 2, "not 'COM300'", 0, -1, ""},
    {{"--port", "256"}, CommandLineResult::Exit, 2, "not '256'", 0, -1, ""},
    {{"--port", "0"}, CommandLineResult::Exit, 2, "not '0'", 0, -1, ""},
    {{"--port", "COM"}, CommandLineResult::Exit, 2, "not 'COM'", 0, -1, ""},
    {{"--port", "tcp://10.0.0.5"}, CommandLineResult::Exit, 2, "not 'tcp://10.0.0.5'", 0, -1, ""},
    {{"--port", "telnet://10.0.0.5:23"}, CommandLineResult::Exit, 2, "--port takes", 0, -1, ""},
    {{"--port="}, CommandLineResult::Exit, 2, "not ''", 0, -1, ""},
    {{"--port"}, CommandLineResult::Exit, 2, "--port needs a value", 0, -1, ""},
    {{"--colour"}, CommandLineResult::Exit, 2, "unknown argument '--colour'", 0, -1, ""},
};

TEST(WindowCommandLine, EachArgumentSetsItsOptionOrEndsWithAReason) {
    for (const ArgsCase& c : kArgs) {
        // The program's name takes the first place, as in main(), and the row's arguments follow.
        // The row with --port 3 --version is therefore passed with a count of 4.
        std::vector<const char*> argv = {"kvor-qxdu"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string shown;
        for (const char* a : c.args)
            shown += std::string(a) + " ";
        SCOPED_TRACE(shown);
        // Made anew for each row, so that no option set by an earlier row carries over.
        WindowOptions options;
        const CommandLineResult r =
            ParseWindowCommandLine(static_cast<int>(argv.size()), argv.data(), options);
        EXPECT_EQ(r.action, c.action);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // A piece of the output is enough, so the wording around it can change without touching
        // the table. A failure prints the whole output.
        EXPECT_NE(r.output.find(c.outputHas), std::string::npos) << r.output;
        if (r.action == CommandLineResult::Run) {
            EXPECT_EQ(options.port, c.port);
            EXPECT_EQ(options.baudIndex, c.baudIndex);
            EXPECT_EQ(options.portDevice, c.device);
        }
    }
}

// The controller on its pty is given by its device path; the settings file names COM1, which
// stands for a device that does not exist.
class PortFromTheCommandLine : public SensorTest {
  protected:
    // The tests here have to pass their own options, and the first one must also map COM1 before
    // the start. So each calls startProgram() itself and then asserts programStarted_.
    bool startProgramInSetUp() const override { return false; }
};

TEST_F(PortFromTheCommandLine, DeviceAndBaud_AreUsedForThisRun_AndNotWrittenToTheSettings) {
    // Done before the start, so that the program finds COM1 leading nowhere. Frames that reach the
    // simulated controller then prove that the device from the options was used.
    ASSERT_EQ(SetComPortDevice(1, projectPath("no-sensor").toLatin1().constData()), 0);
    WindowOptions options;
    options.portDevice = sim_->devicePath();
    options.baudIndex = 4;
    startProgram(options);
    ASSERT_TRUE(programStarted_);
    // The port number stays 1: the option changes the device behind COM1 for this run, not the
    // number.
    EXPECT_EQ(sensorLink().port, 1);
    EXPECT_EQ(sensorLink().baudIndex, 4);
    EXPECT_FALSE(sim_->receivedFrames().empty()) << "the identification went to the device";
    int dimmed = -1;
    GetCtrlAttribute(panelHandles().pHandle, MAIN_BTN_RUN, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0) << "the controller was identified";

    // The settings file is read after the panel was closed and the program has settled, since the
    // test is about what the file holds once the user has left.
    Inspect_Panel(panelHandles().pHandle)->close();
    settle();
    QFile settings(projectPath("QX-DU-Zirir.ini"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const std::string text = settings.readAll().toStdString();
    EXPECT_NE(text.find("COM Port = 1"), std::string::npos) << text;
    // The run used index 4, so finding index 1 shows that the option did not reach the file.
    EXPECT_NE(text.find("BAUDRATE = 1"), std::string::npos) << "the file keeps 19200\n" << text;
    char device[MAX_PATHNAME_LEN];
    ASSERT_EQ(ComPortDevice(1, device, sizeof device), 0);
    EXPECT_EQ(std::string(device), sim_->devicePath()) << "for this run";
    // The first run has to end before the second starts. The second gets no options, so COM1 must
    // lead to the absent device again.
    endProgramNow();
    startProgram();
    ASSERT_TRUE(programStarted_);
    ASSERT_EQ(ComPortDevice(1, device, sizeof device), 0);
    EXPECT_EQ(std::string(device), projectPath("no-sensor").toStdString()) << "next run";
}

TEST_F(PortFromTheCommandLine, PortChangedOnThePanel_IsWrittenAsUsual) {
    WindowOptions options;
    options.port = 1;
    options.baudIndex = 3;
    startProgram(options);
    ASSERT_TRUE(programStarted_);
    // The value 2 differs from the 3 given for this run and from the 1 that the test above finds
    // kept in the file. Finding it in the file therefore proves that a change made on the panel is
    // saved even in a run started with options.
    SetCtrlVal(panelHandles().pConn, CONN_RING_BAUDRATE, 2);
    Inspect_Panel(panelHandles().pHandle)->close();
    settle();
    QFile settings(projectPath("QX-DU-Zirir.ini"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_NE(settings.readAll().toStdString().find("BAUDRATE = 2"), std::string::npos);
}

} // namespace
