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
    return static_cast<uint32_t>(pp[lowWord]) | (static_cast<uint32_t>(pp[lowWord + 1]) << 16);
}

// Two's complement: 0xFFFF 0xFFFF is -1.
int32_t signed32(int lowWord) {
    return static_cast<int32_t>(unsigned32(lowWord));
}

void put32(int lowWord, uint32_t value) {
    pp[lowWord] = static_cast<unsigned short>(value & 0xFFFF);
    pp[lowWord + 1] = static_cast<unsigned short>(value >> 16);
}

} // namespace

void CopyVarsToPP(unsigned short block) {
    if (block > LAST_BLOCK)
        return;
    std::memset(pp, 0, sizeof pp);
    std::memcpy(pp, &parameter[blockWord(block, 0)], BLOCK_WORDS * sizeof pp[0]);
}

void CopyPPtoVars(unsigned short block) {
    if (block > LAST_BLOCK)
        return;
    // The header words 0..2 keep the command state of the exchange.
    std::memcpy(&parameter[blockWord(block, 0)], pp, BLOCK_WORDS * sizeof pp[0]);
}

void CopyCalibDataToPP(unsigned short channel) {
    const CalibrationChannel* c = calibrationChannel(channel);
    if (c == nullptr)
        return;
    std::memset(pp, 0, sizeof pp);
    std::memcpy(pp, c->header, SENT_HEADER_WORDS * sizeof pp[0]);
    // Header word 11 is never sent: its place carries the low half of Range.
    put32(PP_RANGE, c->range);
    put32(PP_OFFSET, c->offset);
}

void CopyPPtoCalibData(unsigned short channel) {
    CalibrationChannel* c = calibrationChannel(channel);
    if (c == nullptr)
        return;
    std::memcpy(c->header, pp, (SENT_HEADER_WORDS + 1) * sizeof pp[0]);
    c->range = unsigned32(PP_RANGE);
    c->offset = unsigned32(PP_OFFSET);
}

void CopyPPtoRAWVars() {
    Aval = pp[0];
    Bval = pp[1];
    Mvalue = pp[2];
    umValue = signed32(3);
    poti = pp[5];
    dynpowA = pp[6];
    dynpowB = pp[7];
    peakwA = pp[8];
    peakwB = pp[9];
    anaMax = pp[10];
    anaMin = pp[11];
    // Every measurement frame carries the sensor's current set-points.
    parameter[PW_TEACH_VALUE_A] = pp[12];
    parameter[PW_TEACH_VALUE_B] = pp[13];
    raw15 = pp[14];
    instate = pp[15];
}

void CopyPPtoRAW18() {
    Aval = pp[0];
    Bval = pp[1];
    Mvalue = pp[2];
    umValue = signed32(3);
    umValueA = signed32(5);
    umValueB = signed32(7);
    edcntA = pp[9];
    edcntB = pp[10];
}

void CopyPPtoRAW16() {
    umTeachA = signed32(0);
    umTeachB = signed32(2);
    umloTHD = signed32(4);
    umupTHD = signed32(6);
}
