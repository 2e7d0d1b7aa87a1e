// SPDX-License-Identifier: GPL-3.0-or-later
// Pseudo-terminal front of the virtual controller: pty set-up, reading and writing the line and
// the drain before a dropped line closes.
#include "pty_simulator.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "descriptors.h"

namespace kvorsim {

namespace {

// How long a dropped line stays open for the PC to read the last answer; closing the pty
// at once would discard the bytes still queued on its device side.
constexpr auto DRAIN_WAIT = std::chrono::milliseconds(500);
constexpr auto DRAIN_POLL = std::chrono::milliseconds(2);

struct Speed {
    speed_t code;
    long baud;
};

// The speeds a serial port is commonly set to; another (a custom rate) counts as unknown.
constexpr Speed kSpeeds[] = {
    {B1200, 1200},     {B2400, 2400},     {B4800, 4800},     {B9600, 9600},
    {B19200, 19200},   {B38400, 38400},   {B57600, 57600},   {B115200, 115200},
    {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
};

} // namespace

PtySimulator::PtySimulator(Options options) : LineSimulator(std::move(options)) {}

PtySimulator::~PtySimulator() {
    stop();
}

bool PtySimulator::openLine(std::string& error) {
    masterFd_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (masterFd_ < 0) {
        error = systemError("posix_openpt");
        return false;
    }
    if (::grantpt(masterFd_) != 0 || ::unlockpt(masterFd_) != 0) {
        error = systemError("grantpt/unlockpt");
        closeFd(masterFd_);
        return false;
    }
    const char* name = ::ptsname(masterFd_);
    devicePath_ = name ? name : "";
    // Holding the device side open ourselves keeps the master from reading EIO (hang-up)
    // while no program has the port open, and lets us put the line in raw mode once for all.
    slaveFd_ = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slaveFd_ < 0) {
        error = systemError("open pty device");
        closeFd(masterFd_);
        return false;
    }
    termios raw{};
    ::tcgetattr(slaveFd_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slaveFd_, TCSANOW, &raw);
    ::fcntl(masterFd_, F_SETFL, ::fcntl(masterFd_, F_GETFL) | O_NONBLOCK);
    ::fcntl(masterFd_, F_SETFD, FD_CLOEXEC);
    if (!stableLink_.empty()) {
        ::unlink(stableLink_.c_str());
        if (::symlink(devicePath_.c_str(), stableLink_.c_str()) != 0) {
            error = systemError("symlink");
            closeFd(slaveFd_);
            closeFd(masterFd_);
            return false;
        }
    }
    lineOpen_ = true;
    return true;
}

bool PtySimulator::setStableLink(std::string path) {
    std::lock_guard lock(mutex_);
    stableLink_ = std::move(path);
    if (!lineOpen_ || devicePath_.empty())
        return true;
    ::unlink(stableLink_.c_str());
    return ::symlink(devicePath_.c_str(), stableLink_.c_str()) == 0;
}

std::string PtySimulator::devicePath() const {
    std::lock_guard lock(mutex_);
    return devicePath_;
}

void PtySimulator::closeLine() {
    if (!stableLink_.empty() && masterFd_ >= 0)
        ::unlink(stableLink_.c_str());
    dropDeadline_.reset();
    lineClosed();
    closeFd(masterFd_);
    closeFd(slaveFd_);
}

void PtySimulator::closeDroppedLineWhenDrained() {
    int queued = 0;
    if (::ioctl(slaveFd_, FIONREAD, &queued) != 0)
        queued = 0;
    if (queued == 0 || PacedOutput::Clock::now() >= *dropDeadline_) {
        std::lock_guard lock(mutex_);
        closeLine();
    }
}

void PtySimulator::dropWhenSent() {
    dropDeadline_ = PacedOutput::Clock::now() + DRAIN_WAIT;
}

std::optional<PacedOutput::Clock::time_point> PtySimulator::nextLineDeadline() const {
    if (dropDeadline_)
        return PacedOutput::Clock::now() + DRAIN_POLL;
    return std::nullopt;
}

std::optional<long> PtySimulator::pcBaud() const {
    termios settings{};
    if (slaveFd_ < 0 || ::tcgetattr(slaveFd_, &settings) != 0)
        return std::nullopt;
    const speed_t code = ::cfgetospeed(&settings);
    for (const Speed& speed : kSpeeds) {
        if (speed.code == code)
            return speed.baud;
    }
    return std::nullopt;
}

void PtySimulator::watch(std::vector<pollfd>& fds) {
    if (masterFd_ >= 0)
        fds.push_back(
            pollfd{masterFd_, static_cast<short>(POLLIN | (outputBlocked_ ? POLLOUT : 0)), 0});
}

void PtySimulator::service(std::span<const pollfd> fds) {
    if (dropDeadline_)
        closeDroppedLineWhenDrained();
    if (masterFd_ < 0 || dropDeadline_ || fds.empty() || fds[0].fd != masterFd_)
        return;
    if (fds[0].revents & POLLIN)
        readFromPc();
}

void PtySimulator::readFromPc() {
    std::uint8_t buffer[4096];
    const ssize_t count = ::read(masterFd_, buffer, sizeof buffer);
    if (count > 0)
        takeFromPc({buffer, static_cast<std::size_t>(count)});
}

long PtySimulator::sendToPc(std::span<const std::uint8_t> bytes) {
    const ssize_t count = ::write(masterFd_, bytes.data(), bytes.size());
    if (count < 0) {
        // Nobody drains the line: the pty buffer is full. Wait until it takes more.
        outputBlocked_ = errno == EAGAIN || errno == EINTR;
        return -1;
    }
    return static_cast<long>(count);
}

} // namespace kvorsim
