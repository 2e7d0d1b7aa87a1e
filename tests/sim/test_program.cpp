// SPDX-License-Identifier: GPL-3.0-or-later
// The kvor-sim program as a user starts it: device path (or network address) on the first
// line, registration in the port map while it serves (only on a free COM number), and its own
// entry gone again after a stop signal, whatever else the map holds and however many
// simulators share it.
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/services/telnet_codec.h"
#include "pty_client.h"

extern char** environ;

namespace kvorsim::test {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The entries COM<n> = <device> of a map text, by number.
std::map<int, std::string> entriesOf(const std::string& text) {
    static const std::regex entry(R"(^COM(\d+) = ([^\r\n]*)\r?$)", std::regex::multiline);
    std::map<int, std::string> entries;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entry);
         it != std::sregex_iterator(); ++it)
        entries[std::stoi((*it)[1])] = (*it)[2];
    return entries;
}

// Reads one line from a non-blocking pipe, giving up after a few seconds.
std::string readLine(int fd) {
    std::string line;
    char c;
    for (int waited = 0; waited < 5000;) {
        const ssize_t got = ::read(fd, &c, 1);
        if (got == 1) {
            if (c == '\n')
                return line;
            line += c;
        } else if (got == 0) {
            break;
        } else {
            ::usleep(1000);
            ++waited;
        }
    }
    return line;
}

// Everything left in a non-blocking pipe whose writer has gone.
std::string readRest(int fd) {
    std::string text;
    char buffer[256];
    for (int waited = 0; waited < 2000;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            break;
        } else {
            ::usleep(1000);
            ++waited;
        }
    }
    return text;
}

// The argument vector of `arguments`, which must outlive it.
std::vector<char*> argvOf(std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// The exit status of `pid`; a program still running after a few seconds is killed and counts
// as -1, so that a test never hangs on it. A program ended by a signal counts as -2.
int exitStatus(pid_t pid) {
    int status = 0;
    for (int waited = 0; waited < 5000; ++waited) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        ::usleep(1000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

struct Finished {
    int status = -1;
    std::string out, err;
};

// Runs kvor-sim with `arguments` to its end (it must end by itself), with what it writes.
Finished runToEnd(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), KVOR_SIM_PATH);
    std::vector<char*> argv = argvOf(arguments);
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, KVOR_SIM_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    Finished finished;
    if (spawned == 0)
        finished.status = exitStatus(pid);
    // The program has ended: all it wrote waits in the pipes (far below their capacity).
    for (auto [fd, text] : {std::pair{out[0], &finished.out}, std::pair{err[0], &finished.err}}) {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            text->append(buffer, static_cast<std::size_t>(got));
        ::close(fd);
    }
    return finished;
}

// One kvor-sim process with its standard output and error on pipes.
class SimProcess {
  public:
    explicit SimProcess(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), KVOR_SIM_PATH);
        std::vector<char*> argv = argvOf(arguments);
        int out[2];
        int err[2];
        if (::pipe(out) != 0)
            return;
        if (::pipe(err) != 0) {
            ::close(out[0]);
            ::close(out[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        if (posix_spawn(&pid_, KVOR_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
        ::fcntl(out_, F_SETFL, O_NONBLOCK);
        ::fcntl(err_, F_SETFL, O_NONBLOCK);
    }
    ~SimProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int fd : {out_, err_}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool started() const { return pid_ > 0; }
    std::string line() { return readLine(out_); }
    std::string errorText() { return readRest(err_); }
    // Sends `signal` without waiting; exitStatus collects the end.
    void signal(int signal) const { ::kill(pid_, signal); }
    // How the program ended (see the free function); it is gone afterwards.
    int exitStatus() {
        const int status = kvorsim::test::exitStatus(pid_);
        pid_ = -1;
        return status;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
};

// What a registering simulator prints: its device, then where it registered it.
struct Registration {
    std::string device;
    std::string note;
};

// A port map in a directory of its own, with entries and comments of the user's that must
// survive every simulator.
class SimProgram : public testing::Test {
  protected:
    static constexpr const char* USER_MAP = "; the bench, as wired on Monday\r\n"
                                            "[PORTS]\r\n"
                                            "; the FTDI adapter at the left\r\n"
                                            "COM1 = /dev/ttyUSB3\r\n"
                                            "COM2 = tcp://192.0.2.7:4001\r\n"
                                            "\r\n"
                                            "[NOTES]\r\n"
                                            "owner = lab 2\r\n"
                                            "; keep this file\r\n";

    void SetUp() override {
        directory_ = std::filesystem::temp_directory_path() /
                     ("kvorsim-program-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory_);
        map_ = directory_ / "com-ports.ini";
        std::ofstream(map_, std::ios::binary) << USER_MAP;
    }

    void TearDown() override { std::filesystem::remove_all(directory_); }

    // Starts kvor-sim registered as `com` ("9", "auto") in the map, with `arguments` besides.
    std::unique_ptr<SimProcess> start(const std::string& com,
                                      std::vector<std::string> arguments = {}) {
        for (const char* more : {"--baud-pace", "off", "--port-map"})
            arguments.emplace_back(more);
        arguments.push_back(map_.string());
        arguments.emplace_back("--com");
        arguments.push_back(com);
        return std::make_unique<SimProcess>(arguments);
    }

    static Registration registration(SimProcess& sim) {
        Registration r;
        r.device = sim.line();
        r.note = sim.line();
        return r;
    }

    // Stops the program with `signal` and checks that it ended well.
    static void expectCleanStop(SimProcess& sim, int signal) {
        sim.signal(signal);
        EXPECT_EQ(sim.exitStatus(), 0) << "after signal " << signal;
    }

    std::map<int, std::string> userEntriesAnd(const std::map<int, std::string>& more) const {
        std::map<int, std::string> entries = entriesOf(USER_MAP);
        entries.insert(more.begin(), more.end());
        return entries;
    }

    std::string map() const { return readFile(map_); }

    std::filesystem::path directory_;
    std::filesystem::path map_;
};

TEST_F(SimProgram, Com_RegistersThePtyWhileServingAndRemovesItOnTerm) {
    auto sim = start("9");
    const Registration r = registration(*sim);
    ASSERT_EQ(r.device.rfind("/dev/", 0), 0u) << r.device;
    EXPECT_EQ(r.note, "COM9 = " + r.device + " registered in " + map_.string());
    EXPECT_EQ(entriesOf(map()), userEntriesAnd({{9, r.device}})) << map();
    {
        PtyClient pc(r.device);
        ASSERT_TRUE(pc.isOpen());
        const Bytes answer = pc.exchange(5, 0, {4, 5});
        EXPECT_EQ(hex(answer), hex(ordinaryAnswer(5, 0, {4, 5})));
    }
    expectCleanStop(*sim, SIGTERM);
    EXPECT_EQ(map(), USER_MAP);
}

TEST_F(SimProgram, TcpRfc2217_RegistersTheAddressWhileServingOnLoopback) {
    auto sim = start("9", {"--tcp", "127.0.0.1:0", "--rfc2217"});
    const std::string address = registration(*sim).device;
    const std::string prefix = "rfc2217://127.0.0.1:";
    ASSERT_EQ(address.rfind(prefix, 0), 0u) << address;
    const int port = std::stoi(address.substr(prefix.size()));
    ASSERT_GT(port, 0);
    EXPECT_EQ(entriesOf(map()), userEntriesAnd({{9, address}})) << map();
    {
        TcpClient pc(static_cast<std::uint16_t>(port));
        ASSERT_TRUE(pc.isOpen());
        Bytes offer;
        telnet::appendNegotiation(offer, telnet::WILL, telnet::OPTION_COM_PORT);
        pc.send(offer);
        EXPECT_EQ(hex(pc.read(3, 2000ms)), "FF FD 2C ");
        const Bytes answer = pc.exchange(5, 0, {4, 5});
        EXPECT_EQ(hex(answer), hex(ordinaryAnswer(5, 0, {4, 5})));
    }
    expectCleanStop(*sim, SIGTERM);
    EXPECT_EQ(map(), USER_MAP);
}

// A closed terminal (SIGHUP), Ctrl-C and a plain kill end the simulator alike: its entry goes.
TEST_F(SimProgram, EveryStopSignal_RemovesTheEntry) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        auto sim = start("9");
        const Registration r = registration(*sim);
        ASSERT_EQ(entriesOf(map()), userEntriesAnd({{9, r.device}})) << map();
        expectCleanStop(*sim, signal);
        EXPECT_EQ(map(), USER_MAP);
    }
}

// A number the map already names is the user's (or another simulator's): refused, the map
// is not touched.
TEST_F(SimProgram, TakenNumber_IsRefusedAndTheMapLeftAsItWas) {
    for (const std::string com : {"1", "2"}) {
        auto sim = start(com);
        EXPECT_EQ(sim->exitStatus(), 1) << "COM" << com;
        const std::string error = sim->errorText();
        EXPECT_NE(error.find("COM" + com + " is taken in " + map_.string()), std::string::npos)
            << error;
        EXPECT_NE(error.find("--com auto"), std::string::npos) << error;
        EXPECT_EQ(map(), USER_MAP);
    }
}

TEST_F(SimProgram, ComAuto_TakesTheFirstFreeNumberAndSaysWhichOne) {
    auto first = start("auto");
    const Registration one = registration(*first);
    EXPECT_EQ(one.note, "COM3 = " + one.device + " registered in " + map_.string());
    auto second = start("auto");
    const Registration two = registration(*second);
    EXPECT_EQ(two.note, "COM4 = " + two.device + " registered in " + map_.string());
    EXPECT_EQ(entriesOf(map()), userEntriesAnd({{3, one.device}, {4, two.device}})) << map();
    expectCleanStop(*first, SIGTERM);
    EXPECT_EQ(entriesOf(map()), userEntriesAnd({{4, two.device}})) << map();
    expectCleanStop(*second, SIGTERM);
    EXPECT_EQ(map(), USER_MAP);
}

TEST_F(SimProgram, SecondSimulatorOnTheSameNumber_IsRefusedAndTheFirstKeepsItsEntry) {
    auto first = start("9");
    const Registration r = registration(*first);
    auto second = start("9");
    EXPECT_EQ(second->exitStatus(), 1);
    EXPECT_EQ(entriesOf(map()), userEntriesAnd({{9, r.device}})) << map();
    expectCleanStop(*first, SIGTERM);
    EXPECT_EQ(map(), USER_MAP);
}

// An entry the user pointed elsewhere while the simulator ran is no longer the simulator's.
TEST_F(SimProgram, EntryChangedWhileServing_IsLeftAtTheEnd) {
    auto sim = start("9");
    const Registration r = registration(*sim);
    std::string text = map();
    text.replace(text.find(r.device), r.device.size(), "/dev/ttyUSB4");
    std::ofstream(map_, std::ios::binary) << text;
    expectCleanStop(*sim, SIGTERM);
    EXPECT_EQ(map(), text);
}

// Simulators started at the same moment each get their entry, and stopped at the same moment
// each take their own away: the map is read, changed and written by one at a time.
TEST_F(SimProgram, ManyStartedAndStoppedAtOnce_LeaveExactlyTheRightEntries) {
    constexpr int SIMULATORS = 8;
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic ? "--com auto" : "--com 11..18");
        std::vector<std::unique_ptr<SimProcess>> sims;
        for (int i = 0; i < SIMULATORS; ++i)
            sims.push_back(start(automatic ? "auto" : std::to_string(11 + i)));
        std::map<int, std::string> registered;
        for (auto& sim : sims) {
            const Registration r = registration(*sim);
            static const std::regex note(R"(^COM(\d+) = (.*) registered in .*$)");
            std::smatch m;
            ASSERT_TRUE(std::regex_match(r.note, m, note)) << r.note;
            EXPECT_EQ(m[2], r.device);
            registered[std::stoi(m[1])] = r.device;
        }
        ASSERT_EQ(registered.size(), std::size_t{SIMULATORS});
        if (automatic) {
            EXPECT_EQ(registered.begin()->first, 3);
        }
        EXPECT_EQ(entriesOf(map()), userEntriesAnd(registered)) << map();
        for (auto& sim : sims)
            sim->signal(SIGTERM);
        for (auto& sim : sims)
            EXPECT_EQ(sim->exitStatus(), 0);
        EXPECT_EQ(entriesOf(map()), userEntriesAnd({})) << map();
        EXPECT_EQ(map(), USER_MAP);
    }
}

TEST_F(SimProgram, BadOptions_AreRefusedWithTheHelp) {
    const std::vector<std::vector<std::string>> cases = {
        {"--tcp", "localhost:4001"},
        {"--tcp", "127.0.0.1"},
        {"--tcp", "127.0.0.1:65536"},
        {"--rfc2217"},
        {"--tcp", "127.0.0.1:0", "--negotiation", "silent"},
        {"--tcp", "127.0.0.1:0", "--rfc2217", "--negotiation", "sometimes"},
        {"--com", "0"},
        {"--com", "256"},
        {"--com", "next"},
    };
    for (const auto& arguments : cases) {
        SimProcess sim(arguments);
        ASSERT_TRUE(sim.started());
        EXPECT_EQ(sim.exitStatus(), 2) << arguments.front() << " " << arguments.back();
    }
}

TEST(SimProgramLine, BadValue_SaysWhichInOneLineAndPointsToTheHelp) {
    const Finished r = runToEnd({"--baud", "14400"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kvor-sim: bad value for --baud: 14400 (9600, 19200, 38400, 57600 or "
                     "115200)\nTry 'kvor-sim --help'.\n");
    EXPECT_EQ(r.out, "");
    const Finished unknown = runToEnd({"--frobnicate"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "kvor-sim: unknown option --frobnicate\nTry 'kvor-sim --help'.\n");
}

TEST(SimProgramLine, Version_PrintsTheProjectVersion) {
    const Finished r = runToEnd({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "kvor-sim " KVOR_VERSION "\n");
    EXPECT_EQ(r.err, "");
}

} // namespace
} // namespace kvorsim::test
