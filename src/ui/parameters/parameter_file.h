// SPDX-License-Identifier: GPL-3.0-or-later
// Where SEND writes and GET reads the parameter blocks: the sensor's RAM, its EEPROM or a
// parameter file, and the parameter file chosen last.
#pragma once

#include "device/parameters/parameter_transfer.h"
#include "protocol/parameter_file.h"

extern int target;
extern char para_pathname[260];
