// SPDX-License-Identifier: GPL-3.0-or-later
// Pseudo-terminal front of the virtual controller: pty set-up, the serving thread and the
// thread-safe access for tests.
#include "pty_simulator.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace kvorsim {

namespace {

// Longest sleep of the serving thread when nothing is scheduled; bounds how late it notices
// that the recorder mode was switched on through setOptions or engine().
constexpr auto IDLE_WAIT = std::chrono::milliseconds(20);
// How long a dropped line stays open for the PC to read the last answer; closing the pty
// at once would discard the bytes still queued on its device side.
constexpr auto DRAIN_WAIT = std::chrono::milliseconds(500);
constexpr auto DRAIN_POLL = std::chrono::milliseconds(2);

std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

timespec toTimespec(std::chrono::nanoseconds wait) {
    wait = std::max(wait, std::chrono::nanoseconds(0));
    return timespec{static_cast<time_t>(wait.count() / 1'000'000'000),
                    static_cast<long>(wait.count() % 1'000'000'000)};
}

} // namespace

PtySimulator::PtySimulator(Options options) : engine_(std::move(options)) {}

PtySimulator::~PtySimulator() {
    stop();
}

bool PtySimulator::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable())
        return true;
    masterFd_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (masterFd_ < 0) {
        error_ = systemError("posix_openpt");
        return false;
    }
    if (::grantpt(masterFd_) != 0 || ::unlockpt(masterFd_) != 0) {
        error_ = systemError("grantpt/unlockpt");
        closeFd(masterFd_);
        return false;
    }
    const char* name = ::ptsname(masterFd_);
    devicePath_ = name ? name : "";
    // Holding the device side open ourselves keeps the master from reading EIO (hang-up)
    // while no program has the port open, and lets us put the line in raw mode once for all.
    slaveFd_ = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slaveFd_ < 0) {
        error_ = systemError("open pty device");
        closeFd(masterFd_);
        return false;
    }
    termios raw{};
    ::tcgetattr(slaveFd_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slaveFd_, TCSANOW, &raw);
    ::fcntl(masterFd_, F_SETFL, ::fcntl(masterFd_, F_GETFL) | O_NONBLOCK);
    ::fcntl(masterFd_, F_SETFD, FD_CLOEXEC);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        error_ = systemError("pipe");
        closeFd(slaveFd_);
        closeFd(masterFd_);
        return false;
    }
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    ::fcntl(wakeRead_, F_SETFL, O_NONBLOCK);
    ::fcntl(wakeWrite_, F_SETFL, O_NONBLOCK);
    stopping_ = false;
    lineOpen_ = true;
    thread_ = std::thread([this] { serve(); });
    return true;
}

void PtySimulator::stop() {
    if (!thread_.joinable())
        return;
    stopping_ = true;
    wake();
    thread_.join();
    std::lock_guard lock(mutex_);
    closeLine();
    closeFd(wakeRead_);
    closeFd(wakeWrite_);
}

std::string PtySimulator::errorText() const {
    std::lock_guard lock(mutex_);
    return error_;
}

std::string PtySimulator::devicePath() const {
    std::lock_guard lock(mutex_);
    return devicePath_;
}

void PtySimulator::wake() {
    const char byte = 1;
    if (wakeWrite_ >= 0) [[maybe_unused]]
        auto ignored = ::write(wakeWrite_, &byte, 1);
}

void PtySimulator::unplug() {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) {
        closeLine();
        return;
    }
    unplugRequested_ = true;
    wake();
    lineClosed_.wait(lock, [this] { return !lineOpen_; });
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

void PtySimulator::closeLine() {
    // Cleared first: whoever sees the hang-up must also see lineOpen() false.
    lineOpen_ = false;
    dropDeadline_.reset();
    closeFd(masterFd_);
    closeFd(slaveFd_);
    output_.clear();
    lineClosed_.notify_all();
}

std::vector<CommandFrame> PtySimulator::receivedFrames() const {
    std::lock_guard lock(mutex_);
    return engine_.receivedFrames();
}

std::vector<std::chrono::steady_clock::time_point> PtySimulator::receivedFrameTimes() const {
    std::lock_guard lock(mutex_);
    return frameTimes_;
}

std::vector<std::uint8_t> PtySimulator::receivedBytes() const {
    std::lock_guard lock(mutex_);
    return receivedBytes_;
}

void PtySimulator::clearReceived() {
    std::lock_guard lock(mutex_);
    engine_.clearReceivedFrames();
    receivedBytes_.clear();
    frameTimes_.clear();
}

bool PtySimulator::waitForFrames(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return framesArrived_.wait_for(lock, timeout,
                                   [&] { return engine_.receivedFrames().size() >= count; });
}

Options PtySimulator::options() const {
    std::lock_guard lock(mutex_);
    return engine_.options();
}

void PtySimulator::setOptions(const Options& options) {
    {
        std::lock_guard lock(mutex_);
        engine_.setOptions(options);
    }
    wake();
}

void PtySimulator::setFault(const FaultSettings& fault) {
    {
        std::lock_guard lock(mutex_);
        engine_.setFault(fault);
    }
    wake();
}

void PtySimulator::readFromPc() {
    std::uint8_t buffer[4096];
    const ssize_t count = ::read(masterFd_, buffer, sizeof buffer);
    if (count <= 0)
        return;
    const auto now = PacedOutput::Clock::now();
    std::lock_guard lock(mutex_);
    receivedBytes_.insert(receivedBytes_.end(), buffer, buffer + count);
    for (Reply& reply : engine_.receive({buffer, static_cast<std::size_t>(count)}))
        output_.push(std::move(reply), now);
    frameTimes_.resize(engine_.receivedFrames().size(), now);
    framesArrived_.notify_all();
}

void PtySimulator::writeDueBytes() {
    outputBlocked_ = false;
    for (;;) {
        const auto now = PacedOutput::Clock::now();
        const auto due = output_.due(now);
        std::size_t written = 0;
        if (!due.empty()) {
            const ssize_t count = ::write(masterFd_, due.data(), due.size());
            if (count < 0) {
                // Nobody drains the line: the pty buffer is full. Wait until it takes more.
                outputBlocked_ = errno == EAGAIN || errno == EINTR;
                return;
            }
            written = static_cast<std::size_t>(count);
        }
        if (output_.written(written, now)) {
            std::lock_guard lock(mutex_);
            if (engine_.options().fault.dropClosesLine)
                dropDeadline_ = now + DRAIN_WAIT;
            return;
        }
        if (written == 0 || written < due.size())
            return;
    }
}

void PtySimulator::serve() {
#ifdef __linux__
    // Wake-ups must be punctual to the tens of microseconds at 115200 baud.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
#endif
    while (!stopping_) {
        const auto now = PacedOutput::Clock::now();
        auto until = now + IDLE_WAIT;
        {
            std::lock_guard lock(mutex_);
            output_.setPacing(engine_.options().pace);
            if (lineOpen_) {
                for (Reply& reply : engine_.spontaneous(now))
                    output_.push(std::move(reply), now);
                if (auto due = engine_.nextSpontaneousDue())
                    until = std::min(until, *due);
            }
        }
        if (auto next = output_.nextDeadline(); next && !outputBlocked_)
            until = std::min(until, *next);
        if (dropDeadline_)
            until = std::min(until, now + DRAIN_POLL);

        pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {masterFd_, POLLIN, 0}};
        if (outputBlocked_)
            fds[1].events |= POLLOUT;
        const nfds_t count = masterFd_ >= 0 ? 2 : 1;
        const timespec wait = toTimespec(until - PacedOutput::Clock::now());
        ::ppoll(fds, count, &wait, nullptr);

        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (::read(wakeRead_, drain, sizeof drain) > 0) {
            }
        }
        if (unplugRequested_.exchange(false)) {
            std::lock_guard lock(mutex_);
            closeLine();
        }
        if (dropDeadline_)
            closeDroppedLineWhenDrained();
        if (masterFd_ < 0 || dropDeadline_)
            continue;
        if (fds[1].revents & POLLIN)
            readFromPc();
        if (masterFd_ >= 0)
            writeDueBytes();
    }
}

} // namespace kvorsim
