// SPDX-License-Identifier: GPL-3.0-or-later
// Packing between the program's model (parameter blocks, calibration headers, measurement
// values) and its frame packet frameWords, by the packet layout of the wire.
#include "protocol/parameter_packing.h"
#include "device/model/parameter_model.h"

void CopyVarsToPP(unsigned short block) {
    SensorModel& model = sensorModel();
    PackParameterBlock(model.parameter, block, model.frameWords);
}

void CopyPPtoVars(unsigned short block) {
    SensorModel& model = sensorModel();
    UnpackParameterBlock(model.frameWords, block, model.parameter);
}

void CopyCalibDataToPP(unsigned short channel) {
    if (const CalibrationChannel* c = calibrationChannel(channel))
        PackCalibrationChannel(*c, sensorModel().frameWords);
}

void CopyPPtoCalibData(unsigned short channel) {
    if (CalibrationChannel* c = calibrationChannel(channel))
        UnpackCalibrationChannel(sensorModel().frameWords, *c);
}

namespace {

// Words 0..4 of a measurement and a µm-value frame alike: both positions, the value and its µm.
void takePositionsAndValue(SensorModel& model) {
    const unsigned short* frameWords = model.frameWords;
    model.Aval = frameWords[0];
    model.Bval = frameWords[1];
    model.Mvalue = frameWords[2];
    model.umValue = Signed32At(frameWords, 3);
}

} // namespace

void CopyPPtoRAWVars() {
    SensorModel& model = sensorModel();
    const unsigned short* frameWords = model.frameWords;
    takePositionsAndValue(model);
    model.poti = frameWords[5];
    model.dynpowA = frameWords[6];
    model.dynpowB = frameWords[7];
    model.peakwA = frameWords[8];
    model.peakwB = frameWords[9];
    model.anaMax = frameWords[10];
    model.anaMin = frameWords[11];
    // Every measurement frame carries the sensor's current set-points.
    model.parameter[PW_TEACH_VALUE_A] = frameWords[12];
    model.parameter[PW_TEACH_VALUE_B] = frameWords[13];
    model.raw15 = frameWords[14];
    model.instate = frameWords[15];
}

void CopyPPtoRAW18() {
    SensorModel& model = sensorModel();
    const unsigned short* frameWords = model.frameWords;
    takePositionsAndValue(model);
    model.umValueA = Signed32At(frameWords, 5);
    model.umValueB = Signed32At(frameWords, 7);
    model.edcntA = frameWords[9];
    model.edcntB = frameWords[10];
}

void CopyPPtoRAW16() {
    SensorModel& model = sensorModel();
    model.umTeachA = Signed32At(model.frameWords, 0);
    model.umTeachB = Signed32At(model.frameWords, 2);
    model.umloTHD = Signed32At(model.frameWords, 4);
    model.umupTHD = Signed32At(model.frameWords, 6);
}
