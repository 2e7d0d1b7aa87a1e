// SPDX-License-Identifier: GPL-3.0-or-later
// Target value and tolerances shared by the bar graphs, the tolerance window and the strip chart.
#include "device/model/evaluation_limits.h"

#include <initializer_list>

#include "device/model/identification.h"
#include "device/model/parameter_model.h"

namespace {

unsigned short targetValue() {
    SensorModel& model = sensorModel();

    const unsigned short a = model.parameter[PW_TEACH_VALUE_A];
    const unsigned short b = model.parameter[PW_TEACH_VALUE_B];
    switch (model.parameter[PW_EVAL_MODE]) {
    case 0:
        return b;
    case 1:
        return a;
    case 2:
        // Both sensors measure about the common centre, twice the CCD line; kept to 16 bits.
        // The parameter panels take the line once (parameter_panels.cpp), on purpose.
        return static_cast<unsigned short>(2 * model.ccdvirtpixel - (a + b));
    case 3:
        return model.ccdvirtpixel;
    default:
        return a;
    }
}

} // namespace

void SetTargetAndTolerances() {
    SensorModel& model = sensorModel();

    model.tVal = targetValue();
    if (model.parameter[PW_EVAL_MODE] == 2) {
        // The sensor's combined evaluation needs a band of at least one pixel on each side.
        for (int word : {PW_UPPER_TOLERANCE, PW_LOWER_TOLERANCE})
            if (model.parameter[word] == 0)
                model.parameter[word] = 1;
    }
    const unsigned short hardwareMode = model.parameter[PW_HARDWARE_MODE];
    if (hardwareMode == 0 || hardwareMode == 2) {
        model.tolup = model.parameter[PW_UPPER_TOLERANCE];
        model.tollo = model.parameter[PW_LOWER_TOLERANCE];
    } else {
        model.tolup = model.poti;
        model.tollo = model.poti;
    }
}
