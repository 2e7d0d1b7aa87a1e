// SPDX-License-Identifier: GPL-3.0-or-later
// Turns the serial services' traffic into line monitor entries.
#include "device/monitor/line_monitor.h"

#include <algorithm>
#include <cstring>

#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "protocol/frame_codec.h"

// Turns serial callbacks into ring entries stamped with the time since a shared origin. Each
// callback locks the mutex, claims a slot through take() and fills it, with keepBytes() copying
// the payload where there is one. A sent frame leaves its command code in lastCommand_, which
// later reads carry as their own. The destructor stops the monitor so that the serial services are
// not left with a pointer to a destroyed tap.
LineMonitor::LineMonitor(std::size_t capacity) : ring_(capacity) {}

LineMonitor::~LineMonitor() {
    stop();
}

void LineMonitor::start() {
    const std::lock_guard<std::mutex> held(mutex_);
    // Stopping keeps the origin, so an entry made 10 s after the first start reads 10000 ms even
    // if the monitor was stopped in between.
    if (!clockRunning_) {
        origin_ = Timer();
        clockRunning_ = true;
    }
    started_ = true;
    SetComTap(this);
}

void LineMonitor::stop() {
    const std::lock_guard<std::mutex> held(mutex_);
    if (!started_)
        return;
    started_ = false;
    SetComTap(nullptr);
}

void LineMonitor::clear() {
    const std::lock_guard<std::mutex> held(mutex_);
    ring_.clear();
    origin_ = Timer();
    lastCommand_ = -1;
}

// The caller must already hold mutex_, and must fill the slot before releasing it.
LineEntry& LineMonitor::take(LineEntryKind kind, int port) {
    LineEntry& entry = ring_.append();
    entry.ms = (Timer() - origin_) * 1000.0;
    entry.kind = kind;
    entry.port = static_cast<unsigned short>(port);
    entry.code = -1;
    entry.total = 0;
    entry.kept = 0;
    return entry;
}

void LineMonitor::keepBytes(LineEntry& entry, const char* bytes, int count, int total) {
    entry.total = total;
    // Clamped before the cast, since a negative count would become a huge size; total still gives
    // the full length when the copy is cut.
    entry.kept = std::clamp(count, 0, LineEntry::KEPT_BYTES);
    std::memcpy(entry.bytes, bytes, static_cast<std::size_t>(entry.kept));
}

void LineMonitor::noteTimeout(unsigned short port, int command) {
    const std::lock_guard<std::mutex> held(mutex_);
    // Time-outs are reported directly, not through the tap, so removing the tap does not silence
    // them.
    if (!started_)
        return;
    take(LineEntryKind::TimedOut, port).code = command;
}

void LineMonitor::comOpened(int port, const char* device) {
    const std::lock_guard<std::mutex> held(mutex_);
    LineEntry& entry = take(LineEntryKind::Opened, port);
    keepBytes(entry, device, static_cast<int>(std::strlen(device)),
              static_cast<int>(std::strlen(device)));
    // Told once the open is done, when the adapter's timer has been read.
    entry.code = std::max(GetComUsbLatency(port), -1);
}

void LineMonitor::comClosed(int port, bool lost) {
    const std::lock_guard<std::mutex> held(mutex_);
    take(lost ? LineEntryKind::Lost : LineEntryKind::Closed, port);
}

void LineMonitor::comWritten(int port, const char* bytes, int count) {
    const std::lock_guard<std::mutex> held(mutex_);
    LineEntry& entry = take(LineEntryKind::Sent, port);
    keepBytes(entry, bytes, count, count);
    // A write of any other length leaves the previous code standing for the reads that follow.
    if (count == kvor::FRAME_SIZE)
        lastCommand_ = FrameWordAt(entry.bytes, kvor::CODE_OFFSET);
}

void LineMonitor::comRead(int port, const char* bytes, int count) {
    const std::lock_guard<std::mutex> held(mutex_);
    LineEntry& entry = take(LineEntryKind::Received, port);
    keepBytes(entry, bytes, count, count);
    entry.code = lastCommand_;
}

void LineMonitor::comInputFlushed(int port, const char* bytes, int count, int total) {
    const std::lock_guard<std::mutex> held(mutex_);
    keepBytes(take(LineEntryKind::Flushed, port), bytes, count, total);
}
