// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of the parameter model: the 48 words (exchange header, then the PARA0, PARA1 and
// PARA2 blocks of 15 words), the names of the words the program reads, the 16-word frame packet
// and the calibration header of a channel.
#pragma once

#include <cstdint>

inline constexpr int PARAMETER_WORDS = 48;
inline constexpr int PP_WORDS = 16;
inline constexpr int BLOCK_WORDS = 15;

// Word k of block b (0..2) is parameter word 3 + 15 * b + k.
inline constexpr int blockWord(int block, int k) {
    return 3 + BLOCK_WORDS * block + k;
}

enum ParameterWord {
    PW_SYNC = 0,
    PW_COMMAND = 1,
    PW_ARGUMENT = 2,
    PW_EVAL_MODE = 3,
    PW_TRIGGER_MODE = 4,
    PW_ANALOG_OUT_MODE = 5,
    PW_ANALOG_ZOOM_MODE = 6,
    PW_HARDWARE_MODE = 7,
    PW_AVERAGE = 8,
    PW_POLARITY = 9,
    PW_UPPER_TOLERANCE = 10,
    PW_LOWER_TOLERANCE = 11,
    PW_RS232_MODE = 12,
    PW_RS232_BAUDRATE = 13,
    PW_POWER_A = 18,
    PW_POWER_MODE_A = 19,
    PW_VIDEO_THD_A = 20,
    PW_TEACH_VALUE_A = 21,
    PW_EVAL_BEGIN_A = 22,
    PW_EVAL_END_A = 23,
    PW_POWER_B = 33,
    PW_POWER_MODE_B = 34,
    PW_VIDEO_THD_B = 35,
    PW_TEACH_VALUE_B = 36,
    PW_EVAL_BEGIN_B = 37,
    PW_EVAL_END_B = 38,
};

// One channel's calibration header. Range and Offset are in micrometres.
struct CalibrationChannel {
    unsigned short header[12];
    uint32_t range;
    uint32_t offset;
};

// MASTER block first, then SLAVE. Routines address the MASTER with channel 1, the SLAVE with 0.
struct CalibrationRecord {
    CalibrationChannel master;
    CalibrationChannel slave;
};
