// SPDX-License-Identifier: GPL-3.0-or-later
// kvor-ctl as a script runs it: a process given the virtual controller's pty as its port. The
// bytes it put on the line are read back from the controller, its files are compared with what
// the window's device-layer routines write for the same exchange, and its exit statuses are
// checked for every kind of failure.
#include <csignal>
#include <cstdio>
#include <functional>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "device/device_events.h"
#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/display_rules.h"
#include "device/model/identification.h"
#include "device/model/parameter_defaults.h"
#include "device/model/parameter_model.h"
#include "device/parameters/parameter_chains.h"
#include "device/parameters/parameter_transfer.h"
#include "device/recorder/recorder_file.h"
#include "platform/com_port_map.h"
#include "platform/rs232.h"
#include "protocol/calibration_file.h"
#include "protocol/commands.h"
#include "protocol/parameter_file.h"
#include "pty_simulator.h"
#include "wire_frame.h"

namespace {

struct Result {
    int status = -1;
    QByteArray out, err;
};

class Ctl : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        kvorsim::Options o;
        o.pace = false;
        sim_ = std::make_unique<kvorsim::PtySimulator>(o);
        ASSERT_TRUE(sim_->start()) << sim_->errorText();
    }
    void TearDown() override {
        SetProcessComPortDevice(PORT, nullptr);
        sim_->stop();
    }

    QStringList baseArgs() const {
        return {"--settings-dir", dir_.path(), "--port", QString::fromStdString(sim_->devicePath()),
                "--quiet"};
    }
    Result ctl(const QStringList& args, bool withPort = true) {
        QProcess p;
        p.start(QStringLiteral(KVOR_CTL_PATH), (withPort ? baseArgs() : QStringList()) + args);
        EXPECT_TRUE(p.waitForFinished(120000)) << args.join(' ').toStdString();
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                p.readAllStandardOutput(), p.readAllStandardError()};
    }
    std::vector<int> commands() const {
        std::vector<int> codes;
        for (const auto& f : wireFrames(*sim_))
            codes.push_back(f.command());
        return codes;
    }
    std::vector<WireFrame> framesOf(int code) const {
        std::vector<WireFrame> found;
        for (const auto& f : wireFrames(*sim_)) {
            if (f.command() == code)
                found.push_back(f);
        }
        return found;
    }
    // Opens the same pty in this process and identifies the controller as the window does at
    // start; the port stays open.
    void identifyInProcess() {
        SetDeviceEvents(nullptr);
        setParameterDefaults();
        // Named for this process only: the port map file is shared with other test programs.
        EXPECT_EQ(SetProcessComPortDevice(PORT, sim_->devicePath().c_str()), 0);
        EXPECT_EQ(InitRS232(PORT, 1), 0);
        sensorLink().rs232port = PORT;
        EXPECT_EQ(InitRS232DataExchange(PORT), 1);
    }
    // What the window's routines write for a GET: identification, the GET chain, display
    // rules, the parameter file; run here in-process on the same pty.
    QByteArray windowParameterFile(unsigned short from) {
        identifyInProcess();
        EXPECT_EQ(ReadParameterBlocks(from), 1);
        CloseCom(PORT);
        ApplyDisplayRules();
        const QString path = dir_.filePath("window.ini");
        EXPECT_EQ(SendParaToFile(sensorModel().parameter, path.toLatin1().constData()), 1);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // The header the window's recorder writes for `plan` after identifying the controller on
    // the same pty, from the line after the date and time on.
    QByteArray windowRecorderHeaderAfterTime(const RecordingPlan& plan) {
        identifyInProcess();
        CloseCom(PORT);
        const QString path = dir_.filePath("window.dat");
        std::snprintf(recorderFile().rec_fname, sizeof recorderFile().rec_fname, "%s",
                      path.toLatin1().constData());
        EXPECT_EQ(writeFileHeader(plan), 1);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        return bytes.mid(bytes.indexOf("Time-Increment"));
    }
    QString writeFile(const char* name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Starts kvor-ctl with `args` and sends it SIGINT once `ready` holds for what it printed so
    // far on standard output and standard error.
    Result interruptWhen(const QStringList& args,
                         const std::function<bool(const QByteArray&, const QByteArray&)>& ready) {
        QProcess p;
        p.start(QStringLiteral(KVOR_CTL_PATH), args);
        EXPECT_TRUE(p.waitForStarted());
        QByteArray out, err;
        while (!ready(out, err) && p.state() == QProcess::Running) {
            p.waitForReadyRead(100);
            out += p.readAllStandardOutput();
            err += p.readAllStandardError();
        }
        ::kill(static_cast<pid_t>(p.processId()), SIGINT);
        EXPECT_TRUE(p.waitForFinished(30000));
        out += p.readAllStandardOutput();
        err += p.readAllStandardError();
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, out, err};
    }
    QString calibrationFile() {
        QByteArray text = "[HEADER]\nH0 40550\nH1 0\nRange 10000\nOffset 25000\nH2 1\nH3 1024\n"
                          "[XFLASH]\n";
        for (int i = 0; i < LIN_TABLE_WORDS; ++i)
            text += QByteArray::number(i * 3 + 1) + "\n";
        return writeFile("XF-LINEAR.DAT", text);
    }
    void restartPaced(int baudIndex) {
        sim_->stop();
        kvorsim::Options o;
        o.pace = true;
        o.baudIndex = baudIndex;
        sim_ = std::make_unique<kvorsim::PtySimulator>(o);
        ASSERT_TRUE(sim_->start()) << sim_->errorText();
    }

    static constexpr unsigned short PORT = 1;
    QTemporaryDir dir_;
    std::unique_ptr<kvorsim::PtySimulator> sim_;
};

TEST_F(Ctl, Get_FromRam_WritesTheParameterFileTheWindowWrites) {
    const Result r = ctl({"get", "--from", "ram"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(framesOf(kvor::CMD_READ_RAM).size(), 6u) << "three at identification, three for GET";
    EXPECT_EQ(framesOf(kvor::CMD_READ_CALIB).size(), 4u);
    EXPECT_EQ(r.out, windowParameterFile(TARGET_RAM));
    EXPECT_TRUE(r.out.startsWith("[PARA0]")) << r.out.toStdString();
}

TEST_F(Ctl, Get_WordsBeyondTheirLimits_AreWrittenAsTheWindowShowsThem) {
    sim_->engine([](kvorsim::Engine& e) {
        auto para0 = e.ramBlock(0);
        para0[0] = 9; // Eval-Mode above 4: shown as 1
        e.setRamBlock(0, para0);
        auto para1 = e.ramBlock(1);
        para1[0] = 1200; // Power-A above 1000: shown as 500
        e.setRamBlock(1, para1);
        return 0;
    });
    const Result r = ctl({"get", "--from", "ram"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("\nEval-Mode = 1\r\n") || r.out.contains("\nEval-Mode = 1\n"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Power-A = 500")) << r.out.toStdString();
    EXPECT_EQ(r.out, windowParameterFile(TARGET_RAM));
}

TEST_F(Ctl, Get_FromEepromToFile_ReadsCode4_AndWritesTheSameBytes) {
    const QString path = dir_.filePath("backup.ini");
    const Result r = ctl({"get", "--from", "eeprom", "-o", path});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const auto eeprom = framesOf(kvor::CMD_READ_EEPROM);
    ASSERT_EQ(eeprom.size(), 3u) << wireText(wireFrames(*sim_));
    for (unsigned short b = 0; b < 3; ++b)
        EXPECT_EQ(eeprom[b].argument(), b);
    EXPECT_TRUE(r.out.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), windowParameterFile(TARGET_EEPROM));
}

TEST_F(Ctl, Send_ToEeprom_WritesTheFilesBlocksInThreeFrames) {
    SensorModel& model = sensorModel();

    setParameterDefaults();
    model.parameter[blockWord(1, 3)] = 777; // Teach-Value-A
    model.parameter[blockWord(2, 0)] = 321; // Power-B
    const QString path = dir_.filePath("restore.ini");
    ASSERT_EQ(SendParaToFile(model.parameter, path.toLatin1().constData()), 1);
    const Result r = ctl({"send", path, "--to", "eeprom"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const auto writes = framesOf(kvor::CMD_WRITE_EEPROM);
    ASSERT_EQ(writes.size(), 3u) << wireText(wireFrames(*sim_));
    for (unsigned short b = 0; b < 3; ++b) {
        EXPECT_EQ(writes[b].argument(), b);
        const auto stored = sim_->engine([b](kvorsim::Engine& e) { return e.eepromBlock(b); });
        for (int k = 0; k < BLOCK_WORDS; ++k)
            EXPECT_EQ(stored[k], model.parameter[blockWord(b, k)])
                << "block " << b << " word " << k;
    }
}

TEST_F(Ctl, Run_Count_PrintsOneLinePerFrame_AndEndsIdle) {
    const Result r = ctl({"run", "--count", "5", "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 6) << r.out.toStdString();
    EXPECT_EQ(lines[0], "time_s,pos_a,pos_b,value,max,min");
    double previous = -1;
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split(',');
        ASSERT_EQ(fields.size(), 6) << lines[i].toStdString();
        const double t = fields[0].toDouble();
        EXPECT_GE(t, previous);
        previous = t;
        EXPECT_EQ(fields[0].split('.').value(1).size(), 6) << "microseconds";
    }
    EXPECT_GE(framesOf(kvor::CMD_MEASURE).size(), 5u);
}

TEST_F(Ctl, Run_Interrupted_EndsCleanly_AndLeavesTheLineUsable) {
    QProcess p;
    p.start(QStringLiteral(KVOR_CTL_PATH), baseArgs() + QStringList{"run"});
    ASSERT_TRUE(p.waitForStarted());
    QByteArray out;
    while (out.count('\n') < 4 && p.waitForReadyRead(10000))
        out += p.readAllStandardOutput();
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(20000));
    out += p.readAllStandardOutput();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(out.endsWith('\n')) << "the last line is whole";
    const Result after = ctl({"identify"});
    EXPECT_EQ(after.status, 0) << after.err.toStdString();
}

TEST_F(Ctl, VideoAndData_PrintOneCsvRowPerX) {
    const Result video = ctl({"video"});
    ASSERT_EQ(video.status, 0) << video.err.toStdString();
    const QList<QByteArray> v = video.out.trimmed().split('\n');
    EXPECT_EQ(v.size(), 1 + MAXPOINT);
    EXPECT_EQ(v[0], "x,master,slave");
    EXPECT_FALSE(framesOf(kvor::CMD_DATA64).empty());
    const Result data = ctl({"data", "--raw"});
    ASSERT_EQ(data.status, 0) << data.err.toStdString();
    const QList<QByteArray> d = data.out.trimmed().split('\n');
    EXPECT_EQ(d.size(), 1 + SCANS);
    EXPECT_EQ(d[0], "scan,master,slave");
}

TEST_F(Ctl, Record_WritesTheRecorderFileWithItsHeaderAndRows) {
    const QString path = dir_.filePath("run.dat");
    const Result r = ctl({"record", "--samples", "3", "--interval", "100", "-o", path});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(bytes.count("\r\n"), 12) << "nine header lines and three rows";
    EXPECT_EQ(lines[2], "Time-Increment[s]:\t0.1\r");
    EXPECT_EQ(lines[3], "Number of Samples:\t3\r");
    EXPECT_EQ(lines[8], "MASTER\tSLAVE\tMVAL\tMVAL[um]\tMA[\xB5m]\tSL[\xB5m]\r");
    const QByteArray afterTime = bytes.mid(bytes.indexOf("Time-Increment"));
    const QByteArray window = windowRecorderHeaderAfterTime({3, 0, 0.1});
    EXPECT_EQ(afterTime.left(window.size()), window) << "the header the window writes";
    for (int i = 9; i < 12; ++i)
        EXPECT_EQ(lines[i].split('\t').size(), 6) << lines[i].toStdString();
    EXPECT_EQ(framesOf(kvor::CMD_RECORD).size(), 3u);
}

TEST_F(Ctl, Flash_ProgramsTheCalibrationTableIntoXflash) {
    const QString path = calibrationFile();
    const Result r = ctl({"flash", path, "--channel", "slave"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(framesOf(kvor::CMD_XFLASH_CLEAR).size(), 4u);
    EXPECT_EQ(framesOf(kvor::CMD_XFLASH_WRITE).size(), 128u);
    for (int i = 0; i < LIN_TABLE_WORDS; i += 101) {
        const auto word = sim_->engine([i](kvorsim::Engine& e) {
            return e.xflashWord(static_cast<unsigned short>(0x1600 + i));
        });
        EXPECT_EQ(word, i * 3 + 1) << "word " << i;
    }
}

TEST_F(Ctl, Flash_AWriteNotAnswered_NamesThePageAndFails) {
    kvorsim::FaultSettings silent;
    silent.kind = kvorsim::Fault::Silence;
    silent.command = kvor::CMD_XFLASH_WRITE;
    silent.occurrence = 40; // the eighth chunk of the second page, page 3 of the MASTER's 2-5
    sim_->setFault(silent);
    const Result r = ctl({"flash", calibrationFile(), "--channel", "master"});
    EXPECT_EQ(r.status, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("X-FLASH table incomplete: page(s) 3 not programmed"))
        << r.err.toStdString();
}

TEST_F(Ctl, Flash_Interrupted_IsReportedIncomplete) {
    restartPaced(0);
    const QStringList args = {
        "--settings-dir", dir_.path(), "--port", QString::fromStdString(sim_->devicePath()),
        "--baud",         "9600",      "flash",  calibrationFile(),
        "--channel",      "master"};
    const Result r = interruptWhen(args, [](const QByteArray&, const QByteArray& err) {
        return err.contains("X-FLASH MASTER");
    });
    EXPECT_EQ(r.status, 130) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("X-FLASH table incomplete")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("(interrupted)")) << r.err.toStdString();
    EXPECT_LT(framesOf(kvor::CMD_XFLASH_WRITE).size(), 128u);
}

TEST_F(Ctl, Record_Interrupted_KeepsWholeRows) {
    const QString path = dir_.filePath("stopped.dat");
    const Result r = interruptWhen(
        baseArgs() + QStringList{"record", "--samples", "1000", "--interval", "20", "-o", path},
        [&path](const QByteArray&, const QByteArray&) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) && f.readAll().count("\r\n") >= 12;
        });
    EXPECT_EQ(r.status, 130) << r.err.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    const QList<QByteArray> lines = bytes.trimmed().split('\n');
    ASSERT_GT(lines.size(), 9);
    ASSERT_LT(lines.size(), 9 + 1000);
    for (int i = 9; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].split('\t').size(), 6) << "row " << i - 8;
}

TEST_F(Ctl, Run_Json_PrintsOneObjectPerFrame_WithTheValueInMillimetres) {
    const Result r = ctl({"run", "--count", "3", "--format", "json", "--mm"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    for (const QByteArray& line : lines) {
        EXPECT_TRUE(line.startsWith("{\"time_s\":")) << line.toStdString();
        EXPECT_TRUE(line.contains(",\"value_mm\":")) << line.toStdString();
        EXPECT_TRUE(line.endsWith("}")) << line.toStdString();
    }
}

TEST_F(Ctl, Port_FromTheWindowsSettings_AndADevicePathLeavesThePortMapAlone) {
    writeFile("QX-DU-Zirir.ini", "[CONNECTION]\nCOM Port = 7\nBAUDRATE = 1\n");
    writeFile("com-ports.ini", QByteArray("[PORTS]\nCOM7 = ") + sim_->devicePath().c_str() + "\n");
    const Result fromSettings = ctl({"--settings-dir", dir_.path(), "--quiet", "identify"}, false);
    EXPECT_EQ(fromSettings.status, 0) << fromSettings.err.toStdString();

    const Result listed = ctl({"--settings-dir", dir_.path(), "ports"}, false);
    EXPECT_EQ(listed.status, 0);
    EXPECT_TRUE(listed.out.startsWith(QByteArray("COM7\t") + sim_->devicePath().c_str() + "\n"))
        << listed.out.toStdString();

    QFile::remove(dir_.filePath("com-ports.ini"));
    EXPECT_EQ(ctl({"identify"}).status, 0);
    EXPECT_FALSE(QFile::exists(dir_.filePath("com-ports.ini")))
        << "a device path is not written into the port map";
}

TEST_F(Ctl, TeachResetBaud_SendTheirCommands) {
    struct Case {
        QStringList args;
        int code;
        int argument;
    };
    const Case cases[] = {{{"teach"}, kvor::CMD_TEACH, 0},
                          {{"reset"}, kvor::CMD_RESET_MAXMIN, 0},
                          {{"baud", "38400"}, kvor::CMD_BAUDRATE, 2}};
    for (const Case& c : cases) {
        sim_->clearReceived();
        const Result r = ctl(c.args);
        EXPECT_EQ(r.status, 0) << c.args.join(' ').toStdString() << r.err.toStdString();
        const auto sent = framesOf(c.code);
        ASSERT_EQ(sent.size(), 1u) << c.args.join(' ').toStdString();
        EXPECT_EQ(sent[0].argument(), c.argument);
    }
}

TEST_F(Ctl, Identify_Json_NamesTheFirmwareAndTheModel) {
    const Result r = ctl({"identify", "--json"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("{\"firmware\":\"K-VOR-QX-55-DU")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\"ccdvirtpixel\":4096")) << r.out.toStdString();
    // A pty is no USB adapter: its latency timer is not known.
    EXPECT_TRUE(r.out.contains(",\"usb_latency_ms\":null,")) << r.out.toStdString();
    EXPECT_TRUE(r.out.trimmed().endsWith("\"served\":true}")) << r.out.toStdString();
    const Result text = ctl({"identify"});
    EXPECT_TRUE(text.out.contains("\nusb_latency_ms\tunknown\nserved\tyes\n"))
        << text.out.toStdString();
}

TEST_F(Ctl, Failures_ExitWithTheirOwnStatus) {
    kvorsim::FaultSettings silent;
    silent.kind = kvorsim::Fault::Silence;
    sim_->setFault(silent);
    EXPECT_EQ(ctl({"identify"}).status, 3) << "silent controller";

    kvorsim::FaultSettings wrong;
    wrong.kind = kvorsim::Fault::WrongCode;
    sim_->setFault(wrong);
    EXPECT_EQ(ctl({"get", "--from", "ram"}).status, 4) << "wrong answers";

    kvorsim::FaultSettings garbage;
    garbage.kind = kvorsim::Fault::Garbage;
    sim_->setFault(garbage);
    const Result junk = ctl({"identify"});
    EXPECT_EQ(junk.status, 4) << "garbage before every answer";
    EXPECT_TRUE(junk.err.contains("not sync byte")) << junk.err.toStdString();

    // An answer that stops part-way, or one with another answer code, is a wrong answer, not
    // silence, though the wait for the right one runs out.
    kvorsim::FaultSettings cut;
    cut.kind = kvorsim::Fault::Short;
    cut.shortBytes = 20;
    cut.command = kvor::CMD_ECHO;
    sim_->setFault(cut);
    const Result part = ctl({"identify"});
    EXPECT_EQ(part.status, 4) << part.err.toStdString();
    EXPECT_TRUE(part.err.contains("20 bytes came before the time-out")) << part.err.toStdString();
    kvorsim::FaultSettings otherCode;
    otherCode.kind = kvorsim::Fault::WrongCode;
    otherCode.command = kvor::CMD_RESET_MAXMIN;
    sim_->setFault(otherCode);
    const Result wrongReset = ctl({"reset"});
    EXPECT_EQ(wrongReset.status, 4) << wrongReset.err.toStdString();
    EXPECT_TRUE(wrongReset.err.contains("1 frame(s) with another answer code came instead"))
        << wrongReset.err.toStdString();
    sim_->setFault({});

    kvorsim::Options other = sim_->options();
    other.variant.firmwareText = "K-VOR-ZD-10  V2.0";
    sim_->setOptions(other);
    const Result foreign = ctl({"identify"});
    EXPECT_EQ(foreign.status, 4) << "another model line";
    EXPECT_TRUE(foreign.err.contains("K-VOR-ZD-Zirir")) << foreign.err.toStdString();
    other.variant.firmwareText = kvorsim::Variant{}.firmwareText;
    sim_->setOptions(other);

    sim_->clearReceived();
    const QString empty = writeFile("empty.ini", "[OTHER]\nkey = 1\n");
    for (const QString& refused : {dir_.filePath("none.ini"), empty}) {
        EXPECT_EQ(ctl({"send", refused, "--to", "ram"}).status, 5) << refused.toStdString();
        EXPECT_TRUE(commands().empty()) << "a refused file sends nothing";
    }
    EXPECT_EQ(ctl({"flash", dir_.filePath("none.dat"), "--channel", "master"}).status, 5);

    const Result noPort =
        ctl({"--settings-dir", dir_.path(), "--port", "/dev/kvor-no-such-tty", "identify"}, false);
    EXPECT_EQ(noPort.status, 6);
    EXPECT_TRUE(noPort.err.contains("kvor-no-such-tty")) << noPort.err.toStdString();

    EXPECT_EQ(ctl({"get", "--from", "ram", "-o", "/proc/kvor-ctl/no/such/dir.ini"}).status, 5)
        << "output that cannot be written";
    EXPECT_EQ(ctl({"get", "--from", "flash"}).status, 2);
    EXPECT_EQ(ctl({"frobnicate"}).status, 2);
    EXPECT_EQ(ctl({"run", "--count", "0"}).status, 2);
}

TEST_F(Ctl, Help_DescribesEveryCommand) {
    const Result all = ctl({"--help"}, false);
    EXPECT_EQ(all.status, 0);
    for (const char* command : {"ports", "identify", "get", "send", "teach", "reset", "run",
                                "video", "data", "record", "flash", "baud"})
        EXPECT_TRUE(all.out.contains(QByteArray("  ") + command)) << command;
    const Result run = ctl({"run", "--help"}, false);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.contains("--count")) << run.out.toStdString();
}

} // namespace
