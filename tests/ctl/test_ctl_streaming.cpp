// SPDX-License-Identifier: GPL-3.0-or-later
// kvor-ctl against a controller that sends recorder frames on its own (RS-232 mode 1): the
// user who sent such a mode into the EEPROM can still read the parameters and set it back,
// also after the controller was restarted in that mode.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "parameter_blocks.h"
#include "pty_simulator.h"

namespace {

class CtlStreaming : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        startController();
    }
    void TearDown() override { sim_->stop(); }

    // A controller that keeps its EEPROM in the test's folder, so that a new one starts with
    // what the last one was sent; bytes paced as on a line, so that a flush cuts frames.
    void startController() {
        if (sim_)
            sim_->stop();
        kvorsim::Options o;
        o.pace = true;
        o.recorderIntervalMs = 30;
        o.eepromPath = dir_.filePath("eeprom").toStdString();
        sim_ = std::make_unique<kvorsim::PtySimulator>(o);
        ASSERT_TRUE(sim_->start()) << sim_->errorText();
    }
    int sensorMode(bool eeprom) {
        return sim_->engine([eeprom](kvorsim::Engine& e) {
            return (eeprom ? e.eepromBlock(0) : e.ramBlock(0))[kvorsim::P0_RS232_MODE];
        });
    }

    struct Result {
        int status = -1;
        QByteArray err;
    };
    Result ctl(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(KVOR_CTL_PATH),
                QStringList{"--settings-dir", dir_.path(), "--port",
                            QString::fromStdString(sim_->devicePath()), "--quiet"} +
                    args);
        EXPECT_TRUE(p.waitForFinished(60000)) << args.join(' ').toStdString();
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                p.readAllStandardError()};
    }
    QByteArray fileText(const char* name) {
        QFile f(dir_.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The parameter file `from` with its RS-232 mode changed, written as `to`.
    QString withMode(const char* from, const char* to, int mode) {
        QByteArray text = fileText(from);
        const int at = text.indexOf("RS-232-Mode = ");
        EXPECT_GE(at, 0) << text.toStdString();
        const int end =
            text.indexOf('\r', at) >= 0 ? text.indexOf('\r', at) : text.indexOf('\n', at);
        text.replace(at, end - at, "RS-232-Mode = " + QByteArray::number(mode));
        QFile f(dir_.filePath(to));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    }

    QTemporaryDir dir_;
    std::unique_ptr<kvorsim::PtySimulator> sim_;
};

TEST_F(CtlStreaming, ModeThatStreamsInTheEeprom_ParametersStillRead_AndTheModeSetBack) {
    ASSERT_EQ(ctl({"get", "--from", "ram", "-o", dir_.filePath("saved.ini")}).status, 0);
    const Result sent = ctl({"send", withMode("saved.ini", "mode1.ini", 1), "--to", "eeprom"});
    ASSERT_EQ(sent.status, 0) << sent.err.toStdString();
    ASSERT_EQ(sensorMode(true), 1);
    startController();
    ASSERT_EQ(sensorMode(false), 1) << "the controller starts with its EEPROM's mode";

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("try " + std::to_string(i));
        const Result identified = ctl({"identify"});
        EXPECT_EQ(identified.status, 0) << identified.err.toStdString();
        const Result read = ctl({"get", "--from", "eeprom", "-o", dir_.filePath("read.ini")});
        EXPECT_EQ(read.status, 0) << read.err.toStdString();
        EXPECT_TRUE(fileText("read.ini").contains("RS-232-Mode = 1")) << read.err.toStdString();
    }

    const QString back = withMode("saved.ini", "mode0.ini", 0);
    const Result toEeprom = ctl({"send", back, "--to", "eeprom"});
    EXPECT_EQ(toEeprom.status, 0) << toEeprom.err.toStdString();
    const Result toRam = ctl({"send", back, "--to", "ram"});
    EXPECT_EQ(toRam.status, 0) << toRam.err.toStdString();
    EXPECT_EQ(sensorMode(true), 0);
    EXPECT_EQ(sensorMode(false), 0);
}

} // namespace
