// SPDX-License-Identifier: GPL-3.0-or-later
// The serving thread and the thread-safe access shared by the virtual controller's fronts.
#include "line_simulator.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "descriptors.h"
#include "line_speed.h"
#include "protocol/commands.h"

namespace kvorsim {

namespace {

// Longest sleep of the serving thread when nothing is scheduled; bounds how late it notices
// that the recorder mode was switched on through setOptions or engine().
constexpr auto IDLE_WAIT = std::chrono::milliseconds(20);

// A deadline that has already passed gives a negative wait; it becomes zero so that ppoll returns
// at once instead of rejecting the timeout. A wait of 1.5 s becomes 1 second and 500'000'000
// nanoseconds.
timespec toTimespec(std::chrono::nanoseconds wait) {
    wait = std::max(wait, std::chrono::nanoseconds(0));
    return timespec{static_cast<time_t>(wait.count() / 1'000'000'000),
                    static_cast<long>(wait.count() % 1'000'000'000)};
}

} // namespace

LineSimulator::LineSimulator(Options options) : engine_(std::move(options)) {}

LineSimulator::~LineSimulator() = default;

// Holds the lock to the end, so the new thread waits at its first lock until everything here is
// set up. A call while the thread is still joinable opens nothing again.
bool LineSimulator::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable())
        return true;
    if (!openLine(error_))
        return false;
    int pipeFds[2];
    // The line is already open at this point, so a failed pipe has to give it back before
    // returning.
    if (::pipe(pipeFds) != 0) {
        error_ = systemError("pipe");
        releaseLine();
        return false;
    }
    // Both ends are made non-blocking below: serve() reads until the pipe is empty and would hang
    // on the last read, and wake() may run with the lock held and must not stall on a full pipe.
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    ::fcntl(wakeRead_, F_SETFL, O_NONBLOCK);
    ::fcntl(wakeWrite_, F_SETFL, O_NONBLOCK);
    // An earlier stop() left this true; unless it is reset before the thread starts, serve() would
    // leave its loop at once.
    stopping_ = false;
    thread_ = std::thread([this] { serve(); });
    return true;
}

void LineSimulator::stop() {
    if (!thread_.joinable())
        return;
    // Set before wake(), so the round that the wake-up ends finds the flag when it tests the loop
    // condition.
    stopping_ = true;
    wake();
    // Joined without the lock, because serve() takes it in each round and could otherwise never
    // finish. Only then are the line and the pipe that the thread polls closed.
    thread_.join();
    std::lock_guard lock(mutex_);
    releaseLine();
    closeFd(wakeRead_);
    closeFd(wakeWrite_);
}

std::string LineSimulator::errorText() const {
    std::lock_guard lock(mutex_);
    return error_;
}

// A failed write is ignored: when the pipe is full, unread bytes are already waiting there and
// will end the next poll.
void LineSimulator::wake() {
    const char byte = 1;
    if (wakeWrite_ >= 0) [[maybe_unused]]
        auto ignored = ::write(wakeWrite_, &byte, 1);
}

// With a serving thread running, the close is handed to it and this call waits for the result;
// without one, the caller closes the line itself.
void LineSimulator::unplug() {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) {
        closeLine();
        return;
    }
    unplugRequested_ = true;
    wake();
    // Waiting gives up the lock, which serve() needs to run closeLine(); lineClosed() then sends
    // the notification.
    lineClosed_.wait(lock, [this] { return !lineOpen_; });
}

bool LineSimulator::replug() {
    std::unique_lock lock(mutex_);
    if (lineOpen_)
        return true;
    if (!thread_.joinable())
        return openLine(error_);
    // The line's descriptors belong to the serving thread: it opens the new line itself.
    replugFailed_ = false;
    // Raised after the old failure flag is cleared, so a failure left from an earlier call cannot
    // end the wait below.
    replugRequested_ = true;
    wake();
    lineClosed_.wait(lock, [this] { return lineOpen_ || replugFailed_; });
    return lineOpen_;
}

void LineSimulator::lineClosed() {
    // Cleared first: whoever sees the hang-up must also see lineOpen() false.
    lineOpen_ = false;
    // Answers and requests still queued belong to the old line and must not turn up on the next
    // one.
    output_.clear();
    input_.clear();
    adapter_.clear();
    lineClosed_.notify_all();
}

std::vector<CommandFrame> LineSimulator::receivedFrames() const {
    std::lock_guard lock(mutex_);
    return engine_.receivedFrames();
}

std::vector<std::chrono::steady_clock::time_point> LineSimulator::receivedFrameTimes() const {
    std::lock_guard lock(mutex_);
    return frameTimes_;
}

std::vector<std::uint8_t> LineSimulator::receivedBytes() const {
    std::lock_guard lock(mutex_);
    return receivedBytes_;
}

// All three logs are emptied under one lock, which keeps the frame times matched to the engine's
// frames by index.
void LineSimulator::clearReceived() {
    std::lock_guard lock(mutex_);
    engine_.clearReceivedFrames();
    receivedBytes_.clear();
    frameTimes_.clear();
}

// Counts the frames in the engine's log, so clearReceived() starts the count over. A count already
// reached, zero included, returns without waiting.
bool LineSimulator::waitForFrames(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return framesArrived_.wait_for(lock, timeout,
                                   [&] { return engine_.receivedFrames().size() >= count; });
}

Options LineSimulator::options() const {
    std::lock_guard lock(mutex_);
    return engine_.options();
}

void LineSimulator::setOptions(const Options& options) {
    {
        std::lock_guard lock(mutex_);
        engine_.setOptions(options);
    }
    // Ends the current poll so that new pacing and adapter latency apply in the next round, not
    // after the wait runs out.
    wake();
}

void LineSimulator::setFault(const FaultSettings& fault) {
    {
        std::lock_guard lock(mutex_);
        engine_.setFault(fault);
    }
    wake();
}

void LineSimulator::takeFromPc(std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        return;
    // Read before the lock, so time spent waiting for it does not move the arrival time.
    const auto now = PacedOutput::Clock::now();
    const std::optional<long> speed = pcBaud();
    std::lock_guard lock(mutex_);
    receivedBytes_.insert(receivedBytes_.end(), bytes.begin(), bytes.end());
    const Options& options = engine_.options();
    // Paced requests stay in input_ until serve() finds them due; if either option is off, the
    // engine gets the bytes right here.
    if (options.pace && options.paceRequests)
        input_.push(bytes, speed, now, engine_.baudIndex());
    else
        deliver(bytes, speed, now);
}

void LineSimulator::deliver(std::span<const std::uint8_t> bytes, std::optional<long> pcBaud,
                            PacedOutput::Clock::time_point at) {
    for (Reply& reply : engine_.receive(bytes))
        queueReply(std::move(reply), pcBaud, at);
    // Only the entries added by this call get `at`. With two frames logged and two more completed,
    // the size goes from 2 to 4 and entries 2 and 3 take the new time; a part of a frame adds
    // none.
    frameTimes_.resize(engine_.receivedFrames().size(), at);
    framesArrived_.notify_all();
}

void LineSimulator::queueReply(Reply reply, std::optional<long> pcBaud,
                               PacedOutput::Clock::time_point at) {
    // The controller is taken to have understood the request; what the PC's UART makes of the
    // answer at its own speed is what a user sees on a real line set to the wrong rate.
    const long baud = kvor::baudForIndex(reply.baudIndex);
    // Without pacing, or when the front cannot tell the PC's speed, the reply goes out unchanged.
    if (engine_.options().pace && pcBaud && *pcBaud != baud)
        reply.bytes = misreadAtSpeed(reply.bytes, baud, *pcBaud);
    output_.push(std::move(reply), at);
}

void LineSimulator::writeDueBytes() {
    outputBlocked_ = false;
    // An adapter that still holds bytes stays in the path even once its latency is gone, or newer
    // bytes would overtake the older ones.
    if (!adapter_.passesAtOnce() || !adapter_.empty()) {
        writeThroughAdapter();
        return;
    }
    for (;;) {
        const auto now = PacedOutput::Clock::now();
        const auto due = output_.due(now);
        std::size_t written = 0;
        if (!due.empty()) {
            const long count = sendToPc(due);
            if (count < 0)
                return;
            written = static_cast<std::size_t>(count);
        }
        // Reported even when nothing was sent. A true result means the drop fault is due; the line
        // then closes only if dropClosesLine is set.
        if (output_.written(written, now)) {
            std::lock_guard lock(mutex_);
            if (engine_.options().fault.dropClosesLine)
                dropWhenSent();
            return;
        }
        // A full write goes round again, since more bytes may have come due meanwhile; a short one
        // means the PC takes no more for now.
        if (written == 0 || written < due.size())
            return;
    }
}

void LineSimulator::writeThroughAdapter() {
    // One time serves the whole call, so the first loop ends once everything due at that moment
    // has moved into the adapter.
    const auto now = PacedOutput::Clock::now();
    bool drop = false;
    for (;;) {
        const auto due = output_.due(now);
        const std::size_t count = due.size();
        adapter_.take(due, now);
        drop = output_.written(count, now);
        if (drop || count == 0)
            break;
    }
    // A line about to drop hands over what the adapter holds first, so the PC has the last
    // answer before the line goes.
    const auto releaseAt = drop ? PacedOutput::Clock::time_point::max() : now;
    for (auto out = adapter_.released(releaseAt); !out.empty();
         out = adapter_.released(releaseAt)) {
        const long sent = sendToPc(out);
        if (sent < 0)
            return;
        adapter_.handedOver(static_cast<std::size_t>(sent), now);
        // After a short send the rest stays with the adapter for a later call.
        if (static_cast<std::size_t>(sent) < out.size())
            return;
    }
    if (drop) {
        std::lock_guard lock(mutex_);
        if (engine_.options().fault.dropClosesLine)
            dropWhenSent();
    }
}

// Each round works out the earliest deadline, polls until then, and afterwards handles requests,
// line events and output in that order.
void LineSimulator::serve() {
#ifdef __linux__
    // Wake-ups must be punctual to the tens of microseconds at 115200 baud.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
#endif
    std::vector<pollfd> fds;
    while (!stopping_) {
        const auto now = PacedOutput::Clock::now();
        auto until = now + IDLE_WAIT;
        {
            std::lock_guard lock(mutex_);
            const Options& options = engine_.options();
            // Options are read again each round, so changes made through setOptions() or engine()
            // need no other notice.
            output_.setPacing(options.pace);
            adapter_.setLatency(std::chrono::milliseconds(options.adapterLatencyMs));
            // A request paced in is answered from the time its last byte crossed the line.
            for (PacedInput::Arrival& arrival : input_.due(now))
                deliver(arrival.bytes, arrival.pcBaud, arrival.takenAt);
            if (lineOpen_) {
                for (Reply& reply : engine_.spontaneous(now))
                    queueReply(std::move(reply), pcBaud(), now);
                if (auto due = engine_.nextSpontaneousDue())
                    until = std::min(until, *due);
            }
            if (auto next = input_.nextDeadline())
                until = std::min(until, *next);
        }
        // While the PC takes nothing, an overdue output deadline would make each poll return at
        // once and the loop spin.
        if (auto next = output_.nextDeadline(); next && !outputBlocked_)
            until = std::min(until, *next);
        if (auto next = adapter_.nextDeadline(); next && !outputBlocked_)
            until = std::min(until, *next);
        if (auto next = nextLineDeadline())
            until = std::min(until, *next);

        // Entry 0 is the wake-up pipe and the front's descriptors follow, which is why service()
        // gets the list from entry 1 on.
        fds.assign(1, pollfd{wakeRead_, POLLIN, 0});
        watch(fds);
        const timespec wait = toTimespec(until - PacedOutput::Clock::now());
        ::ppoll(fds.data(), fds.size(), &wait, nullptr);

        // Emptied before the request flags are read: a request raised after that check leaves its
        // byte in the pipe and ends the next poll.
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (::read(wakeRead_, drain, sizeof drain) > 0) {
            }
        }
        // Unplug comes before replug, so when both are pending the old line closes before a new
        // one opens.
        if (unplugRequested_.exchange(false)) {
            std::lock_guard lock(mutex_);
            closeLine();
        }
        if (replugRequested_.exchange(false)) {
            std::lock_guard lock(mutex_);
            // A line that is already open counts as success.
            replugFailed_ = !lineOpen_ && !openLine(error_);
            lineClosed_.notify_all();
        }
        service(std::span<const pollfd>(fds).subspan(1));
        // Last in the round, so replies queued by the steps above can leave without another wait.
        if (readyToSend())
            writeDueBytes();
    }
}

} // namespace kvorsim
