// SPDX-License-Identifier: GPL-3.0-or-later
// kvor-ctl as a script runs it: a process given the virtual controller's pty as its port. The
// bytes it put on the line are read back from the controller, its files are compared with what
// the window's device-layer routines write for the same exchange, and its exit statuses are
// checked for every kind of failure.
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/ctl/command_line.h"
#include "app/ctl/parameter_file_check.h"
#include "device/device_events.h"
#include "device/files/calibration_file.h"
#include "device/files/parameter_file.h"
#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/display_rules.h"
#include "device/model/identification.h"
#include "device/model/parameter_defaults.h"
#include "device/model/parameter_model.h"
#include "device/parameters/parameter_chains.h"
#include "device/parameters/parameter_transfer.h"
#include "device/recorder/recorder_file.h"
#include "platform/services/com_port_map.h"
#include "platform/services/rs232.h"
#include "protocol/commands.h"
#include "pty_pair.h"
#include "pty_simulator.h"
#include "tcp_simulator.h"
#include "wire_frame.h"
#include "without_file_privileges.h"

// Runs the kvor-ctl executable as a child process against a simulated controller behind a pty, and
// judges a run by its exit status, its two output streams and the frames the simulator received.
// One group of fixture helpers launches the program through pipes, on a terminal, from a bash
// script or with an interrupt; another runs the device-layer routines in this process on the same
// pty, to get the bytes the program's output must equal. Both share one pty, so the child must
// have ended before the in-process routines open it. Received frames add up over runs until they
// are cleared or the simulator is replaced, so counts are taken before a further exchange or after
// clearReceived.
extern char** environ;

namespace {

// What one run left behind. The status is the exit code after a normal exit and -1 otherwise, so a
// crash or a signal that killed the program cannot be taken for one of its own codes, such as 130
// for an interrupted flash. A default-made Result stands for a run that could not be started or
// did not end.
struct Result {
    int status = -1;
    QByteArray out, err;
};

// Gives each test its own simulator and its own temporary directory, which serves both as the
// program's settings directory and as the place for input and output files. The device-layer state
// used by the in-process helpers belongs to the whole process, not to the fixture, so those
// helpers set it up again themselves.
class Ctl : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failed ASSERT here returns from SetUp only; googletest then does not run the test
        // body, so no test works with a directory or a simulator that is missing.
        ASSERT_TRUE(dir_.isValid());
        kvorsim::Options o;
        // Pacing is off so that a full table of 128 writes costs little time. Tests that must
        // catch the program in the middle of a job switch to a paced simulator with restartPaced.
        o.pace = false;
        sim_ = std::make_unique<kvorsim::PtySimulator>(o);
        ASSERT_TRUE(sim_->start()) << sim_->errorText();
    }
    void TearDown() override {
        // identifyInProcess enters this test's pty under PORT for the whole process. The entry is
        // given up before the simulator stops, because the next test starts another simulator with
        // a pty of its own.
        SetProcessComPortDevice(PORT, nullptr);
        sim_->stop();
    }

    // The options stand before the command word, so callers append the command and its arguments.
    // Because --quiet is among them, a test that looks at progress or at the connect line has to
    // use ctlWithProgress, argsWithout or a list of its own.
    QStringList baseArgs() const {
        return {"--settings-dir", dir_.path(), "--port", QString::fromStdString(sim_->devicePath()),
                "--quiet"};
    }
    // Blocks until the program ends, while the simulator goes on answering. QProcess collects both
    // streams during the wait, so a long output cannot fill a pipe and stall the child. Pass false
    // for withPort when the arguments bring their own port or must do without one; otherwise
    // baseArgs goes in front of them.
    Result ctl(const QStringList& args, bool withPort = true) {
        QProcess p;
        p.start(QStringLiteral(KVOR_CTL_PATH), (withPort ? baseArgs() : QStringList()) + args);
        EXPECT_TRUE(p.waitForFinished(120000)) << args.join(' ').toStdString();
        // QProcess gives a meaningful exit code only after a normal exit, hence the -1 for the
        // other case.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                p.readAllStandardOutput(), p.readAllStandardError()};
    }
    // As at a terminal: progress on standard error, the simulator's pty as the port.
    Result ctlWithProgress(const QStringList& args) {
        // Only --quiet is left out compared with baseArgs. Standard error is still a pipe, so
        // progress comes as separate lines here; the redrawn bar needs ctlOnTerminal.
        return ctl(QStringList{"--settings-dir", dir_.path(), "--port",
                               QString::fromStdString(sim_->devicePath())} +
                       args,
                   false);
    }
    // A refused input file: the port was not even opened, and no byte reached the line.
    void expectLineUntouched(const Result& r) const {
        EXPECT_FALSE(r.err.contains("RS232-Init")) << "port opened: " << r.err.toStdString();
        // Looks at raw bytes and not at frames, so that even a piece of a frame too short to be
        // decoded counts as traffic.
        EXPECT_TRUE(sim_->receivedBytes().empty()) << wireText(wireFrames(*sim_));
    }
    // Command codes in order of arrival since the simulator started or was last cleared, whichever
    // process sent them.
    std::vector<int> commands() const {
        std::vector<int> codes;
        for (const auto& f : wireFrames(*sim_))
            codes.push_back(f.command());
        return codes;
    }
    // Includes the frames sent by identifyInProcess as well as those of the program. A test that
    // counts reads therefore counts first and only then calls windowParameterFile, which would add
    // its own identification and GET frames.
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
        // The sensor model outlives a single test in this process. Starting from the defaults
        // keeps words set by an earlier test out of the bytes that are expected here.
        setParameterDefaults();
        // Named for this process only: the port map file is shared with other test programs.
        EXPECT_EQ(SetProcessComPortDevice(PORT, sim_->devicePath().c_str()), 0);
        // The two calls report success differently: InitRS232 with 0, InitRS232DataExchange with
        // 1. The order matters too, as PORT must have its device before it is opened, and must be
        // open before the exchange that identifies the controller.
        EXPECT_EQ(InitRS232(PORT, 1), 0);
        sensorLink().port = PORT;
        EXPECT_EQ(InitRS232DataExchange(PORT), 1);
    }
    // What the window's routines write for a GET: identification, the GET chain, display
    // rules, the parameter file; run here in-process on the same pty.
    QByteArray windowParameterFile(unsigned short from) {
        // The steps follow one another through the shared sensor model: identification and GET
        // fill it, the display rules replace words beyond their limits, and the file is written
        // from the result. Without the display rules a Power-A of 1200 would be compared with the
        // 500 the program prints. The port is closed once the reading is done, which leaves the
        // pty to a later run of the program.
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
        // The header needs only what identification left in the model, so the port is closed
        // before the file is written and no sample is taken. A RECORD count made after this call
        // still counts the program's frames alone.
        identifyInProcess();
        CloseCom(PORT);
        const QString path = dir_.filePath("window.dat");
        // The recorder takes its file name from a fixed array in shared state and not as an
        // argument; snprintf keeps the copy within that array and ends it with a zero.
        std::snprintf(recorderFile().rec_fname, sizeof recorderFile().rec_fname, "%s",
                      path.toLatin1().constData());
        EXPECT_EQ(writeFileHeader(plan), 1);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Two runs differ in the date and time, which come before this label. Cutting there leaves
        // text that can be compared byte for byte.
        return bytes.mid(bytes.indexOf("Time-Increment"));
    }
    // Puts the bytes into the test's directory, replacing a file of the same name, and returns the
    // full path. The QFile closes as the function returns, so the content is complete on disk
    // before a program started afterwards reads it.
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
        // The condition sees the whole output so far, not the latest piece, so a text split over
        // two reads is still found. It is tried again at least about every 100 ms even when
        // nothing is printed, which lets a caller watch something else, such as the growing
        // recorder file.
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
        // What the program prints in answer to the signal arrives after the loop has ended, so it
        // is added here; the interrupt tests check exactly this part.
        out += p.readAllStandardOutput();
        err += p.readAllStandardError();
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, out, err};
    }
    QString calibrationFile() {
        QByteArray text = "[HEADER]\nH0 40550\nH1 0\nRange 10000\nOffset 25000\nH2 1\nH3 1024\n"
                          "[XFLASH]\n";
        // Word i holds i * 3 + 1, so a word that landed at the wrong place shows: word 0 is 1,
        // word 101 is 304 and the last, word 1023, is 3070. All of them fit in 16 bits.
        for (int i = 0; i < LIN_TABLE_WORDS; ++i)
            text += QByteArray::number(i * 3 + 1) + "\n";
        return writeFile("XF-LINEAR.DAT", text);
    }
    // A calibration file of a head: header value, Range and Offset in µm, table word i = i * 2.
    QString calibrationFileWith(const char* name, int headerValue, long range, long offset) {
        // The labels differ from those calibrationFile writes, and the flash tests expect both
        // files to be accepted. Range and offset are long because a range such as 70000 does not
        // fit in one 16-bit word.
        QByteArray text =
            "[HEADER]\nHW-Type\t40550\nHeader-Value\t" + QByteArray::number(headerValue) +
            "\nRange\t" + QByteArray::number(qlonglong(range)) + "\nOffset\t" +
            QByteArray::number(qlonglong(offset)) + "\nMode\t1\nCount\t1024\n[XFLASH]\n";
        for (int i = 0; i < LIN_TABLE_WORDS; ++i)
            text += QByteArray::number(i * 2) + "\n";
        return writeFile(name, text);
    }
    // Runs kvor-ctl with standard error on a terminal (a pty) and standard output discarded;
    // once `interruptAt` holds for what came on the terminal, sends SIGINT. Returns the exit
    // status and, as `err`, the terminal's bytes.
    Result ctlOnTerminal(const QStringList& args,
                         const std::function<bool(const std::string&)>& interruptAt = {}) {
        // posix_spawn is used in place of QProcess because the program must find a terminal on its
        // standard error, and the pty's slave side is put there by hand.
        PtyPair terminal;
        EXPECT_TRUE(terminal.ok());
        std::vector<std::string> words = {KVOR_CTL_PATH};
        for (const QString& a : args)
            words.push_back(a.toStdString());
        // The pointers lead into the strings in words, so that vector must be complete first: a
        // later push_back could move its strings and leave the pointers dangling. posix_spawn also
        // needs the closing null pointer.
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, terminal.slaveFd(), STDERR_FILENO);
        pid_t pid = 0;
        const int spawned =
            posix_spawn(&pid, KVOR_CTL_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // Returns the default Result, whose status of -1 matches no status a test expects.
        if (spawned != 0)
            return {};
        std::string seen;
        bool interrupted = false;
        int status = 0;
        // A pass waits up to 10 ms for terminal bytes, so 12000 passes make about two minutes.
        // Reading goes on in every pass because a child writing to a full terminal would block and
        // not reach its end.
        for (int waited = 0; waited < 120000; waited += 10) {
            seen += terminal.receive(4096, 10);
            // The condition stays true once its text has been seen, since `seen` only grows; the
            // flag limits the signal to a single one.
            if (interruptAt && !interrupted && interruptAt(seen)) {
                ::kill(pid, SIGINT);
                interrupted = true;
            }
            // With WNOHANG the call returns at once while the child is running, and returns the
            // pid when it has ended, which also collects its status.
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                // The last message can still lie in the pty after the child is gone, so it is
                // fetched before the result is built.
                seen += terminal.receive(65536, 200);
                return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                        {},
                        QByteArray::fromStdString(seen)};
            }
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "kvor-ctl did not end; the terminal showed: " << seen;
        return {};
    }
    // Runs a bash script with $CTL set to the program, $DIR to the settings directory and $PORT
    // to the controller's pty.
    Result bash(const QString& script) {
        QProcess p;
        // The system environment is kept so that bash still finds tools such as head and sed.
        // Passing the paths as variables lets a script quote them itself, whatever characters the
        // temporary directory's name has.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CTL", KVOR_CTL_PATH);
        env.insert("DIR", dir_.path());
        env.insert("PORT", QString::fromStdString(sim_->devicePath()));
        p.setProcessEnvironment(env);
        p.start("bash", {"-c", script});
        EXPECT_TRUE(p.waitForFinished(120000)) << script.toStdString();
        // The status is that of the script as a whole, so normally that of its last command. A
        // test that wants the program's own status from within a pipe has to print it.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                p.readAllStandardOutput(), p.readAllStandardError()};
    }
    // The line every command that identified the controller writes first.
    QByteArray connectLine(const QByteArray& port) const {
        // The port argument is the text as the program shows it: the device alone, or the COM
        // number with the device in brackets. The rest is what the simulator reports with its
        // default options.
        return "kvor-ctl: " + port + ": K-VOR-QX-55-DU  V3.11  virtual controller\n";
    }
    // Removes the list entries equal to `dropped`. That suits a flag without a value such as
    // --quiet; dropping --port this way would leave its value standing as a stray argument.
    QStringList argsWithout(const char* dropped) const {
        QStringList args = baseArgs();
        args.removeAll(dropped);
        return args;
    }

    // Makes the line slow enough for a signal to arrive in the middle of a job. The new simulator
    // has a pty of its own and no received frames, so argument lists that hold the device path
    // must be built after this call. Callers pair baud index 0 with --baud 9600.
    void restartPaced(int baudIndex) {
        sim_->stop();
        kvorsim::Options o;
        o.pace = true;
        o.baudIndex = baudIndex;
        sim_ = std::make_unique<kvorsim::PtySimulator>(o);
        ASSERT_TRUE(sim_->start()) << sim_->errorText();
    }

    // The COM number the in-process helpers open. The program itself is mostly given the pty's
    // path and does not depend on this number.
    static constexpr unsigned short PORT = 1;
    QTemporaryDir dir_;
    std::unique_ptr<kvorsim::PtySimulator> sim_;
};

TEST_F(Ctl, Get_FromRam_WritesTheParameterFileTheWindowWrites) {
    const Result r = ctl({"get", "--from", "ram"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The frame counts come before windowParameterFile on purpose: that call identifies and reads
    // again on the same pty and would raise them.
    EXPECT_EQ(framesOf(kvor::CMD_READ_RAM).size(), 6u) << "three at identification, three for GET";
    EXPECT_EQ(framesOf(kvor::CMD_READ_CALIB).size(), 4u);
    EXPECT_EQ(r.out, windowParameterFile(TARGET_RAM));
    EXPECT_TRUE(r.out.startsWith("[PARA0]")) << r.out.toStdString();
}

TEST_F(Ctl, Get_WordsBeyondTheirLimits_AreWrittenAsTheWindowShowsThem) {
    // The words are changed in the controller and stay as they are there, so the program and the
    // in-process window routines both read 9 and 1200. The equality at the end then shows that
    // both replace them in the same way.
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
    // The leading line break and the closing one pin the whole line, so a value such as 10 would
    // not pass for 1.
    EXPECT_TRUE(r.out.contains("\nEval-Mode = 1\r\n") || r.out.contains("\nEval-Mode = 1\n"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Power-A = 500")) << r.out.toStdString();
    EXPECT_EQ(r.out, windowParameterFile(TARGET_RAM));
}

TEST_F(Ctl, Get_FromEepromToFile_ReadsCode4_AndWritesTheSameBytes) {
    const QString path = dir_.filePath("backup.ini");
    const Result r = ctl({"get", "--from", "eeprom", "-o", path});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Identification reads its parameters from RAM, so the EEPROM reads belong to GET alone: three
    // frames whose arguments are the block numbers 0, 1 and 2.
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
    // Two words in different blocks get values of their own, so that a mixed-up block or place
    // shows. The model is left alone after the file is written, since it is the reference for what
    // the controller must have stored.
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

// A file as get wrote it, damaged in two values: sent, Eval-Mode kept the sensor's value and
// Average arrived cut. It is refused before the port is opened, each bad key named with its
// section, line and text.
TEST_F(Ctl, Send_FileWithValuesThatAreNoWords_IsRefusedBeforeAByteIsSent) {
    setParameterDefaults();
    const QString written = dir_.filePath("written.ini");
    ASSERT_EQ(SendParaToFile(sensorModel().parameter, written.toLatin1().constData()), 1);
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    // One value of each kind: no number, too large, negative. Cut to 16 bits, 99999999 would have
    // arrived as 57599 and -1 as 65535, both of which look like ordinary words. All three must be
    // named in a single run, so the check may not stop at the first.
    bytes.replace("Eval-Mode = 1\r\n", "Eval-Mode = banana\r\n")
        .replace("Average = 2\r\n", "Average = 99999999\r\n")
        .replace("Teach-Value-B = 512\r\n", "Teach-Value-B = -1\r\n");
    const QString path = writeFile("damaged.ini", bytes);

    const Result r = ctlWithProgress({"send", path, "--to", "eeprom"});
    EXPECT_EQ(r.status, 5) << r.err.toStdString();
    const QByteArray file = path.toLatin1();
    for (const QByteArray& line : {file + ":2: [PARA0] Eval-Mode = banana: not a number\n",
                                   file + ":7: [PARA0] Average = 99999999: not 0..65535\n",
                                   file + ":41: [PARA2] Teach-Value-B = -1: not 0..65535\n"})
        EXPECT_TRUE(r.err.contains(line)) << line.toStdString() << "in\n" << r.err.toStdString();
    expectLineUntouched(r);
}

TEST_F(Ctl, Run_Count_PrintsOneLinePerFrame_AndEndsIdle) {
    const Result r = ctl({"run", "--count", "5", "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    // The header and five frames. The number of requests is only bounded from below further on,
    // because the program may have asked for more frames than it printed.
    ASSERT_EQ(lines.size(), 6) << r.out.toStdString();
    EXPECT_EQ(lines[0], "time_s,master,slave,value,max,min");
    // Starts below zero so that a first frame at time 0 passes; equal times are accepted, a step
    // back is not.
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
    // Four line ends are the header and three frames, so the signal arrives while the run is under
    // way. A run without a count that is interrupted ends with 0, unlike flash and record, which
    // report 130.
    while (out.count('\n') < 4 && p.waitForReadyRead(10000))
        out += p.readAllStandardOutput();
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(20000));
    out += p.readAllStandardOutput();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(out.endsWith('\n')) << "the last line is whole";
    // A new identification succeeds only if the interrupted run left no half exchange on the line.
    const Result after = ctl({"identify"});
    EXPECT_EQ(after.status, 0) << after.err.toStdString();
}

// Into a pipe the frame lines go out in batches, but not later than a moment after they were
// printed: here the controller falls silent and the program waits seconds before it gives up,
// and the lines of the frames before must reach the reader while it waits.
TEST_F(Ctl, Run_IntoAPipe_LinesReachTheReaderWhileTheRunWaits) {
    constexpr int answered = 30;
    kvorsim::FaultSettings silent;
    silent.kind = kvorsim::Fault::Silence;
    silent.command = kvor::CMD_MEASURE;
    // Requests 1 to 30 are answered and the 31st is not, so exactly 31 lines must come: the header
    // and 30 frames.
    silent.occurrence = answered + 1;
    sim_->setFault(silent);
    QProcess p;
    p.start(QStringLiteral(KVOR_CTL_PATH), baseArgs() + QStringList{"run", "--format", "csv"});
    ASSERT_TRUE(p.waitForStarted());
    QByteArray out;
    while (out.count('\n') < 1 + answered && p.waitForReadyRead(10000))
        out += p.readAllStandardOutput();
    EXPECT_EQ(out.count('\n'), 1 + answered) << out.toStdString();
    // The run gives up seconds after the silence began; lines held to its end would come
    // just before it ends.
    EXPECT_FALSE(p.waitForFinished(500)) << "the lines came only at the end";
    ASSERT_TRUE(p.waitForFinished(30000));
    out += p.readAllStandardOutput();
    EXPECT_EQ(out.count('\n'), 1 + answered) << out.toStdString();
    EXPECT_TRUE(p.readAllStandardError().contains("RUN ended: the controller stopped answering"));
}

TEST_F(Ctl, VideoAndData_PrintOneCsvRowPerX) {
    const Result video = ctl({"video"});
    ASSERT_EQ(video.status, 0) << video.err.toStdString();
    const QList<QByteArray> v = video.out.trimmed().split('\n');
    EXPECT_EQ(v.size(), 1 + MAXPOINT);
    EXPECT_EQ(v[0], "x,master,slave");
    // Checked before the second command runs, because the frames of both would be in the same list
    // afterwards.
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
    // Splitting at the line feed leaves the carriage return at the end of a line, which is why the
    // expected texts below end in one. Indices 0 to 8 are the header and 9 to 11 the rows.
    ASSERT_EQ(bytes.count("\r\n"), 12) << "nine header lines and three rows";
    EXPECT_EQ(lines[2], "Time-Increment[s]:\t0.1\r");
    EXPECT_EQ(lines[3], "Number of Samples:\t3\r");
    // \xB5 is the micro sign as a single Latin-1 byte. The escape ends before the m, which is no
    // hexadecimal digit.
    EXPECT_EQ(lines[8], "MASTER\tSLAVE\tMVAL\tMVAL[um]\tMA[\xB5m]\tSL[\xB5m]\r");
    const QByteArray afterTime = bytes.mid(bytes.indexOf("Time-Increment"));
    // The same plan as on the command line: three samples, 100 ms given as 0.1 s. The window's
    // file holds the header alone, so only that many bytes of the program's file are compared and
    // its rows are left out.
    const QByteArray window = windowRecorderHeaderAfterTime({3, 0, 0.1});
    EXPECT_EQ(afterTime.left(window.size()), window) << "the header the window writes";
    for (int i = 9; i < 12; ++i)
        EXPECT_EQ(lines[i].split('\t').size(), 6) << lines[i].toStdString();
    EXPECT_EQ(framesOf(kvor::CMD_RECORD).size(), 3u);
}

// The header states the increment in tenths of a second: an interval between two tenths would
// be stated as another than the rows have, so it is refused before the port is opened.
TEST_F(Ctl, Record_IntervalNotInTenthsOfASecond_IsRefused_AndATenthIsStatedAsItIs) {
    const QString path = dir_.filePath("run.dat");
    // 250, 50, 150 and 1 lie between two tenths. 0 and 3600100 are multiples of 100 and are
    // refused for their size, the latter being one step beyond an hour, with the same message.
    for (const char* interval : {"250", "50", "150", "1", "0", "3600100"}) {
        const Result r = ctl({"record", "--samples", "3", "--interval", interval, "-o", path});
        EXPECT_EQ(r.status, 2) << interval << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("in steps of 100 ms")) << r.err.toStdString();
    }
    EXPECT_TRUE(sim_->receivedFrames().empty()) << "nothing goes out for a refused interval";
    // The refusal comes before the output is opened, so not even an empty file is left.
    EXPECT_FALSE(QFile::exists(path));

    const Result r = ctl({"record", "--samples", "1", "--interval", "200", "-o", path});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().split('\n').value(2), "Time-Increment[s]:\t0.2\r");
}

TEST_F(Ctl, Flash_ProgramsTheCalibrationTableIntoXflash) {
    const QString path = calibrationFile();
    const Result r = ctl({"flash", path, "--channel", "slave"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Four pages are cleared, and 1024 words in 128 frames make 8 words a frame, or 32 frames a
    // page. The tests that silence one particular write rely on these numbers.
    EXPECT_EQ(framesOf(kvor::CMD_XFLASH_CLEAR).size(), 4u);
    EXPECT_EQ(framesOf(kvor::CMD_XFLASH_WRITE).size(), 128u);
    // Samples 11 words. The step of 101 is no multiple of 8, so they fall on different places
    // within their frames. Word 101, for example, is read at 0x1665 and must be 304.
    for (int i = 0; i < LIN_TABLE_WORDS; i += 101) {
        const auto word = sim_->engine([i](kvorsim::Engine& e) {
            return e.xflashWord(static_cast<unsigned short>(0x1600 + i));
        });
        EXPECT_EQ(word, i * 3 + 1) << "word " << i;
    }
}

// 70000 at place 17 would be programmed cut, as 4464: the file is refused before the port is
// opened, with the place, the value and the range.
TEST_F(Ctl, Flash_ValueThatDoesNotFitAWord_IsRefusedBeforeAByteIsSent) {
    QByteArray text = "[HEADER]\nH0 40550\nH1 0\nRange 70000\nOffset 25000\nH2 1\nH3 1024\n"
                      "[XFLASH]\n";
    // Index 16 is place 17, as the message counts from one. The Range of 70000 in the header is no
    // reason for refusal, since a range is sent in two halves; only the table value must fit in a
    // word.
    for (int i = 0; i < LIN_TABLE_WORDS; ++i)
        text += QByteArray::number(i == 16 ? 70000 : i) + "\n";
    const QString path = writeFile("BROKEN.DAT", text);
    const Result r = ctlWithProgress({"flash", path, "--channel", "master"});
    EXPECT_EQ(r.status, 5) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("table value 17 is 70000, not 0..65535")) << r.err.toStdString();
    expectLineUntouched(r);
}

TEST_F(Ctl, Flash_AWriteNotAnswered_NamesThePageAndFails) {
    kvorsim::FaultSettings silent;
    silent.kind = kvorsim::Fault::Silence;
    silent.command = kvor::CMD_XFLASH_WRITE;
    silent.occurrence = 40; // the eighth chunk of the second page, page 3 of the MASTER's 2-5
    sim_->setFault(silent);
    // The message must list page 3 alone, so a single lost write may not make the other pages
    // count as failed. Silence gives status 3, the status for a controller that does not answer.
    const Result r = ctl({"flash", calibrationFile(), "--channel", "master"});
    EXPECT_EQ(r.status, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("X-FLASH table incomplete: page(s) 3 not programmed"))
        << r.err.toStdString();
}

TEST_F(Ctl, Flash_Interrupted_IsReportedIncomplete) {
    restartPaced(0);
    // Built after restartPaced, because the restart changed the pty. baseArgs would not do: its
    // --quiet would suppress the progress text that the signal waits for.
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
    // Shows that the signal stopped the job and that the table was not written to its end before
    // the program reported the interrupt.
    EXPECT_LT(framesOf(kvor::CMD_XFLASH_WRITE).size(), 128u);
}

TEST_F(Ctl, Record_Interrupted_KeepsWholeRows) {
    const QString path = dir_.filePath("stopped.dat");
    // With --quiet there is no progress to wait for, so the file itself is watched: twelve line
    // ends are the nine header lines and three rows. This also needs the rows to reach the disk
    // while the recording goes on.
    const Result r = interruptWhen(
        baseArgs() + QStringList{"record", "--samples", "1000", "--interval", "100", "-o", path},
        [&path](const QByteArray&, const QByteArray&) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) && f.readAll().count("\r\n") >= 12;
        });
    EXPECT_EQ(r.status, 130) << r.err.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // Trimming takes off the last line end, so the split gives no empty line and the size minus 9
    // is the number of rows.
    const QList<QByteArray> lines = bytes.trimmed().split('\n');
    ASSERT_GT(lines.size(), 9);
    ASSERT_LT(lines.size(), 9 + 1000);
    for (int i = 9; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].split('\t').size(), 6) << "row " << i - 8;
    // The header is written before the recording with the planned number, so the program has to
    // correct it on an interrupt: with twelve lines in the file it must say 3.
    EXPECT_EQ(lines[3].toStdString(),
              "Number of Samples:\t" + std::to_string(lines.size() - 9) + "\r")
        << "the rows written, not the 1000 planned";
}

TEST_F(Ctl, Run_Json_PrintsOneObjectPerFrame_WithTheValueInMillimetres) {
    const Result r = ctl({"run", "--count", "3", "--format", "json", "--mm"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    // Three frames give three lines, as JSON output has no header line.
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    for (const QByteArray& line : lines) {
        EXPECT_TRUE(line.startsWith("{\"time_s\":")) << line.toStdString();
        EXPECT_TRUE(line.contains(",\"master\":")) << line.toStdString();
        EXPECT_TRUE(line.contains(",\"slave\":")) << line.toStdString();
        EXPECT_TRUE(line.contains(",\"value\":")) << line.toStdString();
        EXPECT_TRUE(line.contains(",\"unit\":\"mm\",")) << line.toStdString();
        EXPECT_TRUE(line.endsWith("}")) << line.toStdString();
    }
}

TEST_F(Ctl, Port_FromTheWindowsSettings_AndADevicePathLeavesThePortMapAlone) {
    // The port is found in two steps here: the settings name COM 7, and the port map gives COM7
    // the simulator's pty. Neither step is helped by a --port option.
    writeFile("QX-DU-Zirir.ini", "[CONNECTION]\nCOM Port = 7\nBAUDRATE = 1\n");
    writeFile("com-ports.ini", QByteArray("[PORTS]\nCOM7 = ") + sim_->devicePath().c_str() + "\n");
    const Result fromSettings = ctl({"--settings-dir", dir_.path(), "--quiet", "identify"}, false);
    EXPECT_EQ(fromSettings.status, 0) << fromSettings.err.toStdString();

    const Result listed = ctl({"--settings-dir", dir_.path(), "ports"}, false);
    EXPECT_EQ(listed.status, 0);
    EXPECT_TRUE(listed.out.startsWith(QByteArray("COM7\t") + sim_->devicePath().c_str() + "\n"))
        << listed.out.toStdString();

    // The map is removed first, so that its presence after a run with a device path could only
    // mean that the program wrote it.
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
        // Clearing before each case makes the count of one cover this run alone.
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
    // The unknown latency appears as null in JSON and as the word unknown in the text form, and
    // `served` as true and yes.
    EXPECT_TRUE(r.out.trimmed().endsWith("\"served\":true}")) << r.out.toStdString();
    const Result text = ctl({"identify"});
    EXPECT_TRUE(text.out.contains("\nusb_latency_ms\tunknown\nserved\tyes\n"))
        << text.out.toStdString();
}

// Pins the numbers a script can tell failures apart by: 2 bad usage, 3 no answer, 4 a wrong answer
// or another model, 5 a file that cannot be used, 6 a port that cannot be opened. The steps share
// one simulator, so a fault or a changed option has to be replaced or taken back before the next
// step that needs a sound controller.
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
    // The echo answer is cut after 20 bytes. The program's wait runs out just as with silence, so
    // it must tell the two apart by the bytes that did arrive.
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
    // Without this the fault on the reset command would stay set, and the following steps would no
    // longer test the model check alone.
    sim_->setFault({});

    kvorsim::Options other = sim_->options();
    other.variant.firmwareText = "K-VOR-ZD-10  V2.0";
    sim_->setOptions(other);
    const Result foreign = ctl({"identify"});
    EXPECT_EQ(foreign.status, 4) << "another model line";
    EXPECT_TRUE(foreign.err.contains("K-VOR-ZD-Zirir")) << foreign.err.toStdString();
    // The default text is taken from a fresh Variant, so the simulator is again a model the
    // program accepts.
    other.variant.firmwareText = kvorsim::Variant{}.firmwareText;
    sim_->setOptions(other);

    // The frames of the steps above are dropped; the empty lists below then speak for the refused
    // files only.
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

    // Nobody can create directories in /proc, not even root, so this failure does not depend on
    // the user who runs the tests.
    EXPECT_EQ(ctl({"get", "--from", "ram", "-o", "/proc/kvor-ctl/no/such/dir.ini"}).status, 5)
        << "output that cannot be written";
    EXPECT_EQ(ctl({"get", "--from", "flash"}).status, 2);
    EXPECT_EQ(ctl({"frobnicate"}).status, 2);
    EXPECT_EQ(ctl({"run", "--count", "0"}).status, 2);
}

// kvor-ctl and the window read --port alike: what names neither a COM number 1..255 nor a
// device ends the command before any port is opened.
TEST_F(Ctl, Port_NeitherComNumberNorDevice_IsBadUsage) {
    // The list covers a word, numbers just outside or far outside 1 to 255, a prefix without a
    // number, a URL without a port, an unknown scheme and a host without a scheme. The message
    // must repeat the text as it was typed.
    for (const char* port : {"foo", "COM0", "COM300", "256", "COM", "tcp://127.0.0.1",
                             "telnet://127.0.0.1:23", "localhost:4001"}) {
        const Result r = ctl({"--settings-dir", dir_.path(), "--port", port, "identify"}, false);
        EXPECT_EQ(r.status, 2) << port << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QByteArray("bad port ") + port)) << r.err.toStdString();
    }
    EXPECT_TRUE(sim_->receivedFrames().empty());
}

// Progress on, as a user at a terminal runs it: the missing device is told in one line that
// names it, with the reason once.
TEST_F(Ctl, PortThatDoesNotExist_IsReportedOnce) {
    const Result r =
        ctl({"--settings-dir", dir_.path(), "--port", "/dev/kvor-no-such-tty", "identify"}, false);
    EXPECT_EQ(r.status, 6);
    EXPECT_EQ(r.err.count("No serial port found"), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("cannot open /dev/kvor-no-such-tty: No serial port found"))
        << r.err.toStdString();

    // The counterpart to the single failure report: with --verbose a port that opens still gets
    // its own status line, so the success text was not dropped along with the repeated one.
    const Result found = ctlWithProgress({"--verbose", "identify"});
    EXPECT_EQ(found.status, 0) << found.err.toStdString();
    EXPECT_TRUE(found.err.startsWith("kvor-ctl: RS232-Init successful!\n"))
        << "an open port is still reported: " << found.err.toStdString();
}

TEST_F(Ctl, Help_DescribesEveryCommand) {
    const Result all = ctl({"--help"}, false);
    EXPECT_EQ(all.status, 0);
    // The two blanks in front match the indented command list, so that a command name used in the
    // middle of a sentence does not count.
    for (const char* command : {"ports", "identify", "get", "send", "teach", "reset", "run",
                                "video", "data", "record", "flash", "baud"})
        EXPECT_TRUE(all.out.contains(QByteArray("  ") + command)) << command;
    const Result run = ctl({"run", "--help"}, false);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.contains("--count")) << run.out.toStdString();
}

// --- Output: one line by default, every status text when asked, progress by the stream ---

TEST_F(Ctl, Output_ByDefault_OneLineNamingPortDeviceAndFirmware) {
    writeFile("com-ports.ini", QByteArray("[PORTS]\nCOM7 = ") + sim_->devicePath().c_str() + "\n");
    const QByteArray device = sim_->devicePath().c_str();
    struct Case {
        QStringList args;
        QByteArray err; // empty: checked below
    };
    const Case cases[] = {
        {{"--settings-dir", dir_.path(), "--port", "COM7", "reset"},
         connectLine("COM7 (" + device + ")")},
        {{"--settings-dir", dir_.path(), "--port", device, "reset"}, connectLine(device)},
        {{"--settings-dir", dir_.path(), "--port", device, "--quiet", "reset"}, ""},
    };
    for (const Case& c : cases) {
        const Result r = ctl(c.args, false);
        EXPECT_EQ(r.status, 0) << c.args.join(' ').toStdString();
        // Compared as a whole, so a single extra line on standard error fails the test. The three
        // cases are a COM number, shown with its device, a device path, shown alone, and --quiet,
        // which shows nothing.
        EXPECT_EQ(r.err, c.err) << c.args.join(' ').toStdString();
    }
    const Result verbose = ctl(argsWithout("--quiet") + QStringList{"--verbose", "reset"}, false);
    EXPECT_EQ(verbose.status, 0);
    EXPECT_TRUE(verbose.err.contains("kvor-ctl: Echo Check - Line Ok!\n"))
        << verbose.err.toStdString();
    EXPECT_TRUE(verbose.err.contains(connectLine(device))) << verbose.err.toStdString();
    EXPECT_TRUE(verbose.err.endsWith("kvor-ctl: Reset Max/Min OK!\n")) << verbose.err.toStdString();
    // baseArgs already has --quiet, so adding --verbose makes the contradiction.
    EXPECT_EQ(ctl(baseArgs() + QStringList{"--verbose", "reset"}, false).status, 2)
        << "--quiet and --verbose together";
}

TEST_F(Ctl, Progress_InAPipe_OneLineAtEachQuarter) {
    const QByteArray device = sim_->devicePath().c_str();
    const Result flash =
        ctl(argsWithout("--quiet") + QStringList{"flash", calibrationFile(), "--channel", "slave"},
            false);
    EXPECT_EQ(flash.status, 0);
    // 128 frames are sent but only four lines appear, the first at frame 32 with 256 words. The
    // three samples of the recording below pass a quarter at 33 % and the half at 66 %; the third
    // passes 75 and 100 together and still gives one line. Percentages are cut, not rounded: two
    // thirds is 66.
    EXPECT_EQ(flash.err,
              connectLine(device) +
                  "kvor-ctl: X-FLASH SLAVE 25 % (256/1024 words)\n"
                  "kvor-ctl: X-FLASH SLAVE 50 % (512/1024 words)\n"
                  "kvor-ctl: X-FLASH SLAVE 75 % (768/1024 words)\n"
                  "kvor-ctl: X-FLASH SLAVE 100 % (1024/1024 words)\n"
                  "kvor-ctl: X-FLASH SLAVE: table programmed, calibration header sent\n");
    const Result record =
        ctl(argsWithout("--quiet") + QStringList{"record", "--samples", "3", "--interval", "100",
                                                 "-o", dir_.filePath("three.dat")},
            false);
    EXPECT_EQ(record.status, 0);
    EXPECT_EQ(record.err, connectLine(device) + "kvor-ctl: recording 33 % (1/3 samples)\n"
                                                "kvor-ctl: recording 66 % (2/3 samples)\n"
                                                "kvor-ctl: recording 100 % (3/3 samples)\n");
}

TEST_F(Ctl, Progress_OnATerminal_IsOneLineRedrawn) {
    const Result r = ctlOnTerminal(argsWithout("--quiet") +
                                   QStringList{"flash", calibrationFile(), "--channel", "master"});
    EXPECT_EQ(r.status, 0);
    const QList<QByteArray> lines = r.err.split('\n');
    // Redraws begin with a carriage return and end without a line feed, so the whole history of
    // the bar counts as one line here. The first state shows 8 words, less than a twentieth of
    // 1024, and so no filled cell.
    ASSERT_EQ(lines.size(), 4) << r.err.toStdString(); // connect, bar, success, ""
    EXPECT_TRUE(lines[1].startsWith("\rkvor-ctl: X-FLASH MASTER [....................]    8/1024"))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("\rkvor-ctl: X-FLASH MASTER [####################] 1024/1024 "
                                  "words"))
        << lines[1].toStdString();
    // The count also needs a pty that does not turn line feeds into carriage return and line feed;
    // otherwise the bar's line would have one more.
    EXPECT_EQ(lines[1].count('\r'), 128) << "one redraw per chunk";
    EXPECT_FALSE(r.err.contains(" % ")) << "no quarter lines on a terminal";
    EXPECT_EQ(lines[2], "kvor-ctl: X-FLASH MASTER: table programmed, calibration header sent");
}

TEST_F(Ctl, Progress_CtrlCOnATerminal_TheMessageStartsOnANewLine) {
    restartPaced(0);
    const QStringList args = {
        "--settings-dir", dir_.path(), "--port", QString::fromStdString(sim_->devicePath()),
        "--baud",         "9600",      "flash",  calibrationFile(),
        "--channel",      "master"};
    const Result r = ctlOnTerminal(args, [](const std::string& seen) {
        return seen.find("X-FLASH MASTER [") != std::string::npos;
    });
    EXPECT_EQ(r.status, 130) << r.err.toStdString();
    // When the signal comes, the cursor stands behind the bar. The byte before the message must be
    // a line feed, or the message would be glued to the bar or overwrite it.
    const int message = r.err.indexOf("kvor-ctl: X-FLASH table incomplete");
    ASSERT_GT(message, 0) << r.err.toStdString();
    EXPECT_EQ(r.err[message - 1], '\n') << r.err.toStdString();
    EXPECT_EQ(r.err.mid(message).count('\r'), 0) << "the bar is not drawn again";
}

// --- Each failure once, with its reason ---

TEST_F(Ctl, Failures_AreReportedOnceWithTheirReason) {
    kvorsim::Options raw;
    raw.pace = false;
    kvorsim::TcpSimulator server(raw);
    ASSERT_TRUE(server.start()) << server.errorText();
    const QString url = QString::fromStdString(server.url());
    const QByteArray refused = "kvor-ctl: Baudrate-change refused: raw TCP port keeps its speed!\n";
    // The two extremes fail in different ways: --quiet could swallow the reason, and --verbose
    // could print it twice, as a status text and as the failure.
    for (const char* verbosity : {"--quiet", "--verbose"}) {
        const Result r =
            ctl({"--settings-dir", dir_.path(), "--port", url, verbosity, "baud", "9600"}, false);
        EXPECT_EQ(r.status, 2) << verbosity;
        EXPECT_EQ(r.err.count(refused), 1) << verbosity << ": " << r.err.toStdString();
    }
    server.stop();

    QProcess full;
    // On Linux, writing to /dev/full fails with the error for a full disk, which gives an output
    // failure without filling anything.
    full.setStandardOutputFile("/dev/full");
    full.start(KVOR_CTL_PATH, baseArgs() + QStringList{"run", "--count", "5"});
    ASSERT_TRUE(full.waitForFinished(60000));
    EXPECT_EQ(full.exitCode(), 5);
    EXPECT_EQ(full.readAllStandardError(),
              "kvor-ctl: cannot write to standard output: No space left on device\n");
}

TEST_F(Ctl, Run_ReaderClosesThePipe_EndsQuietlyWithStatus0) {
    // head leaves after three lines and breaks the pipe under a run that has no end of its own.
    // PIPESTATUS holds the program's status, while the pipeline's own status would be that of
    // head.
    const Result r = bash("\"$CTL\" --settings-dir \"$DIR\" --port \"$PORT\" --quiet run "
                          "--format csv | head -n 3; echo \"${PIPESTATUS[0]}\"");
    const QList<QByteArray> lines = r.out.split('\n');
    // The header, two frames, the echoed status and the empty piece behind the last line end.
    ASSERT_EQ(lines.size(), 5) << r.out.toStdString();
    EXPECT_EQ(lines[0], "time_s,master,slave,value,max,min");
    EXPECT_EQ(lines[3], "0") << "kvor-ctl's exit status";
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ctl({"identify"}).status, 0) << "the line was left idle";
}

TEST_F(Ctl, SettingsDirThatDoesNotExist_IsBadUsage) {
    const QString missing = dir_.filePath("no-such-dir");
    const Result r = ctl({"--settings-dir", missing, "identify"}, false);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kvor-ctl: --settings-dir " + missing.toLocal8Bit() +
                         ": no such directory\nTry 'kvor-ctl --help'.\n");
    EXPECT_TRUE(commands().empty()) << "no port was opened";
}

TEST_F(Ctl, Identify_WithoutTheHardwareDescription_PrintsNoRecord) {
    kvorsim::FaultSettings silent;
    silent.kind = kvorsim::Fault::Silence;
    // Only the hardware question goes unanswered, so identification gets past its earlier steps
    // and fails with part of the data known. That part must not reach standard output, where a
    // script could take it for a full record.
    silent.command = kvor::CMD_HARDWARE;
    sim_->setFault(silent);
    for (const char* format : {"--json", "--quiet"}) {
        const Result r = ctl({"identify", format});
        EXPECT_EQ(r.status, 3) << format;
        EXPECT_EQ(r.out, "") << format;
        EXPECT_TRUE(r.err.contains("identification failed on " +
                                   QByteArray(sim_->devicePath().c_str()) +
                                   ": Error reading HARDWARE-info!"))
            << r.err.toStdString();
    }
}

TEST_F(Ctl, Send_ARefusedFile_SaysWhy) {
    struct Case {
        const char* name;
        QByteArray content; // null: no file
        const char* reason;
    };
    // Three depths of refusal: no file, a file without parameter sections, and sections without a
    // usable key. The last file's [para0] in small letters is still recognised as a section, since
    // the reason names the keys and not the sections. A null QByteArray means that no file is
    // made, which is different from an empty one.
    const Case cases[] = {
        {"missing.ini", QByteArray(), "no such file"},
        {"calibration.dat", "[HEADER]\nRange 1\n", "no [PARA0], [PARA1] or [PARA2] section"},
        {"typo.ini", "[para0]\nEval-Mod = 1\n[PARA1]\nPower-A = x\n",
         "no parameter key (Eval-Mode, Power-A, ...) with a whole number in its sections"},
    };
    for (const Case& c : cases) {
        const QString path =
            c.content.isNull() ? dir_.filePath(c.name) : writeFile(c.name, c.content);
        const Result r = ctl({"send", path, "--to", "ram"});
        EXPECT_EQ(r.status, 5) << c.name;
        EXPECT_EQ(r.err, "kvor-ctl: parameter file not read: " + path.toLocal8Bit() + ": " +
                             c.reason + "\n");
    }
    EXPECT_TRUE(commands().empty()) << "a refused file sends nothing";
    EXPECT_EQ(ParameterFileProblem(dir_.path().toStdString()), "a directory, not a file");
    const QString locked = writeFile("locked.ini", "[PARA0]\nEval-Mode = 1\n");
    // Only the owner may read the file, so a reader without the owner's rights is refused. The
    // optional lets those rights come back in the middle of the test: after reset() the same file
    // is readable, which shows that the rights were the only problem.
    QFile::setPermissions(locked, QFileDevice::ReadOwner);
    std::optional<WithoutFilePrivileges> asUser;
    asUser.emplace();
    const std::string problem = ParameterFileProblem(locked.toStdString());
    asUser.reset();
    EXPECT_EQ(problem.rfind("cannot be read: ", 0), 0u) << problem;
    EXPECT_EQ(ParameterFileProblem(locked.toStdString()), "") << "a good file";
}

// --- The X-FLASH job: table, header, role ---

TEST_F(Ctl, Flash_ProgramsTheTableThenSendsTheFilesHeader) {
    // Words 4 to 10 of the header are not in the calibration file and must come back unchanged, so
    // they are noted before the flash overwrites the header.
    const auto before = sim_->engine([](kvorsim::Engine& e) { return e.calibrationHeader(1); });
    const Result r =
        ctl({"flash", calibrationFileWith("head-A.dat", 300, 70000, 24800), "--channel", "master"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const auto frames = wireFrames(*sim_);
    // No header leaves `header` at -1 and a second one makes it -2, so the single comparison below
    // fails for a missing header, for two of them, and for one sent before the last table write.
    int lastWrite = -1, header = -1;
    for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
        if (frames[i].command() == kvor::CMD_XFLASH_WRITE)
            lastWrite = i;
        if (frames[i].command() == kvor::CMD_WRITE_CALIB)
            header = header < 0 ? i : -2;
    }
    ASSERT_GT(header, lastWrite) << "one header, after the table\n" << wireText(frames);
    const WireFrame& sent = frames[header];
    EXPECT_EQ(sent.argument(), 1) << "to the MASTER";
    // As the panel completes it: the head's type, the header value, 1, the table length; the
    // words the identification read; Range and Offset as low and high halves.
    const unsigned short expected[15] = {40550,       300,       1,          1024,
                                         before[4],   before[5], before[6],  before[7],
                                         before[8],   before[9], before[10], 70000 & 0xFFFF,
                                         70000 >> 16, 24800,     0};
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(sent.data(k), expected[k]) << "word " << k << "\n" << sent.hex();
    // Checks what the controller kept as well as what was sent.
    const auto stored = sim_->engine([](kvorsim::Engine& e) { return e.calibrationHeader(1); });
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(stored[k], expected[k]) << "word " << k;
}

TEST_F(Ctl, Flash_TableOnlyOrATableThatFailed_SendsNoHeader) {
    const Result tableOnly =
        ctl({"flash", calibrationFile(), "--channel", "slave", "--table-only"}, true);
    EXPECT_EQ(tableOnly.status, 0) << tableOnly.err.toStdString();
    EXPECT_EQ(framesOf(kvor::CMD_XFLASH_WRITE).size(), 128u);
    EXPECT_TRUE(framesOf(kvor::CMD_WRITE_CALIB).empty());

    sim_->clearReceived();
    kvorsim::FaultSettings silent;
    silent.kind = kvorsim::Fault::Silence;
    silent.command = kvor::CMD_XFLASH_WRITE;
    // Write 100 is the fourth of the last page, as three pages take 96, and the slave's last page
    // is 9. The 128 writes of the first flash are not counted in.
    silent.occurrence = 100;
    sim_->setFault(silent);
    const Result failed = ctl({"flash", calibrationFile(), "--channel", "slave"});
    EXPECT_EQ(failed.status, 3);
    EXPECT_EQ(failed.err, "kvor-ctl: X-FLASH table incomplete: page(s) 9 not programmed; the "
                          "calibration header was not sent\n");
    EXPECT_TRUE(framesOf(kvor::CMD_WRITE_CALIB).empty());

    silent.command = kvor::CMD_WRITE_CALIB;
    // The one header would not reach an occurrence of 100, so the place is set back to 0, which
    // hits it. The table is then programmed in full and only the header is reported.
    silent.occurrence = 0;
    sim_->setFault(silent);
    const Result unanswered = ctl({"flash", calibrationFile(), "--channel", "slave"});
    EXPECT_EQ(unanswered.status, 3);
    EXPECT_EQ(unanswered.err,
              "kvor-ctl: calibration header not sent to SLAVE: Timeout-RS-232...\n");
}

TEST_F(Ctl, Role_SetsTheControllersRole) {
    struct Case {
        const char* role;
        int argument;
    };
    // Both roles are set in turn, so at least one run has to change the simulator's role, whatever
    // it was at the start.
    for (const Case& c : {Case{"slave", 0}, Case{"master", 1}}) {
        sim_->clearReceived();
        const Result r = ctl({"role", c.role});
        EXPECT_EQ(r.status, 0) << c.role << r.err.toStdString();
        const auto sent = framesOf(kvor::CMD_SET_ROLE);
        ASSERT_EQ(sent.size(), 1u) << c.role;
        EXPECT_EQ(sent[0].argument(), c.argument);
        EXPECT_EQ(sim_->engine([](kvorsim::Engine& e) { return e.role(); }), c.argument);
    }
    sim_->clearReceived();
    EXPECT_EQ(ctl({"role", "boss"}).status, 2);
    EXPECT_TRUE(commands().empty());
    kvorsim::FaultSettings silent;
    silent.kind = kvorsim::Fault::Silence;
    silent.command = kvor::CMD_SET_ROLE;
    sim_->setFault(silent);
    const Result unanswered = ctl({"role", "master"});
    EXPECT_EQ(unanswered.status, 3);
    EXPECT_EQ(unanswered.err, "kvor-ctl: ROLE failed: Timeout-RS-232...\n");
}

TEST_F(Ctl, Batch_TwoHeadsAndTheirHeaders_ShowInTheNextRecording) {
    // set -e ends the script at the first flash or role command that fails. The last pipe sends
    // the recording through standard output, as no file is named, and sed picks the four range and
    // offset lines of its header. The paths are put in by one arg call with two values, so a
    // percent sign in the first is not taken for the second's place.
    const Result r =
        bash(QString("set -e\n"
                     "ctl() { \"$CTL\" --settings-dir \"$DIR\" --port \"$PORT\" \"$@\"; }\n"
                     "ctl flash %1 --channel master\n"
                     "ctl flash %2 --channel slave\n"
                     "ctl role master\n"
                     "ctl --quiet record --samples 1 --interval 100 | sed -n 5,8p\n")
                 .arg(calibrationFileWith("head-A.dat", 301, 10500, 24800),
                      calibrationFileWith("head-B.dat", 302, 11200, 26300)));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Range Master [\xB5m]:\t10500\r\nRange Slave [\xB5m]:\t11200\r\n"
                     "Offset Master [\xB5m]:\t24800\r\nOffset Slave [\xB5m]:\t26300\r\n");
    EXPECT_EQ(r.err.count("table programmed, calibration header sent\n"), 2) << r.err.toStdString();
}

// --- One vocabulary: run's columns, --seconds, --version, ports, completion, the help ---

TEST_F(Ctl, Run_HeaderNamesMasterAndSlave_AndTheUnitWithMm) {
    struct Case {
        QStringList args;
        QByteArray header;
    };
    // With --mm the unit is attached to the value column only; the other columns keep their names.
    const Case cases[] = {
        {{"--format", "tsv"}, "time_s\tmaster\tslave\tvalue\tmax\tmin"},
        {{"--format", "csv", "--mm"}, "time_s,master,slave,value[mm],max,min"},
    };
    for (const Case& c : cases) {
        const Result r = ctl(QStringList{"run", "--count", "2"} + c.args);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.split('\n').value(0), c.header);
    }
}

TEST_F(Ctl, Run_Seconds_TakesFractions) {
    struct Case {
        const char* text;
        bool taken;
        double seconds;
    };
    // Digits with at most one point are taken, also with nothing before or after it. Zero, signs,
    // exponents, a comma and blanks are not. The limit is 31 days, 2678400 seconds, and the last
    // case is one second above it.
    const Case cases[] = {{"0.25", true, 0.25}, {"2", true, 2.0},  {"1.", true, 1.0},
                          {".5", true, 0.5},    {"0", false, 0},   {"0.0", false, 0},
                          {"-1", false, 0},     {"1e2", false, 0}, {"1,5", false, 0},
                          {".", false, 0},      {"", false, 0},    {" 1", false, 0},
                          {"2678401", false, 0}};
    for (const Case& c : cases) {
        double seconds = -1;
        EXPECT_EQ(ParseSeconds(c.text, 31L * 24 * 3600, seconds), c.taken) << c.text;
        if (c.taken) {
            EXPECT_DOUBLE_EQ(seconds, c.seconds) << c.text;
        }
    }
    const Result r = ctl({"run", "--seconds", "0.3"});
    EXPECT_EQ(r.status, 0) << "ended by its time: " << r.err.toStdString();
    EXPECT_EQ(ctl({"run", "--seconds", "0"}).status, 2);
}

TEST_F(Ctl, Version_PrintsTheProjectVersion) {
    const Result r = ctl({"--version"}, false);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "kvor-ctl " KVOR_VERSION "\n");
}

TEST_F(Ctl, Ports_ADeviceWithoutEntry_ShowsItsDefaultComNumber) {
    const Result plain = ctl({"--settings-dir", dir_.path(), "ports"}, false);
    ASSERT_EQ(plain.status, 0);
    // Which devices named by the defaults exist depends on the machine: the first one found.
    QByteArray device;
    int number = 0;
    for (const QByteArray& line : plain.out.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        // With no port map written yet, a listed device shows its default number. The first line
        // whose device has one is enough.
        if (fields.size() == 4 && DefaultComPortOfDevice(fields[1].constData()) != 0) {
            device = fields[1];
            number = DefaultComPortOfDevice(device.constData());
            EXPECT_EQ(fields[2], "COM" + QByteArray::number(number)) << line.toStdString();
            break;
        }
    }
    if (device.isEmpty())
        GTEST_SKIP() << "no /dev/ttyS, ttyUSB or ttyACM device on this machine";
    // The map gives that number to another device: the found one has none left.
    writeFile("com-ports.ini", "[PORTS]\nCOM" + QByteArray::number(number) + " = " +
                                   sim_->devicePath().c_str() + "\n");
    const Result taken = ctl({"--settings-dir", dir_.path(), "ports"}, false);
    EXPECT_TRUE(taken.out.contains("\t" + device + "\t-\t")) << taken.out.toStdString();
}

TEST_F(Ctl, BashCompletion_OffersThePortMapsComNumbers) {
    writeFile("com-ports.ini", QByteArray("[PORTS]\nCOM7 = ") + sim_->devicePath().c_str() +
                                   "\nCOM12 = tcp://127.0.0.1:4001\n");
    // Plays the part of bash: loads the completion, fills in the words typed so far and calls the
    // function. Index 4 is the unfinished C after --port, counted with the program's own name as
    // 0.
    const Result r = bash("source '" KVOR_BASH_COMPLETION "'\n"
                          "COMP_WORDS=(\"$CTL\" --settings-dir \"$DIR\" --port C)\n"
                          "COMP_CWORD=4\n"
                          "_kvor_ctl\n"
                          "printf '%s\\n' \"${COMPREPLY[@]}\" | sort -u\n");
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QList<QByteArray> offered = r.out.trimmed().split('\n');
    EXPECT_TRUE(offered.contains("COM7")) << r.out.toStdString();
    EXPECT_TRUE(offered.contains("COM12")) << r.out.toStdString();
    for (const QByteArray& word : offered)
        EXPECT_TRUE(word.startsWith("COM")) << word.toStdString();
}

TEST_F(Ctl, HelpAndManualPage_ListEveryPortForm) {
    const Result help = ctl({"--help"}, false);
    // The -l option renders the given file and not an installed page, and the width is fixed so
    // that the lines break alike wherever the test runs.
    const Result man = bash("MANWIDTH=80 man -l '" KVOR_MAN_PAGE "'");
    ASSERT_EQ(man.status, 0) << man.err.toStdString();
    for (const char* form :
         {"COM3 or 3", "/dev/ttyUSB0", "tcp://HOST:PORT", "rfc2217://HOST:PORT"}) {
        EXPECT_TRUE(help.out.contains(form)) << form;
        EXPECT_TRUE(man.out.contains(form)) << form;
    }
    for (const char* option : {"--verbose", "--version", "role master|slave", "--table-only"})
        EXPECT_TRUE(help.out.contains(option)) << option;
}

// Needs no controller and so does without the fixture. Line breaks and warnings depend on the
// width, which is set to 80 columns here.
TEST(CtlManualPage, RendersEachHeadingOnOneLineWithoutWarnings) {
    QProcess man;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MANWIDTH", "80");
    man.setProcessEnvironment(env);
    man.start("man", {"--warnings", "-l", KVOR_MAN_PAGE});
    ASSERT_TRUE(man.waitForFinished(60000));
    ASSERT_EQ(man.exitCode(), 0) << "is man-db installed (scripts/setup)?";
    const QByteArray text = man.readAllStandardOutput();
    EXPECT_EQ(man.readAllStandardError(), "") << "groff's warnings";
    QList<QByteArray> lines;
    // The page is indented, so the lines are trimmed before they are compared with the headings as
    // whole lines.
    for (const QByteArray& line : text.split('\n'))
        lines.append(line.trimmed());
    const char* headings[] = {
        "identify [--json]",
        "get --from ram|eeprom [-o FILE]",
        "send FILE --to ram|eeprom",
        "teach, reset",
        "run [--count N] [--seconds S] [--format tsv|csv|json] [--mm]",
        "video [-o FILE]",
        "data [--raw] [-o FILE]",
        "record --samples N --interval MS [-o FILE]",
        "flash FILE --channel master|slave [--table-only]",
        "role master|slave",
        "baud RATE",
        "--port PORT",
        "--settings-dir DIR",
    };
    for (const char* heading : headings)
        EXPECT_TRUE(lines.contains(heading)) << "not a line of its own: " << heading;
    // This heading is short enough to share a line with its text, so it cannot be looked up among
    // the whole lines above.
    bool ports = false;
    for (const QByteArray& line : lines)
        ports = ports || line.startsWith("ports  Lists");
    EXPECT_TRUE(ports) << "ports and its text";
    // Section titles start in the first column. They are searched in the untrimmed text with a
    // line break on both sides, so an indented or longer line does not match.
    for (const char* section :
         {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "COMMANDS", "EXIT STATUS", "EXAMPLES"})
        EXPECT_TRUE(text.contains("\n" + QByteArray(section) + "\n")) << section;
}

} // namespace
