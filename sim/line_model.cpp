// SPDX-License-Identifier: GPL-3.0-or-later
// Deterministic generator of the laser line seen by the two CCD heads.
#include "line_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvorsim {

namespace {

// A full swing of the line takes this many scans; the SLAVE runs a quarter swing behind.
constexpr double SWING_SCANS = 200.0;

// Scrambles the bits so that neighbouring inputs, such as successive scan numbers, give unrelated
// results. The unsigned arithmetic wraps by design.
std::uint64_t splitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

} // namespace

// Depends only on the seed and the arguments, so an old scan can be recomputed with the same
// result. The salt keeps the uses apart: 1 for position, 2 for width, 3 for power, 100 and up for
// video samples.
int LineModel::noise(Channel channel, std::int64_t scan, std::uint64_t salt, int amplitude) const {
    if (amplitude <= 0)
        return 0;
    std::uint64_t h = splitMix(seed_);
    h = splitMix(h ^ static_cast<std::uint64_t>(scan));
    h = splitMix(h ^ (static_cast<std::uint64_t>(channel) << 32) ^ salt);
    // For amplitude 2 the remainder is 0 to 4, which gives -2 to 2.
    return static_cast<int>(h % static_cast<std::uint64_t>(2 * amplitude + 1)) - amplitude;
}

std::uint16_t LineModel::position(Channel channel, std::int64_t scan, Window window,
                                  std::uint16_t virtPixel) const {
    int begin = std::min<int>(window.begin, virtPixel);
    int end = std::min<int>(window.end, virtPixel);
    // An empty or reversed window falls back to the full pixel range, which also keeps the clamp
    // bounds in order.
    if (end <= begin) {
        begin = 0;
        end = virtPixel;
    }
    const double phase = channel == Channel::Master ? 0.0 : std::numbers::pi / 2;
    const double centre = (begin + end) / 2.0;
    // The line covers the middle half of the window: for 0 to 4000 it swings between 1000 and 3000
    // before noise.
    const double swing = (end - begin) / 4.0;
    const double angle = 2 * std::numbers::pi * static_cast<double>(scan) / SWING_SCANS + phase;
    const int value = static_cast<int>(std::lround(centre + swing * std::sin(angle))) +
                      noise(channel, scan, 1, 2);
    // In a narrow window the noise could push the line outside, so the result is held to the
    // bounds.
    return static_cast<std::uint16_t>(std::clamp(value, begin, end));
}

std::uint16_t LineModel::peakWidth(Channel channel, std::int64_t scan) const {
    return static_cast<std::uint16_t>(96 + noise(channel, scan, 2, 8));
}

std::uint16_t LineModel::dynamicPower(Channel channel, std::int64_t scan) const {
    return static_cast<std::uint16_t>(420 + noise(channel, scan, 3, 15));
}

// Draws a bell curve around `position` on a noisy floor; sample i stands for virtual pixel i *
// spacing.
VideoProfile LineModel::videoProfile(Channel channel, std::int64_t scan, std::uint16_t position,
                                     std::uint16_t virtPixel, std::uint16_t adcMax) const {
    VideoProfile samples{};
    const double spacing = static_cast<double>(virtPixel) / VIDEO_SAMPLES;
    // Keep the peak at least one sample wide so it shows whatever the pixel count.
    const double sigma = std::max(peakWidth(channel, scan) / 2.0, spacing);
    const double floor = adcMax / 20.0;
    const double peak = adcMax * 0.8;
    // Stays at 0 when adcMax is 0, since a clamp needs its upper bound not below the lower.
    const long top = std::max(adcMax - 1l, 0l);
    for (int i = 0; i < VIDEO_SAMPLES; ++i) {
        const double distance = (i * spacing - position) / sigma;
        const double value =
            floor + (peak - floor) * std::exp(-distance * distance / 2) +
            noise(channel, scan, 100 + static_cast<std::uint64_t>(i), adcMax / 100);
        samples[static_cast<std::size_t>(i)] =
            static_cast<std::uint16_t>(std::clamp(std::lround(value), 0l, top));
    }
    return samples;
}

} // namespace kvorsim
