// SPDX-License-Identifier: GPL-3.0-or-later
// Storage of the parameter model, the frame packet, the calibration record and the
// measurement values.
#include "device/model/parameter_model.h"

unsigned short parameter[PARAMETER_WORDS];
unsigned short pp[PP_WORDS];
CalibrationRecord calibration;
float umSlopeA, umSlopeB, umSlopeAB;

unsigned short Aval, Bval, Mvalue, poti, dynpowA, dynpowB, peakwA, peakwB, anaMax, anaMin, raw15,
    instate, edcntA, edcntB;
int32_t umValue, umValueA, umValueB;
int32_t umTeachA, umTeachB, umloTHD, umupTHD;
double mmTval, mmTolup, mmTollo;
double mmYMIN, mmYMAX;

CalibrationChannel* calibrationChannel(unsigned short channel) {
    if (channel == 1)
        return &calibration.master;
    if (channel == 0)
        return &calibration.slave;
    return nullptr;
}
