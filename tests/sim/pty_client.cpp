// SPDX-License-Identifier: GPL-3.0-or-later
// Raw-mode pty access for the simulator's tests.
#include "pty_client.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace kvorsim::test {

// Builds 36-byte command frames and moves raw bytes over a non-blocking descriptor, either a pty
// or a loopback TCP connection. Both public constructors leave the descriptor in fd_, or -1 on
// failure, so sending, reading and closing are shared; a caller checks isOpen() first. exchange()
// sends one frame and then collects the answer with read(), which waits in poll() against a
// deadline.
Bytes commandFrame(std::uint16_t code, std::uint16_t argument, const Words15& data) {
    Bytes frame(36, 0);
    putWord(frame, 0, 0x0055);
    putWord(frame, 2, code);
    putWord(frame, 4, argument);
    // Word i goes to byte 6 + 2 * i, so the last one, i = 14, fills bytes 34 and 35 and ends the
    // frame.
    for (std::size_t i = 0; i < data.size(); ++i)
        putWord(frame, 6 + 2 * i, data[i]);
    return frame;
}

std::string hex(const Bytes& bytes) {
    std::string text;
    // Two digits, the space and the terminating null need exactly four chars.
    char digits[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X ", byte);
        text += digits;
    }
    return text.empty() ? "(nothing)" : text;
}

PtyClient::PtyClient(const std::string& devicePath) {
    fd_ = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return;
    // Raw mode turns off echo, line editing and newline translation, which would alter binary
    // frames.
    termios raw{};
    ::tcgetattr(fd_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(fd_, TCSANOW, &raw);
}

void PtyClient::setSpeed(long baud) {
    static constexpr struct {
        long baud;
        speed_t code;
    } speeds[] = {{9600, B9600},   {19200, B19200},   {38400, B38400},
                  {57600, B57600}, {115200, B115200}, {230400, B230400}};
    termios settings{};
    ::tcgetattr(fd_, &settings);
    for (const auto& speed : speeds) {
        if (speed.baud == baud)
            ::cfsetspeed(&settings, speed.code);
    }
    ::tcsetattr(fd_, TCSANOW, &settings);
}

TcpClient::TcpClient(std::uint16_t port) {
    // A write to a connection the simulator closed must fail, not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (fd_ >= 0 &&
        ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        // The base destructor closes a descriptor that is not negative, so the closed one must not
        // stay in fd_.
        fd_ = -1;
    }
    if (fd_ < 0)
        return;
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::fcntl(fd_, F_SETFL, O_NONBLOCK);
}

PtyClient::~PtyClient() {
    if (fd_ >= 0)
        ::close(fd_);
}

void PtyClient::send(const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (count > 0) {
            done += static_cast<std::size_t>(count);
        } else {
            // When no room comes within a second, the rest of the bytes is dropped and the caller
            // is not told.
            pollfd out{fd_, POLLOUT, 0};
            if (::poll(&out, 1, 1000) <= 0)
                return;
        }
    }
}

Bytes PtyClient::read(std::size_t count, std::chrono::milliseconds timeout) {
    Bytes bytes;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (bytes.size() < count) {
        // The end is fixed once, so bytes that trickle in do not extend the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() < 0)
            break;
        pollfd in{fd_, POLLIN, 0};
        // The cast to milliseconds truncates: 0.4 ms left becomes 0, and the added 1 keeps poll()
        // waiting instead of spinning.
        if (::poll(&in, 1, static_cast<int>(left.count()) + 1) <= 0)
            break;
        std::uint8_t buffer[4096];
        // With 30 of 36 bytes read, at most 6 more are taken; later bytes stay on the line for the
        // next read.
        const ssize_t got = ::read(fd_, buffer, std::min(sizeof buffer, count - bytes.size()));
        if (got <= 0) {
            if (in.revents & (POLLHUP | POLLERR))
                break;
            continue;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

Bytes PtyClient::readFor(std::chrono::milliseconds duration) {
    return read(SIZE_MAX, duration);
}

Bytes PtyClient::exchange(std::uint16_t code, std::uint16_t argument, const Words15& data,
                          std::size_t answerBytes, std::chrono::milliseconds timeout) {
    send(commandFrame(code, argument, data));
    return read(answerBytes, timeout);
}

bool PtyClient::lineClosed(std::chrono::milliseconds timeout) {
    pollfd in{fd_, POLLIN, 0};
    if (::poll(&in, 1, static_cast<int>(timeout.count())) <= 0)
        return false;
    if (in.revents & (POLLHUP | POLLERR))
        return true;
    // Readable without a hang-up can still mean end of stream, which reads as 0 bytes. On an open
    // line this takes one byte away.
    std::uint8_t byte;
    return ::read(fd_, &byte, 1) <= 0;
}

} // namespace kvorsim::test
