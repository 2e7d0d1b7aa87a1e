// SPDX-License-Identifier: GPL-3.0-or-later
// The pseudo-terminal stand-in for a serial device (see pty_pair.h).
#include "pty_pair.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// Joins a raw pseudo-terminal pair: what send() writes to the master can be read at the slave
// path, and what is written there comes back through receive(). Any step that fails in the
// constructor leaves both descriptors at -1, so ok() has to be checked before use.
PtyPair::PtyPair() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0)
        return;
    char name[128];
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name, sizeof name) != 0) {
        hangUp();
        return;
    }
    slavePath_ = name;
    slave_ = open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0) {
        hangUp();
        return;
    }
    // Raw both ways: no echo, no line editing, no CR/LF translation.
    termios tio{};
    if (tcgetattr(slave_, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(slave_, TCSANOW, &tio);
    }
}

PtyPair::~PtyPair() {
    hangUp();
}

int PtyPair::unreadAtSlave() const {
    int count = 0;
    return ioctl(slave_, FIONREAD, &count) == 0 ? count : -1;
}

bool PtyPair::send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = write(master_, bytes.data() + sent, bytes.size() - sent);
        // A signal interrupted the write before any byte went out; the same rest is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::string PtyPair::receive(std::size_t count, int timeoutMs) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string bytes;
    while (bytes.size() < count) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
        if (left.count() <= 0)
            break;
        pollfd pfd{master_, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check, which ends the loop.
        if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char chunk[256];
        // Never reads past `count`, so later bytes wait for the next call: for 300 bytes, at most
        // 256 and then the remaining 44.
        const std::size_t wanted = std::min(sizeof chunk, count - bytes.size());
        const ssize_t n = read(master_, chunk, wanted);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return bytes;
}

void PtyPair::hangUp() {
    if (master_ >= 0)
        close(master_);
    if (slave_ >= 0)
        close(slave_);
    // Marked closed so that a second call, such as the destructor's after a test's own hangUp(),
    // can't close a descriptor number reused since.
    master_ = -1;
    slave_ = -1;
}

std::string hexBytes(const std::string& bytes) {
    std::string text;
    char byte[4];
    // Unsigned, or a byte such as FF could be sign-extended and print as more than two digits;
    // byte[4] holds just a blank, two digits and the terminator.
    for (unsigned char c : bytes) {
        std::snprintf(byte, sizeof byte, text.empty() ? "%02X" : " %02X", c);
        text += byte;
    }
    return text;
}
