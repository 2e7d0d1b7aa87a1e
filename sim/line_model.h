// SPDX-License-Identifier: GPL-3.0-or-later
// The laser line each CCD head sees: a position that swings slowly through the evaluation
// window with a little noise, a peak width, a laser power and the video profile around it.
// Every value is a pure function of the seed and the scan number, so runs repeat exactly.
#pragma once

#include <array>
#include <cstdint>

namespace kvorsim {

// Channel numbers as the protocol uses them.
enum class Channel : int { Slave = 0, Master = 1 };

inline constexpr int VIDEO_SAMPLES = 128;
using VideoProfile = std::array<std::uint16_t, VIDEO_SAMPLES>;

struct Window {
    std::uint16_t begin;
    std::uint16_t end;
};

class LineModel {
  public:
    explicit LineModel(std::uint64_t seed) : seed_(seed) {}

    // Line position in virtual pixels at `scan`, kept inside the window (which is first
    // limited to 0..virtPixel).
    std::uint16_t position(Channel channel, std::int64_t scan, Window window,
                           std::uint16_t virtPixel) const;
    // Width of the intensity peak in virtual pixels.
    std::uint16_t peakWidth(Channel channel, std::int64_t scan) const;
    // Laser power the dynamic power control settles on.
    std::uint16_t dynamicPower(Channel channel, std::int64_t scan) const;
    // Intensity of 128 samples spread evenly over 0..virtPixel, peaking at `position`, in
    // ADC units below adcMax.
    VideoProfile videoProfile(Channel channel, std::int64_t scan, std::uint16_t position,
                              std::uint16_t virtPixel, std::uint16_t adcMax) const;

  private:
    // Uniform integer noise in -amplitude..amplitude, fixed by seed, channel, scan and salt.
    int noise(Channel channel, std::int64_t scan, std::uint64_t salt, int amplitude) const;

    std::uint64_t seed_;
};

} // namespace kvorsim
