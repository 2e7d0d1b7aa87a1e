// SPDX-License-Identifier: GPL-3.0-or-later
// The display rules applied to the sensor model's parameter words.
#include "device/model/display_rules.h"

#include "device/model/sensor_model.h"
#include "protocol/display_rules.h"

void ApplyDisplayRules() {
    SensorModel& model = sensorModel();
    ApplyDisplayRules(model.parameter, model.ccdvirtpixel);
}
