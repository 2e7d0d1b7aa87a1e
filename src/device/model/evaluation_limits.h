// SPDX-License-Identifier: GPL-3.0-or-later
// The target value of the evaluation and the tolerances in use, recomputed from the parameter
// model and the latest measurement frame for every measurement display and strip-chart frame.
#pragma once

#include "device/model/sensor_model.h"

// tVal by Eval-Mode, tolup and tollo by Hardware-Mode (from the parameter words, or both from
// the sensor's potentiometer). In Eval-Mode 2 a tolerance word of 0 is raised to 1 in the model.
void SetTargetAndTolerances();
