// SPDX-License-Identifier: GPL-3.0-or-later
// Line time of the bytes the controller receives.
#include "paced_input.h"

#include <algorithm>

#include "paced_output.h"

namespace kvorsim {

void PacedInput::push(std::span<const std::uint8_t> bytes, std::optional<long> pcBaud,
                      Clock::time_point arrivedAt, int baudIndex) {
    if (bytes.empty())
        return;
    // Bytes written together leave the PC back to back; the last of them is due when the line
    // time of all has passed.
    lineFree_ = std::max(arrivedAt, lineFree_) + PacedOutput::lineTime(bytes.size(), baudIndex);
    queue_.push_back(Arrival{Bytes(bytes.begin(), bytes.end()), pcBaud, lineFree_});
}

std::vector<PacedInput::Arrival> PacedInput::due(Clock::time_point now) {
    std::vector<Arrival> taken;
    while (!queue_.empty() && queue_.front().takenAt <= now) {
        taken.push_back(std::move(queue_.front()));
        queue_.pop_front();
    }
    return taken;
}

std::optional<PacedInput::Clock::time_point> PacedInput::nextDeadline() const {
    if (queue_.empty())
        return std::nullopt;
    return queue_.front().takenAt;
}

} // namespace kvorsim
