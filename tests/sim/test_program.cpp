// SPDX-License-Identifier: GPL-3.0-or-later
// The kvor-sim program as a user starts it: device path (or network address) on the first
// line, registration in the port map while it serves, and the entry gone again after SIGTERM.
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/telnet_codec.h"
#include "pty_client.h"

extern char** environ;

namespace kvorsim::test {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads one line from the child's stdout pipe, giving up after a few seconds.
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

// The argument vector of `arguments`, which must outlive it.
std::vector<char*> argvOf(std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// The exit status of `pid`; a program still running after a few seconds is killed and counts
// as -1, so that a test never hangs on it.
int exitStatus(pid_t pid) {
    int status = 0;
    for (int waited = 0; waited < 5000; ++waited) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

// A port map in a directory of its own, with one entry of the user's that must survive.
class SimProgram : public testing::Test {
  protected:
    void SetUp() override {
        directory_ = std::filesystem::temp_directory_path() /
                     ("kvorsim-program-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory_);
        map_ = directory_ / "com-ports.ini";
        std::ofstream(map_) << "[PORTS]\nCOM1 = /dev/ttyUSB3\n";
    }

    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
        std::filesystem::remove_all(directory_);
    }

    // Starts kvor-sim with `arguments` and registration as COM9 in the map; returns the line it
    // prints first, after the registration note has come too.
    std::string startRegisteredAsCom9(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), KVOR_SIM_PATH);
        for (const char* more : {"--baud-pace", "off", "--com", "9", "--port-map"})
            arguments.emplace_back(more);
        arguments.push_back(map_.string());
        std::vector<char*> argv = argvOf(arguments);

        int out[2];
        if (::pipe(out) != 0)
            return {};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const int spawned =
            posix_spawn(&pid_, KVOR_SIM_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        out_ = out[0];
        if (spawned != 0)
            return {};
        ::fcntl(out_, F_SETFL, O_NONBLOCK);
        const std::string first = readLine(out_);
        readLine(out_); // the registration note follows
        return first;
    }

    // Stops the program with SIGTERM and checks that it ended well and took its entry away.
    void expectCleanStopWithoutEntry() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ASSERT_EQ(::waitpid(pid_, &status, 0), pid_);
        pid_ = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const std::string after = readFile(map_);
        EXPECT_EQ(after.find("COM9"), std::string::npos) << after;
        EXPECT_NE(after.find("COM1 = /dev/ttyUSB3"), std::string::npos) << after;
    }

    void expectRegistered(const std::string& device) {
        const std::string registered = readFile(map_);
        EXPECT_NE(registered.find("COM9 = " + device), std::string::npos) << registered;
        EXPECT_NE(registered.find("COM1 = /dev/ttyUSB3"), std::string::npos) << registered;
    }

    std::filesystem::path directory_;
    std::filesystem::path map_;
    pid_t pid_ = -1;
    int out_ = -1;
};

TEST_F(SimProgram, Com_RegistersThePtyWhileServingAndRemovesItOnTerm) {
    const std::string device = startRegisteredAsCom9({});
    ASSERT_EQ(device.rfind("/dev/", 0), 0u) << device;
    expectRegistered(device);
    {
        PtyClient pc(device);
        ASSERT_TRUE(pc.isOpen());
        const Bytes answer = pc.exchange(5, 0, {4, 5});
        EXPECT_EQ(hex(answer), hex(ordinaryAnswer(5, 0, {4, 5})));
    }
    expectCleanStopWithoutEntry();
}

TEST_F(SimProgram, TcpRfc2217_RegistersTheAddressWhileServingOnLoopback) {
    const std::string address = startRegisteredAsCom9({"--tcp", "127.0.0.1:0", "--rfc2217"});
    const std::string prefix = "rfc2217://127.0.0.1:";
    ASSERT_EQ(address.rfind(prefix, 0), 0u) << address;
    const int port = std::stoi(address.substr(prefix.size()));
    ASSERT_GT(port, 0);
    expectRegistered(address);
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
    expectCleanStopWithoutEntry();
}

TEST_F(SimProgram, BadNetworkOptions_AreRefusedWithTheHelp) {
    const std::vector<std::vector<std::string>> cases = {
        {"--tcp", "localhost:4001"},
        {"--tcp", "127.0.0.1"},
        {"--tcp", "127.0.0.1:65536"},
        {"--rfc2217"},
        {"--tcp", "127.0.0.1:0", "--negotiation", "silent"},
        {"--tcp", "127.0.0.1:0", "--rfc2217", "--negotiation", "sometimes"},
    };
    for (const auto& arguments : cases) {
        std::vector<std::string> all = {KVOR_SIM_PATH};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv = argvOf(all);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, KVOR_SIM_PATH, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(exitStatus(pid), 2) << arguments.front() << " " << arguments.back();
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
