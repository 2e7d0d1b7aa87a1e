// SPDX-License-Identifier: GPL-3.0-or-later
// Where SEND writes and GET reads the parameter blocks: the sensor's RAM, its EEPROM or a
// parameter file, and the parameter file chosen last.
#pragma once

#include "device/files/parameter_file.h"
#include "device/parameters/parameter_transfer.h"

// Where the next SEND or GET goes (TARGET_RAM, TARGET_EEPROM or TARGET_FILE) and the
// parameter file chosen last.
struct ParameterTarget {
    int target = 0;
    char para_pathname[260] = {};
};

// The window's parameter target.
ParameterTarget& parameterTarget();
