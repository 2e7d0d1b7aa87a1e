// SPDX-License-Identifier: GPL-3.0-or-later
// The end the system asks for (SIGTERM at logout or shutdown, SIGHUP when the terminal closes)
// is the end the user gets by closing the window: the settings written, the loop that runs
// ended, the port closed; and a bad argument ends the program before any window.
#include <csignal>
#include <filesystem>

#include <signal.h>

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/program.h"
#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "loop_actions.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/event_loop.h"
#include "platform/services/rs232.h"
#include "protocol/commands.h"
#include "sensor_fixture.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"
#include "wire_frame.h"

namespace {

bool defaultDisposition(int signal) {
    struct sigaction current = {};
    ::sigaction(signal, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

struct SignalCase {
    const char* name;
    int signal;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << c.name;
}

class SystemEndsTheSession : public SensorTest, public ::testing::WithParamInterface<SignalCase> {
  protected:
    std::size_t measureRequests() const {
        std::size_t count = 0;
        for (const WireFrame& f : wireFrames(*sim_))
            count += f.command() == kvor::CMD_MEASURE ? 1 : 0;
        return count;
    }
    LoopActions loop_;
};

TEST_P(SystemEndsTheSession, DuringRun_EndsAsClosingTheWindow) {
    const int signal = GetParam().signal;
    const QString settings = projectPath("QX-DU-Zirir.ini");
    ASSERT_FALSE(QFile::exists(settings));
    loop_.whenInsideLoop([this] { return measureRequests() >= 3; },
                         [signal] { std::raise(signal); }, 10,
                         [] {
                             acquisition().runState = RUN_STOPPED;
                             QuitUserInterface(0);
                         });
    QTimer::singleShot(0, [] {
        QTest::mouseClick(Inspect_Control(panelHandles().pHandle, MAIN_BTN_RUN), Qt::LeftButton);
    });
    EXPECT_EQ(RunUserInterface(), 0);
    // What the close started on the session's thread is done.
    settle();
    ASSERT_FALSE(loop_.gaveUp()) << "RUN never ran";

    EXPECT_EQ(acquisition().runState, 1) << "RUN was ended";
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the settings were not written";
    EXPECT_TRUE(file.readAll().startsWith("[CONNECTION]\r\nCOM Port = 1\r\n"));
    EXPECT_LT(GetInQLen(sensorLink().port), 0) << "the port is still open";
    EXPECT_TRUE(defaultDisposition(SIGTERM) && defaultDisposition(SIGHUP))
        << "a second request must end the program at once";

    loop_.clear();
}

const SignalCase SIGNAL_CASES[] = {{"Sigterm", SIGTERM}, {"Sighup", SIGHUP}};

INSTANTIATE_TEST_SUITE_P(ProgramEnd, SystemEndsTheSession, ::testing::ValuesIn(SIGNAL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

using ProgramRunning = SensorTest;

// The program takes the signals over once its settings are read, and gives them back at its end.
TEST_F(ProgramRunning, HandlesTheSignalsUntilItsEnd) {
    EXPECT_FALSE(defaultDisposition(SIGTERM));
    EXPECT_FALSE(defaultDisposition(SIGHUP));
    endProgramNow();
    EXPECT_TRUE(defaultDisposition(SIGTERM));
    EXPECT_TRUE(defaultDisposition(SIGHUP));
}

// The window program as the desktop runs it: its own process, in a folder of its own (the
// settings file goes beside it, or to the configuration folder under the home given here), on
// a device that does not exist, so no serial port of the machine is touched.
class WindowProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        program_ = dir_.filePath(QStringLiteral("kvor-qxdu"));
        std::error_code error;
        std::filesystem::create_hard_link(KVOR_QXDU_PATH, program_.toStdString(), error);
        if (error) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(KVOR_QXDU_PATH), program_));
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        process_.setProcessEnvironment(env);
    }
    void TearDown() override {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    void start(const QStringList& args) {
        process_.start(program_, args);
        ASSERT_TRUE(process_.waitForStarted());
    }
    // True once the program handles SIGTERM itself (the signal's bit in SigCgt of its status).
    bool catchesSigterm() {
        QFile status(QStringLiteral("/proc/%1/status").arg(process_.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("SigCgt:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
        }
        return false;
    }
    QStringList settingsFiles() const {
        QStringList found;
        QDirIterator it(dir_.path(), {QStringLiteral("QX-DU-Zirir.ini")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

    QTemporaryDir dir_;
    QString program_;
    QProcess process_;
};

TEST_F(WindowProcess, Sigterm_WritesTheSettingsAndEndsWithZero) {
    start({QStringLiteral("--port"), dir_.filePath(QStringLiteral("no-sensor"))});
    for (int i = 0; i < 300 && !catchesSigterm(); ++i) {
        ASSERT_EQ(process_.state(), QProcess::Running) << process_.readAllStandardError().data();
        QThread::msleep(100);
    }
    ASSERT_TRUE(catchesSigterm()) << "the window never took over SIGTERM";
    ASSERT_TRUE(settingsFiles().isEmpty());
    ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
    ASSERT_TRUE(process_.waitForFinished(30000));
    EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit) << "killed by the signal";
    EXPECT_EQ(process_.exitCode(), 0);
    EXPECT_EQ(settingsFiles().size(), 1) << "the settings were not written";
}

TEST_F(WindowProcess, BadPort_EndsWithExitCode2_BeforeAnyWindow) {
    for (const char* port : {"foo", "COM0", "COM300"}) {
        start({QStringLiteral("--port"), QString::fromLatin1(port)});
        const bool ended = process_.waitForFinished(10000);
        EXPECT_TRUE(ended) << port << ": the window opened";
        if (!ended) {
            process_.kill();
            process_.waitForFinished();
            continue;
        }
        EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process_.exitCode(), 2) << port;
        EXPECT_TRUE(process_.readAllStandardError().contains(QByteArray("not '") + port + "'"))
            << port;
    }
    EXPECT_TRUE(settingsFiles().isEmpty());
}

} // namespace
