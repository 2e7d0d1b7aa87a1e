// SPDX-License-Identifier: GPL-3.0-or-later
// Byte timing of the controller's transmit queue.
#include "paced_output.h"

#include <algorithm>

#include "protocol/commands.h"

namespace kvorsim {

namespace {
constexpr long long BITS_PER_BYTE = 10;
}

// The multiplication comes before the division to keep precision: at 9600 baud 3 bytes take 30 *
// 1'000'000'000 / 9600 = 3125000 ns, while three rounded single bytes would give 3124998.
PacedOutput::Clock::duration PacedOutput::lineTime(std::size_t bytes, int baudIndex) {
    const long long baud = kvor::baudForIndex(baudIndex);
    // Computed from the byte count each time so rounding never accumulates over long runs.
    const long long nanoseconds =
        static_cast<long long>(bytes) * BITS_PER_BYTE * 1'000'000'000LL / baud;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanoseconds));
}

void PacedOutput::push(Reply reply, Clock::time_point producedAt) {
    const auto notBefore = producedAt + reply.delay;
    queue_.push_back(Pending{std::move(reply), notBefore, std::nullopt, 0});
}

// Fixes the start on first use and keeps it. It cannot be settled in push, because lineFree_ is
// final only once the reply before this one has ended.
PacedOutput::Clock::time_point PacedOutput::startOf(Pending& pending) {
    if (!pending.start)
        pending.start = std::max(pending.notBefore, lineFree_);
    return *pending.start;
}

// Needs pending.start to be set. A paced byte is due when its last bit has crossed, hence index +
// 1; without pacing the whole reply is due at its start.
PacedOutput::Clock::time_point PacedOutput::deadline(const Pending& pending,
                                                     std::size_t index) const {
    if (!pacing_)
        return *pending.start;
    return *pending.start + lineTime(index + 1, pending.reply.baudIndex);
}

std::span<const std::uint8_t> PacedOutput::due(Clock::time_point now) {
    if (queue_.empty())
        return {};
    Pending& head = queue_.front();
    if (now < startOf(head))
        return {};
    std::size_t end = head.sent;
    while (end < head.reply.bytes.size() && deadline(head, end) <= now)
        ++end;
    // The span points into the head reply, so it must be used before written takes that reply off
    // the queue.
    return std::span<const std::uint8_t>(head.reply.bytes).subspan(head.sent, end - head.sent);
}

bool PacedOutput::written(std::size_t count, Clock::time_point now) {
    if (queue_.empty())
        return false;
    Pending& head = queue_.front();
    // Without this test a reply with no bytes would be popped by written(0) before its delay had
    // passed.
    if (!head.start || now < *head.start)
        return false;
    head.sent += count;
    if (head.sent < head.reply.bytes.size())
        return false;
    // Counts from the planned start, not from now, so a late write does not push back the replies
    // that follow.
    if (head.start)
        lineFree_ = pacing_ ? *head.start + lineTime(head.reply.bytes.size(), head.reply.baudIndex)
                            : *head.start;
    const bool drop = head.reply.dropLineAfter;
    queue_.pop_front();
    return drop;
}

std::optional<PacedOutput::Clock::time_point> PacedOutput::nextDeadline() const {
    if (queue_.empty())
        return std::nullopt;
    const Pending& head = queue_.front();
    if (!head.start)
        return std::max(head.notBefore, lineFree_);
    // Only a reply without bytes gets here; its start is the moment to call due and written, which
    // removes it.
    if (head.sent >= head.reply.bytes.size())
        return *head.start;
    return deadline(head, head.sent);
}

} // namespace kvorsim
