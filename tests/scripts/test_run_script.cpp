// SPDX-License-Identifier: GPL-3.0-or-later
// scripts/run as a new user starts it: it builds only the two programs it runs, and before a
// build from nothing it says how long that takes. The package query, CMake and the programs are
// stand-ins that note how they were called.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RunScript : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QDir().mkpath(dir_.filePath("tools"));
        // Every package counts as installed, so nothing is installed.
        tool("dpkg-query", "echo 'install ok installed'\n");
        // The build makes the two programs: the controller prints its device and serves until
        // SIGTERM, which ends it well as it ends kvor-sim; the window ends at once.
        tool("cmake", "echo \"$*\" >> \"$CALLS\"\n"
                      "if [ \"$1\" = --build ]; then\n"
                      "  mkdir -p \"$2/bin\"\n"
                      "  printf '#!/bin/sh\\ntrap \"exit 0\" TERM\\necho /dev/pts/99\\n"
                      "echo \"COM1 = /dev/pts/99 registered in map\"\\n"
                      "while :; do sleep 0.1; done\\n' > \"$2/bin/kvor-sim\"\n"
                      "  printf '#!/bin/sh\\necho window >> \"$CALLS\"\\n' > \"$2/bin/kvor-qxdu\"\n"
                      "  chmod +x \"$2/bin/kvor-sim\" \"$2/bin/kvor-qxdu\"\n"
                      "fi\n");
    }
    void tool(const char* name, const QByteArray& body) {
        QFile file(dir_.filePath(QString("tools/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    // Runs scripts/run; returns what it printed.
    QByteArray run() {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", dir_.filePath("tools") + ":" + env.value("PATH"));
        env.insert("BUILD_DIR", dir_.filePath("build"));
        env.insert("CALLS", dir_.filePath("calls"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("bash", {KVOR_SOURCE_DIR "/scripts/run"});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
        return p.readAll();
    }
    QList<QByteArray> calls() {
        QFile file(dir_.filePath("calls"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = file.readAll().trimmed().split('\n');
        file.remove();
        return lines;
    }

    QTemporaryDir dir_;
};

TEST_F(RunScript, BuildsOnlyTheTwoPrograms_AndSaysHowLongTheFirstBuildTakes) {
    const QByteArray first = run();
    EXPECT_TRUE(first.startsWith("First build of kvor-qxdu and kvor-sim: about 7 minutes on two "
                                 "cores; later runs rebuild only what changed.\n"))
        << first.toStdString();
    EXPECT_TRUE(first.contains("Virtual controller on /dev/pts/99 as COM1")) << first.toStdString();
    const QList<QByteArray> built = calls();
    ASSERT_EQ(built.size(), 3) << "configure, build, the window";
    EXPECT_TRUE(built[1].startsWith("--build " + dir_.filePath("build").toLocal8Bit()))
        << built[1].toStdString();
    EXPECT_TRUE(built[1].endsWith(" --target kvor-qxdu kvor-sim")) << built[1].toStdString();
    EXPECT_EQ(built[2], "window");

    const QByteArray again = run();
    EXPECT_FALSE(again.contains("First build")) << again.toStdString();
    EXPECT_TRUE(calls()[1].endsWith(" --target kvor-qxdu kvor-sim"));
}

} // namespace
