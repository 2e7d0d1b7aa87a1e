// SPDX-License-Identifier: GPL-3.0-or-later
// The library's calls that work with files, against the virtual controller on a pty: a
// recording compared with the file kvor-ctl's `record` writes on the same controller, and a
// calibration table programmed into X-FLASH, checked on the wire and in the controller's
// X-FLASH.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <kvor/sensor.h>

#include "controller.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned CMD_RECORD = 18;
constexpr unsigned CMD_WRITE_CALIB = 103;
constexpr unsigned CMD_XFLASH_CLEAR = 180;
constexpr unsigned CMD_XFLASH_WRITE = 182;
constexpr int TABLE_WORDS = 1024;

// A directory of the test's own, removed with it.
struct ScratchDir {
    fs::path path;
    ScratchDir() {
        char name[] = "/tmp/kvor-lib-files-XXXXXX";
        path = ::mkdtemp(name);
    }
    ~ScratchDir() { fs::remove_all(path); }
    std::string file(const char* name) const { return (path / name).string(); }
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The lines of a recorder file, without their CR LF.
std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    return lines;
}

long countOf(const std::vector<unsigned>& commands, unsigned code) {
    return std::count(commands.begin(), commands.end(), code);
}

// Runs kvor-ctl with `args` after the port options; its exit status.
int runCtl(const std::string& settingsDir, const std::string& port, const std::string& args) {
    const std::string command = std::string(KVOR_CTL_PATH) + " --quiet --settings-dir '" +
                                settingsDir + "' --port '" + port + "' " + args +
                                " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A calibration file: a header with a Range above 16 bits, table word i = i * 3 + 1, and
// `broken` (if any) as the value at place 17.
std::string writeCalibrationFile(const ScratchDir& dir, const char* name, long broken = -1) {
    std::ofstream out(dir.file(name), std::ios::binary);
    out << "[HEADER]\nHW-Type\t40550\nHeader-Value\t300\nRange\t70000\nOffset\t24800\nMode\t1\n"
           "Count\t1024\n[XFLASH]\n";
    for (int i = 0; i < TABLE_WORDS; ++i)
        out << (i == 16 && broken >= 0 ? broken : i * 3 + 1) << '\n';
    return dir.file(name);
}

// --- record --------------------------------------------------------------------------------

// The library's file holds the header kvor-ctl writes on the same controller (from the line
// after the date and time on) and one row of six values per sample; one request went out per
// row, and the progress saw every row of the plan.
TEST(SensorRecord, WritesTheFileKvorCtlWrites) {
    Controller controller(31);
    ScratchDir dir;
    std::vector<std::pair<int, int>> progress;
    {
        kvor::Sensor sensor(controller.path());
        kvor::RecordPlan plan;
        plan.path = dir.file("lib.dat");
        plan.intervalMs = 200;
        plan.samples = 3;
        const int rows = sensor.record(
            plan, [&](int done, int planned) { progress.emplace_back(done, planned); });
        EXPECT_EQ(rows, 3);
    }
    EXPECT_EQ(countOf(controller.commands(), CMD_RECORD), 3);
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    ASSERT_EQ(runCtl(dir.path.string(), controller.path(),
                     "record --samples 3 --interval 200 -o '" + dir.file("ctl.dat") + "'"),
              0);

    const std::vector<std::string> lib = linesOf(readFile(dir.file("lib.dat")));
    const std::vector<std::string> ctl = linesOf(readFile(dir.file("ctl.dat")));
    ASSERT_EQ(lib.size(), 12u) << "nine header lines and three rows";
    ASSERT_EQ(ctl.size(), 12u);
    EXPECT_EQ(lib[2], "Time-Increment[s]:\t0.2");
    EXPECT_EQ(lib[3], "Number of Samples:\t3");
    for (int i = 2; i < 9; ++i)
        EXPECT_EQ(lib[static_cast<std::size_t>(i)], ctl[static_cast<std::size_t>(i)]) << i;
    for (std::size_t i = 9; i < lib.size(); ++i)
        EXPECT_EQ(std::count(lib[i].begin(), lib[i].end(), '\t'), 5) << lib[i];
}

// Seconds instead of a count: as many samples as the seconds hold intervals. A file already
// there is replaced whole, not appended to.
TEST(SensorRecord, SecondsGiveTheSamplesAndAnOldFileIsReplaced) {
    Controller controller(32);
    ScratchDir dir;
    std::ofstream(dir.file("run.dat")) << "old rows\r\n";
    kvor::Sensor sensor(controller.path());
    kvor::RecordPlan plan;
    plan.path = dir.file("run.dat");
    plan.intervalMs = 100;
    plan.seconds = 0.4;
    EXPECT_EQ(sensor.record(plan), 4);
    const std::vector<std::string> lines = linesOf(readFile(plan.path));
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[3], "Number of Samples:\t4");
    EXPECT_EQ(lines[0].find("old"), std::string::npos) << lines[0];
}

// stop() from the progress ends the recording after that row; the file states the rows it
// holds, and the sensor goes on working.
TEST(SensorRecord, StopFromTheProgressKeepsTheRowsWritten) {
    Controller controller(33);
    ScratchDir dir;
    kvor::Sensor sensor(controller.path());
    kvor::RecordPlan plan;
    plan.path = dir.file("run.dat");
    plan.samples = 50;
    const int rows = sensor.record(plan, [&](int done, int) {
        if (done == 2)
            sensor.stop();
    });
    EXPECT_EQ(rows, 2);
    const std::vector<std::string> lines = linesOf(readFile(plan.path));
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[3], "Number of Samples:\t2");
    EXPECT_EQ(countOf(controller.commands(), CMD_RECORD), 2);
    EXPECT_TRUE(sensor.identify().served);
}

// A plan outside the limits is refused before anything goes out or a file is made.
TEST(SensorRecord, PlanOutsideTheLimitsIsAUsageError) {
    struct Case {
        const char* name;
        long intervalMs;
        long samples;
        double seconds;
        bool withPath;
    };
    const Case cases[] = {
        {"interval between tenths", 150, 3, 0, true},
        {"interval below 100 ms", 50, 3, 0, true},
        {"interval above an hour", 3600100, 3, 0, true},
        {"no samples, no seconds", 100, 0, 0, true},
        {"samples above 32000", 100, 32001, 0, true},
        {"negative samples", 100, -1, 0, true},
        {"seconds shorter than one interval", 500, 0, 0.4, true},
        {"samples and seconds", 100, 3, 1.0, true},
        {"no path", 100, 3, 0, false},
    };
    Controller controller(34);
    ScratchDir dir;
    kvor::Sensor sensor(controller.path());
    controller.sim->clearReceived();
    for (const Case& c : cases) {
        kvor::RecordPlan plan;
        plan.path = c.withPath ? dir.file("run.dat") : "";
        plan.intervalMs = c.intervalMs;
        plan.samples = c.samples;
        plan.seconds = c.seconds;
        EXPECT_THROW(sensor.record(plan), kvor::UsageError) << c.name;
    }
    EXPECT_TRUE(controller.commands().empty());
    EXPECT_FALSE(fs::exists(dir.file("run.dat")));
}

// A controller that stops answering ends the recording with NoAnswerError; the rows it
// answered stay, and the file states them.
TEST(SensorRecord, SilentControllerIsANoAnswerErrorAndTheRowsStay) {
    Controller controller(35);
    ScratchDir dir;
    kvor::Sensor sensor(controller.path());
    kvorsim::FaultSettings silent;
    silent.kind = kvorsim::Fault::Silence;
    silent.command = CMD_RECORD;
    silent.occurrence = 3; // the third request: two rows are written
    controller.sim->setFault(silent);
    kvor::RecordPlan plan;
    plan.path = dir.file("run.dat");
    plan.samples = 5;
    EXPECT_THROW(sensor.record(plan), kvor::NoAnswerError);
    const std::vector<std::string> lines = linesOf(readFile(plan.path));
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[3], "Number of Samples:\t2");
}

// --- flashCalibration ------------------------------------------------------------------------

// The table goes into the MASTER's pages (4 clears, 128 chunks), then the file's header, once,
// after the last chunk; the controller's X-FLASH holds the table and the progress ends on it.
TEST(SensorFlash, ProgramsTheTableThenSendsTheHeader) {
    Controller controller(41);
    ScratchDir dir;
    const std::string path = writeCalibrationFile(dir, "XF-LINEAR.DAT");
    kvor::Sensor sensor(controller.path());
    controller.sim->clearReceived();
    std::vector<int> words;
    sensor.flashCalibration(path, kvor::Channel::Master, [&](int done, int total) {
        EXPECT_EQ(total, TABLE_WORDS);
        words.push_back(done);
    });
    const std::vector<unsigned> commands = controller.commands();
    EXPECT_EQ(countOf(commands, CMD_XFLASH_CLEAR), 4);
    EXPECT_EQ(countOf(commands, CMD_XFLASH_WRITE), 128);
    ASSERT_EQ(countOf(commands, CMD_WRITE_CALIB), 1);
    EXPECT_EQ(commands.back(), CMD_WRITE_CALIB) << "the header after the table";
    const auto& frames = controller.sim->receivedFrames();
    EXPECT_EQ(frames.back()[5], 1) << "the header to the MASTER";
    for (int i = 0; i < TABLE_WORDS; i += 101) {
        const auto word = controller.sim->engine([i](kvorsim::Engine& e) {
            return e.xflashWord(static_cast<std::uint16_t>(0x1200 + i));
        });
        EXPECT_EQ(word, i * 3 + 1) << "word " << i;
    }
    const auto header =
        controller.sim->engine([](kvorsim::Engine& e) { return e.calibrationHeader(1); });
    EXPECT_EQ(header[1], 300);
    EXPECT_EQ(header[11] | header[12] << 16, 70000);
    ASSERT_FALSE(words.empty());
    EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
    EXPECT_EQ(words.back(), TABLE_WORDS);
}

// A file the window would refuse raises FileError before a byte goes on the wire.
TEST(SensorFlash, BadFileIsAFileErrorBeforeAnythingGoesOut) {
    Controller controller(42);
    ScratchDir dir;
    std::ofstream(dir.file("EMPTY.DAT")) << "";
    std::ofstream(dir.file("NO-TABLE.DAT")) << "[HEADER]\nRange\t100\n";
    const std::pair<std::string, const char*> files[] = {
        {dir.file("NONE.DAT"), "missing"},
        {dir.file("EMPTY.DAT"), "empty"},
        {dir.file("NO-TABLE.DAT"), "no table"},
        {writeCalibrationFile(dir, "BIG.DAT", 70000), "a value above a word"},
    };
    kvor::Sensor sensor(controller.path());
    controller.sim->clearReceived();
    for (const auto& [path, name] : files) {
        try {
            sensor.flashCalibration(path, kvor::Channel::Slave);
            ADD_FAILURE() << name << ": programmed";
        } catch (const kvor::FileError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(controller.commands().empty());
}

// A chunk not answered fails its page: NoAnswerError names it, and no header is sent.
TEST(SensorFlash, AWriteNotAnsweredNamesThePageAndSendsNoHeader) {
    Controller controller(43);
    ScratchDir dir;
    const std::string path = writeCalibrationFile(dir, "XF-LINEAR.DAT");
    kvor::Sensor sensor(controller.path());
    kvorsim::FaultSettings silent;
    silent.kind = kvorsim::Fault::Silence;
    silent.command = CMD_XFLASH_WRITE;
    silent.occurrence = 40; // the eighth chunk of the second page: page 3 of the MASTER's 2-5
    controller.sim->setFault(silent);
    try {
        sensor.flashCalibration(path, kvor::Channel::Master);
        ADD_FAILURE() << "programmed";
    } catch (const kvor::NoAnswerError& e) {
        EXPECT_NE(std::string(e.what()).find("page(s) 3 not programmed"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(countOf(controller.commands(), CMD_WRITE_CALIB), 0);
}

} // namespace
