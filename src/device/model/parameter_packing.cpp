// SPDX-License-Identifier: GPL-3.0-or-later
// Packing between the program's model (parameter blocks, calibration headers, measurement
// values) and its frame packet pp, by the packet layout of the wire.
#include "protocol/parameter_packing.h"
#include "device/model/parameter_model.h"

void CopyVarsToPP(unsigned short block) {
    SensorModel& model = sensorModel();
    PackParameterBlock(model.parameter, block, model.pp);
}

void CopyPPtoVars(unsigned short block) {
    SensorModel& model = sensorModel();
    UnpackParameterBlock(model.pp, block, model.parameter);
}

void CopyCalibDataToPP(unsigned short channel) {
    if (const CalibrationChannel* c = calibrationChannel(channel))
        PackCalibrationChannel(*c, sensorModel().pp);
}

void CopyPPtoCalibData(unsigned short channel) {
    if (CalibrationChannel* c = calibrationChannel(channel))
        UnpackCalibrationChannel(sensorModel().pp, *c);
}

namespace {

// Words 0..4 of a measurement and a µm-value frame alike: both positions, the value and its µm.
void takePositionsAndValue(SensorModel& model) {
    const unsigned short* pp = model.pp;
    model.Aval = pp[0];
    model.Bval = pp[1];
    model.Mvalue = pp[2];
    model.umValue = Signed32At(pp, 3);
}

} // namespace

void CopyPPtoRAWVars() {
    SensorModel& model = sensorModel();
    const unsigned short* pp = model.pp;
    takePositionsAndValue(model);
    model.poti = pp[5];
    model.dynpowA = pp[6];
    model.dynpowB = pp[7];
    model.peakwA = pp[8];
    model.peakwB = pp[9];
    model.anaMax = pp[10];
    model.anaMin = pp[11];
    // Every measurement frame carries the sensor's current set-points.
    model.parameter[PW_TEACH_VALUE_A] = pp[12];
    model.parameter[PW_TEACH_VALUE_B] = pp[13];
    model.raw15 = pp[14];
    model.instate = pp[15];
}

void CopyPPtoRAW18() {
    SensorModel& model = sensorModel();
    const unsigned short* pp = model.pp;
    takePositionsAndValue(model);
    model.umValueA = Signed32At(pp, 5);
    model.umValueB = Signed32At(pp, 7);
    model.edcntA = pp[9];
    model.edcntB = pp[10];
}

void CopyPPtoRAW16() {
    SensorModel& model = sensorModel();
    model.umTeachA = Signed32At(model.pp, 0);
    model.umTeachB = Signed32At(model.pp, 2);
    model.umloTHD = Signed32At(model.pp, 4);
    model.umupTHD = Signed32At(model.pp, 6);
}
