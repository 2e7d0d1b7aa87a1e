// SPDX-License-Identifier: GPL-3.0-or-later
// Sampling a sent bit stream at another speed, as a receiving UART does.
#include "line_speed.h"

#include <cmath>

namespace kvorsim {

namespace {

constexpr int BITS_PER_BYTE = 10;
constexpr int DATA_BITS = 8;

// The line level of `sent` at `t` bit times of the sender: low for a start bit, the data bits
// lowest first, high for the stop bit and once the bytes are over.
class SentLine {
  public:
    explicit SentLine(const Bytes& sent) : sent_(sent) {}

    double end() const { return static_cast<double>(sent_.size()) * BITS_PER_BYTE; }

    bool high(double t) const {
        if (t < 0 || t >= end())
            return true;
        const auto bit = static_cast<std::size_t>(std::floor(t));
        const std::size_t position = bit % BITS_PER_BYTE;
        if (position == 0)
            return false;
        if (position == BITS_PER_BYTE - 1)
            return true;
        return ((sent_[bit / BITS_PER_BYTE] >> (position - 1)) & 1) != 0;
    }

    // The first time at or after `t` where the line falls from high to low; a negative value
    // when it never does. Levels change only at whole bit times of the sender.
    double nextFallingEdge(double t) const {
        double at = t;
        while (at < end() && !high(at))
            at = std::floor(at) + 1;
        while (at < end() && high(at))
            at = std::floor(at) + 1;
        return at < end() ? at : -1;
    }

  private:
    const Bytes& sent_;
};

} // namespace

Bytes misreadAtSpeed(const Bytes& sent, long sentBaud, long readBaud) {
    if (sentBaud == readBaud || sentBaud <= 0 || readBaud <= 0)
        return sent;
    const SentLine line(sent);
    // One bit of the reader, counted in bit times of the sender.
    const double readBit = static_cast<double>(sentBaud) / static_cast<double>(readBaud);
    Bytes read;
    // The line is idle (high) before the first byte, so its start bit is an edge at 0.
    for (double start = line.nextFallingEdge(-1); start >= 0;) {
        // A start bit that is high again at its middle was a glitch: hunt on from there.
        if (line.high(start + readBit / 2)) {
            start = line.nextFallingEdge(start + readBit / 2);
            continue;
        }
        std::uint8_t byte = 0;
        for (int i = 0; i < DATA_BITS; ++i)
            byte = static_cast<std::uint8_t>(byte | (line.high(start + (1.5 + i) * readBit) << i));
        const double stopSample = start + (1.5 + DATA_BITS) * readBit;
        read.push_back(line.high(stopSample) ? byte : 0);
        start = line.nextFallingEdge(stopSample);
    }
    return read;
}

} // namespace kvorsim
