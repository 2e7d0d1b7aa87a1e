// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration block of a channel.
#include "device/model/parameter_model.h"

CalibrationChannel* calibrationChannel(unsigned short channel) {
    if (channel == 1)
        return &sensorModel().calibration.master;
    if (channel == 0)
        return &sensorModel().calibration.slave;
    return nullptr;
}
