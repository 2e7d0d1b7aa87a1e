// SPDX-License-Identifier: GPL-3.0-or-later
// The three programs laid out as a build tree and as an install into a folder the user can
// write to (the .deb unpacked there): kvor-sim registers its pty in the port map, and kvor-ctl,
// given no port and no settings directory, finds that map and the window's settings file in
// the same directory, the window program's, and reaches the controller through them.
#include <ostream>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Layout {
    const char* name;
    // Where kvor-ctl and kvor-sim lie, and where the window program does.
    const char* commandDirectory;
    const char* windowDirectory;
    // A link to the window program beside kvor-ctl, as an install puts on the command path.
    const char* windowLink;
};

void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.name;
}

class SettingsLayout : public ::testing::TestWithParam<Layout> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        const Layout& layout = GetParam();
        ASSERT_TRUE(place(KVOR_CTL_PATH, layout.commandDirectory));
        ASSERT_TRUE(place(KVOR_SIM_PATH, layout.commandDirectory));
        ASSERT_TRUE(place(KVOR_QXDU_PATH, layout.windowDirectory));
        if (layout.windowLink != nullptr) {
            ASSERT_TRUE(QFile::link(layout.windowLink, path(layout.commandDirectory, "kvor-qxdu")));
        }
        // Nothing may land in the user's own configuration directory.
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert("HOME", path("home"));
        environment_.insert("XDG_CONFIG_HOME", path("config"));
    }
    void TearDown() override {
        if (sim_.state() != QProcess::NotRunning) {
            sim_.kill();
            sim_.waitForFinished();
        }
    }

    QString path(const QString& directory, const QString& name = {}) const {
        const QString inRoot = root_.filePath(directory);
        return name.isEmpty() ? inRoot : QDir(inRoot).filePath(name);
    }
    bool place(const char* program, const char* directory) const {
        const QString copy = path(directory, QFileInfo(program).fileName());
        return QDir().mkpath(path(directory)) && QFile::copy(program, copy) &&
               QFile::setPermissions(copy, QFile::permissions(program));
    }

    // One line of the simulator's standard output, or what came within a few seconds.
    QString simLine() {
        while (!sim_.canReadLine() && sim_.waitForReadyRead(5000)) {
        }
        return QString::fromLocal8Bit(sim_.readLine()).trimmed();
    }

    QTemporaryDir root_;
    QProcessEnvironment environment_;
    QProcess sim_;
};

TEST_P(SettingsLayout, SimulatorAndCtl_ShareTheWindowsSettingsDirectory) {
    const Layout& layout = GetParam();
    const QString settings = path(layout.windowDirectory);
    sim_.setProcessEnvironment(environment_);
    sim_.start(path(layout.commandDirectory, "kvor-sim"), {"--baud-pace", "off", "--com", "auto"});
    ASSERT_TRUE(sim_.waitForStarted());
    const QString device = simLine();
    const QString note = simLine();
    const QString map = QDir(settings).filePath("com-ports.ini");
    EXPECT_EQ(note.toStdString(), ("COM1 = " + device + " registered in " + map).toStdString());
    ASSERT_TRUE(QFileInfo::exists(map)) << note.toStdString();

    QFile window(QDir(settings).filePath("QX-DU-Zirir.ini"));
    ASSERT_TRUE(window.open(QIODevice::WriteOnly));
    window.write("[CONNECTION]\r\nCOM Port = 1\r\nBAUDRATE = 1\r\n");
    window.close();
    QProcess ctl;
    ctl.setProcessEnvironment(environment_);
    ctl.start(path(layout.commandDirectory, "kvor-ctl"), {"--quiet", "identify"});
    ASSERT_TRUE(ctl.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(ctl.readAllStandardOutput());
    EXPECT_EQ(ctl.exitCode(), 0) << out.toStdString() << ctl.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains("K-VOR-QX-55")) << out.toStdString();

    sim_.terminate();
    ASSERT_TRUE(sim_.waitForFinished(5000));
    QFile after(map);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll().toStdString(), "[PORTS]\r\n");
    EXPECT_FALSE(QFileInfo::exists(path("config")));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SettingsLayout,
    ::testing::Values(Layout{"BuildTree", "build/bin", "build/bin", nullptr},
                      Layout{"InstalledToAWritableFolder", "usr/bin", "usr/libexec/kvor-qxdu",
                             "../libexec/kvor-qxdu/kvor-qxdu"}),
    [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

} // namespace
