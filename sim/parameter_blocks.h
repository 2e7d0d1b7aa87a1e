// SPDX-License-Identifier: GPL-3.0-or-later
// The controller's three parameter blocks of 15 words (PARA0 common, PARA1 MASTER, PARA2
// SLAVE), their factory values and the positions of the words the controller itself acts on.
#pragma once

#include <array>
#include <cstdint>

namespace kvorsim {

using Block = std::array<std::uint16_t, 15>;
using BlockSet = std::array<Block, 3>;

inline constexpr int BLOCK_COMMON = 0;
inline constexpr int BLOCK_MASTER = 1;
inline constexpr int BLOCK_SLAVE = 2;

// Words of PARA0.
inline constexpr int P0_EVAL_MODE = 0;
inline constexpr int P0_UPPER_TOLERANCE = 7;
inline constexpr int P0_LOWER_TOLERANCE = 8;
inline constexpr int P0_RS232_MODE = 9;
inline constexpr int P0_RS232_BAUDRATE = 10;

// Words of PARA1 and PARA2 (same layout for both channels).
inline constexpr int PX_POWER = 0;
inline constexpr int PX_POWER_MODE = 1;
inline constexpr int PX_TEACH_VALUE = 3;
inline constexpr int PX_EVAL_BEGIN = 4;
inline constexpr int PX_EVAL_END = 5;

BlockSet factoryBlocks();

} // namespace kvorsim
