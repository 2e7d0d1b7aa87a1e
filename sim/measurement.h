// SPDX-License-Identifier: GPL-3.0-or-later
// What the controller evaluates from one scan of both heads: line positions, the combined
// value by evaluation mode, and the values in µm through each channel's calibration header.
#pragma once

#include <cstdint>

#include "line_model.h"
#include "parameter_blocks.h"

namespace kvorsim {

// A calibration header as it travels in a frame: words 0-10, Range low/high, Offset low/high.
using CalibrationHeader = Block;

CalibrationHeader factoryCalibrationHeader(std::uint16_t hwType);
std::uint32_t calibrationRange(const CalibrationHeader& header);
std::uint32_t calibrationOffset(const CalibrationHeader& header);

struct SensorSetup {
    const BlockSet& ram;
    const CalibrationHeader& headerA;
    const CalibrationHeader& headerB;
    std::uint16_t virtPixel;
};

struct Measurement {
    std::uint16_t aval = 0;
    std::uint16_t bval = 0;
    std::uint16_t mvalue = 0;
    std::int32_t umValue = 0;
    std::int32_t umValueA = 0;
    std::int32_t umValueB = 0;
    std::uint16_t peakwA = 0;
    std::uint16_t peakwB = 0;
    std::uint16_t dynpowA = 0;
    std::uint16_t dynpowB = 0;
};

// Converts a position in virtual pixels to µm: Offset + position × Range / virtPixel.
std::int32_t toMicrometres(const CalibrationHeader& header, std::int32_t position,
                           std::uint16_t virtPixel);

Measurement measure(const LineModel& line, const SensorSetup& setup, std::int64_t scan);

} // namespace kvorsim
