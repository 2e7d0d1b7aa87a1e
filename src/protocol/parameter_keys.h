// SPDX-License-Identifier: GPL-3.0-or-later
// The names under which the 45 block words are stored in .ini files (the parameter file and
// the application settings file), in the order they are written. Keys restart per section:
// "Para11" of PARA0 and of PARA1 are different words.
#pragma once

#include <iterator>

#include "protocol/parameter_words.h"

struct ParameterKey {
    const char* section;
    const char* key;
    int word;
};

// PARA0 lists "Lower-Tolerance" before "Upper-Tolerance", as files written so far have it.
inline constexpr ParameterKey kParameterKeys[] = {
    {"PARA0", "Eval-Mode", PW_EVAL_MODE},
    {"PARA0", "Trigger-Mode", PW_TRIGGER_MODE},
    {"PARA0", "Analog-Out-Mode", PW_ANALOG_OUT_MODE},
    {"PARA0", "Analog-Zoom-Mode", PW_ANALOG_ZOOM_MODE},
    {"PARA0", "Hardware-Mode", PW_HARDWARE_MODE},
    {"PARA0", "Average", PW_AVERAGE},
    {"PARA0", "Polarity", PW_POLARITY},
    {"PARA0", "Lower-Tolerance", PW_LOWER_TOLERANCE},
    {"PARA0", "Upper-Tolerance", PW_UPPER_TOLERANCE},
    {"PARA0", "RS-232-Mode", PW_RS232_MODE},
    {"PARA0", "RS-232-Baudrate", PW_RS232_BAUDRATE},
    {"PARA0", "Para11", blockWord(0, 11)},
    {"PARA0", "Para12", blockWord(0, 12)},
    {"PARA0", "Para13", blockWord(0, 13)},
    {"PARA0", "Para14", blockWord(0, 14)},
    {"PARA1", "Power-A", PW_POWER_A},
    {"PARA1", "Power-Mode-A", PW_POWER_MODE_A},
    {"PARA1", "Video-Thd-A", PW_VIDEO_THD_A},
    {"PARA1", "Teach-Value-A", PW_TEACH_VALUE_A},
    {"PARA1", "Eval-Begin-A", PW_EVAL_BEGIN_A},
    {"PARA1", "Eval-End-A", PW_EVAL_END_A},
    {"PARA1", "Para6", blockWord(1, 6)},
    {"PARA1", "Para7", blockWord(1, 7)},
    {"PARA1", "Para8", blockWord(1, 8)},
    {"PARA1", "Para9", blockWord(1, 9)},
    {"PARA1", "Para10", blockWord(1, 10)},
    {"PARA1", "Para11", blockWord(1, 11)},
    {"PARA1", "Para12", blockWord(1, 12)},
    {"PARA1", "Para13", blockWord(1, 13)},
    {"PARA1", "Para14", blockWord(1, 14)},
    {"PARA2", "Power-B", PW_POWER_B},
    {"PARA2", "Power-Mode-B", PW_POWER_MODE_B},
    {"PARA2", "Video-Thd-Auto-B", PW_VIDEO_THD_B},
    {"PARA2", "Teach-Value-B", PW_TEACH_VALUE_B},
    {"PARA2", "Eval-Begin-B", PW_EVAL_BEGIN_B},
    {"PARA2", "Eval-End-B", PW_EVAL_END_B},
    {"PARA2", "Para6", blockWord(2, 6)},
    {"PARA2", "Para7", blockWord(2, 7)},
    {"PARA2", "Para8", blockWord(2, 8)},
    {"PARA2", "Para9", blockWord(2, 9)},
    {"PARA2", "Para10", blockWord(2, 10)},
    {"PARA2", "Para11", blockWord(2, 11)},
    {"PARA2", "Para12", blockWord(2, 12)},
    {"PARA2", "Para13", blockWord(2, 13)},
    {"PARA2", "Para14", blockWord(2, 14)},
};

inline constexpr int PARAMETER_KEY_COUNT = static_cast<int>(std::size(kParameterKeys));
static_assert(PARAMETER_KEY_COUNT == 3 * BLOCK_WORDS);
