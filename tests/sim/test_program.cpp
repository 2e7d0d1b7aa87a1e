// SPDX-License-Identifier: GPL-3.0-or-later
// The kvor-sim program as a user starts it: device path on the first line, registration in
// the port map while it serves, and the entry gone again after SIGTERM.
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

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

TEST(SimProgram, Com_RegistersThePtyWhileServingAndRemovesItOnTerm) {
    const auto directory =
        std::filesystem::temp_directory_path() / ("kvorsim-program-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    const auto map = directory / "com-ports.ini";
    std::ofstream(map) << "[PORTS]\nCOM1 = /dev/ttyUSB3\n";

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string mapText = map.string();
    const char* argv[] = {KVOR_SIM_PATH, "--baud-pace", "off",           "--com",
                          "9",           "--port-map",  mapText.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(
        posix_spawn(&pid, KVOR_SIM_PATH, &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);

    const std::string device = readLine(out[0]);
    ASSERT_EQ(device.rfind("/dev/", 0), 0u) << device;
    readLine(out[0]); // the registration note follows the path
    const std::string registered = readFile(map);
    EXPECT_NE(registered.find("COM9 = " + device), std::string::npos) << registered;
    EXPECT_NE(registered.find("COM1 = /dev/ttyUSB3"), std::string::npos) << registered;

    {
        PtyClient pc(device);
        ASSERT_TRUE(pc.isOpen());
        const Bytes answer = pc.exchange(5, 0, {4, 5});
        EXPECT_EQ(hex(answer), hex(ordinaryAnswer(5, 0, {4, 5})));
    }

    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::close(out[0]);
    const std::string after = readFile(map);
    EXPECT_EQ(after.find("COM9"), std::string::npos) << after;
    EXPECT_NE(after.find("COM1 = /dev/ttyUSB3"), std::string::npos) << after;
    std::filesystem::remove_all(directory);
}

} // namespace
} // namespace kvorsim::test
