// SPDX-License-Identifier: GPL-3.0-or-later
// Packing between the program's model (parameter blocks, calibration headers, measurement
// values) and the 16-word frame packet pp. A 32-bit value travels as two pp words, low half
// first.
#include <cstring>

#include "device/model/parameter_model.h"

namespace {

constexpr int LAST_BLOCK = 2;
// Calibration header layout in pp: header words 0..10, then Range and Offset.
constexpr int SENT_HEADER_WORDS = 11;
constexpr int PP_RANGE = 11;
constexpr int PP_OFFSET = 13;

uint32_t unsigned32(int lowWord) {
    return static_cast<uint32_t>(sensorModel().pp[lowWord]) |
           (static_cast<uint32_t>(sensorModel().pp[lowWord + 1]) << 16);
}

// Two's complement: 0xFFFF 0xFFFF is -1.
int32_t signed32(int lowWord) {
    return static_cast<int32_t>(unsigned32(lowWord));
}

void put32(int lowWord, uint32_t value) {
    sensorModel().pp[lowWord] = static_cast<unsigned short>(value & 0xFFFF);
    sensorModel().pp[lowWord + 1] = static_cast<unsigned short>(value >> 16);
}

} // namespace

void CopyVarsToPP(unsigned short block) {
    if (block > LAST_BLOCK)
        return;
    std::memset(sensorModel().pp, 0, sizeof sensorModel().pp);
    std::memcpy(sensorModel().pp, &sensorModel().parameter[blockWord(block, 0)],
                BLOCK_WORDS * sizeof sensorModel().pp[0]);
}

void CopyPPtoVars(unsigned short block) {
    if (block > LAST_BLOCK)
        return;
    // The header words 0..2 keep the command state of the exchange.
    std::memcpy(&sensorModel().parameter[blockWord(block, 0)], sensorModel().pp,
                BLOCK_WORDS * sizeof sensorModel().pp[0]);
}

void CopyCalibDataToPP(unsigned short channel) {
    const CalibrationChannel* c = calibrationChannel(channel);
    if (c == nullptr)
        return;
    std::memset(sensorModel().pp, 0, sizeof sensorModel().pp);
    std::memcpy(sensorModel().pp, c->header, SENT_HEADER_WORDS * sizeof sensorModel().pp[0]);
    // Header word 11 is never sent: its place carries the low half of Range.
    put32(PP_RANGE, c->range);
    put32(PP_OFFSET, c->offset);
}

void CopyPPtoCalibData(unsigned short channel) {
    CalibrationChannel* c = calibrationChannel(channel);
    if (c == nullptr)
        return;
    std::memcpy(c->header, sensorModel().pp, (SENT_HEADER_WORDS + 1) * sizeof sensorModel().pp[0]);
    c->range = unsigned32(PP_RANGE);
    c->offset = unsigned32(PP_OFFSET);
}

void CopyPPtoRAWVars() {
    sensorModel().Aval = sensorModel().pp[0];
    sensorModel().Bval = sensorModel().pp[1];
    sensorModel().Mvalue = sensorModel().pp[2];
    sensorModel().umValue = signed32(3);
    sensorModel().poti = sensorModel().pp[5];
    sensorModel().dynpowA = sensorModel().pp[6];
    sensorModel().dynpowB = sensorModel().pp[7];
    sensorModel().peakwA = sensorModel().pp[8];
    sensorModel().peakwB = sensorModel().pp[9];
    sensorModel().anaMax = sensorModel().pp[10];
    sensorModel().anaMin = sensorModel().pp[11];
    // Every measurement frame carries the sensor's current set-points.
    sensorModel().parameter[PW_TEACH_VALUE_A] = sensorModel().pp[12];
    sensorModel().parameter[PW_TEACH_VALUE_B] = sensorModel().pp[13];
    sensorModel().raw15 = sensorModel().pp[14];
    sensorModel().instate = sensorModel().pp[15];
}

void CopyPPtoRAW18() {
    sensorModel().Aval = sensorModel().pp[0];
    sensorModel().Bval = sensorModel().pp[1];
    sensorModel().Mvalue = sensorModel().pp[2];
    sensorModel().umValue = signed32(3);
    sensorModel().umValueA = signed32(5);
    sensorModel().umValueB = signed32(7);
    sensorModel().edcntA = sensorModel().pp[9];
    sensorModel().edcntB = sensorModel().pp[10];
}

void CopyPPtoRAW16() {
    sensorModel().umTeachA = signed32(0);
    sensorModel().umTeachB = signed32(2);
    sensorModel().umloTHD = signed32(4);
    sensorModel().umupTHD = signed32(6);
}
