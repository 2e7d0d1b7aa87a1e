// SPDX-License-Identifier: GPL-3.0-or-later
// Evaluation of one scan into the values of the measurement and recorder frames.
#include "measurement.h"

#include <algorithm>

namespace kvorsim {

namespace {
// A fresh head covers 25 mm to 35 mm.
constexpr std::uint32_t FACTORY_RANGE_UM = 10000;
constexpr std::uint32_t FACTORY_OFFSET_UM = 25000;
// Eval-Mode 2 measures the gap between both heads mounted face to face 60 mm apart.
constexpr std::int32_t GAP_BASE_UM = 60000;

Window windowOf(const Block& block) {
    return {block[PX_EVAL_BEGIN], block[PX_EVAL_END]};
}

// Mode 1 reports the power passed in as `dynamic`; any other mode reports the fixed power from the
// block.
std::uint16_t powerOf(const Block& block, std::uint16_t dynamic) {
    return block[PX_POWER_MODE] == 1 ? dynamic : block[PX_POWER];
}
} // namespace

// Words not set here stay zero. The low word comes first, as calibrationRange() and
// calibrationOffset() read it: 10000 and 25000 both fit in 16 bits, so words 12 and 14 are 0.
CalibrationHeader factoryCalibrationHeader(std::uint16_t hwType) {
    CalibrationHeader header{};
    header[0] = hwType;
    header[2] = 1;
    header[3] = 1024;
    header[11] = static_cast<std::uint16_t>(FACTORY_RANGE_UM & 0xFFFF);
    header[12] = static_cast<std::uint16_t>(FACTORY_RANGE_UM >> 16);
    header[13] = static_cast<std::uint16_t>(FACTORY_OFFSET_UM & 0xFFFF);
    header[14] = static_cast<std::uint16_t>(FACTORY_OFFSET_UM >> 16);
    return header;
}

std::uint32_t calibrationRange(const CalibrationHeader& header) {
    // Widened to unsigned before the shift, so a high word with its top bit set does not reach a
    // sign bit. Words 1 and 4464 give 65536 + 4464 = 70000.
    return (static_cast<std::uint32_t>(header[12]) << 16) | header[11];
}

std::uint32_t calibrationOffset(const CalibrationHeader& header) {
    return (static_cast<std::uint32_t>(header[14]) << 16) | header[13];
}

std::int32_t toMicrometres(const CalibrationHeader& header, std::int32_t position,
                           std::uint16_t virtPixel) {
    // A virtPixel of 0 counts as 1 to avoid dividing by zero. With the factory header, position
    // 500 of 1000 gives 25000 + 500 × 10000 / 1000 = 30000 µm.
    const std::int64_t span = std::max<std::int64_t>(virtPixel, 1);
    return static_cast<std::int32_t>(
        calibrationOffset(header) +
        position * static_cast<std::int64_t>(calibrationRange(header)) / span);
}

// Both channels are evaluated in full whatever the mode; the mode only chooses how mvalue and
// umValue are combined.
Measurement measure(const LineModel& line, const SensorSetup& setup, std::int64_t scan) {
    const Block& master = setup.ram[BLOCK_MASTER];
    const Block& slave = setup.ram[BLOCK_SLAVE];
    Measurement m;
    m.aval = line.position(Channel::Master, scan, windowOf(master), setup.virtPixel);
    m.bval = line.position(Channel::Slave, scan, windowOf(slave), setup.virtPixel);
    m.umValueA = toMicrometres(setup.headerA, m.aval, setup.virtPixel);
    m.umValueB = toMicrometres(setup.headerB, m.bval, setup.virtPixel);
    switch (setup.ram[BLOCK_COMMON][P0_EVAL_MODE]) {
    case 0: // the SLAVE alone
        m.mvalue = m.bval;
        m.umValue = m.umValueB;
        break;
    case 2: // the gap between both lines
        // Overlapping lines are held at 0, as mvalue is unsigned: 1000 - (600 + 500) would be
        // -100. umValue is signed and may go below zero.
        m.mvalue = static_cast<std::uint16_t>(std::max(0, setup.virtPixel - (m.aval + m.bval)));
        m.umValue = GAP_BASE_UM - (m.umValueA + m.umValueB);
        break;
    case 3: // no reference: the mean of both
        // The sum is formed as int, so 40000 and 30000 give 35000 without wrapping at 16 bits.
        m.mvalue = static_cast<std::uint16_t>((m.aval + m.bval) / 2);
        m.umValue = (m.umValueA + m.umValueB) / 2;
        break;
    // Also taken for mode numbers without a case of their own.
    default: // the MASTER alone
        m.mvalue = m.aval;
        m.umValue = m.umValueA;
        break;
    }
    m.peakwA = line.peakWidth(Channel::Master, scan);
    m.peakwB = line.peakWidth(Channel::Slave, scan);
    m.dynpowA = powerOf(master, line.dynamicPower(Channel::Master, scan));
    m.dynpowB = powerOf(slave, line.dynamicPower(Channel::Slave, scan));
    return m;
}

} // namespace kvorsim
