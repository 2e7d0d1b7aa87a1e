// SPDX-License-Identifier: GPL-3.0-or-later
// The program's copy of the sensor's settings: the 48-word parameter model (exchange header and
// the PARA0, PARA1 and PARA2 blocks), the frame packet `pp`, the calibration headers of both
// channels and the measurement values unpacked from frames.
#pragma once

#include <cstdint>

inline constexpr int PARAMETER_WORDS = 48;
inline constexpr int PP_WORDS = 16;
inline constexpr int BLOCK_WORDS = 15;

// Word k of block b (0..2) is parameter word 3 + 15 * b + k.
inline constexpr int blockWord(int block, int k) {
    return 3 + BLOCK_WORDS * block + k;
}

enum ParameterWord {
    PW_SYNC = 0,
    PW_COMMAND = 1,
    PW_ARGUMENT = 2,
    PW_EVAL_MODE = 3,
    PW_TRIGGER_MODE = 4,
    PW_ANALOG_OUT_MODE = 5,
    PW_ANALOG_ZOOM_MODE = 6,
    PW_HARDWARE_MODE = 7,
    PW_AVERAGE = 8,
    PW_POLARITY = 9,
    PW_UPPER_TOLERANCE = 10,
    PW_LOWER_TOLERANCE = 11,
    PW_RS232_MODE = 12,
    PW_RS232_BAUDRATE = 13,
    PW_POWER_A = 18,
    PW_POWER_MODE_A = 19,
    PW_VIDEO_THD_A = 20,
    PW_TEACH_VALUE_A = 21,
    PW_EVAL_BEGIN_A = 22,
    PW_EVAL_END_A = 23,
    PW_POWER_B = 33,
    PW_POWER_MODE_B = 34,
    PW_VIDEO_THD_B = 35,
    PW_TEACH_VALUE_B = 36,
    PW_EVAL_BEGIN_B = 37,
    PW_EVAL_END_B = 38,
};

extern unsigned short parameter[PARAMETER_WORDS];
extern unsigned short pp[PP_WORDS];

// One channel's calibration header. Range and Offset are in micrometres.
struct CalibrationChannel {
    unsigned short header[12];
    uint32_t range;
    uint32_t offset;
};

// MASTER block first, then SLAVE. Routines address the MASTER with channel 1, the SLAVE with 0.
struct CalibrationRecord {
    CalibrationChannel master;
    CalibrationChannel slave;
};

extern CalibrationRecord calibration;

// The channel block for a channel number: 1 MASTER, 0 SLAVE; null for any other number.
CalibrationChannel* calibrationChannel(unsigned short channel);

// Micrometres per virtual pixel of each channel, and their mean.
extern float umSlopeA, umSlopeB, umSlopeAB;

// Measurement values unpacked from measurement and recorder frames.
extern unsigned short Aval, Bval, Mvalue, poti, dynpowA, dynpowB, peakwA, peakwB, anaMax, anaMin,
    raw15, instate, edcntA, edcntB;
extern int32_t umValue, umValueA, umValueB;
// Micrometre teach value and tolerance limits read with the µm-values command.
extern int32_t umTeachA, umTeachB, umloTHD, umupTHD;
// Target value and absolute upper and lower limit in mm, computed when the display switches to mm.
extern double mmTval, mmTolup, mmTollo;
// The strip chart's range in mm, kept for when the panels are shown again in mm.
extern double mmYMIN, mmYMAX;

// Packing between the model and pp. A block or channel number outside the listed values
// leaves pp and the model as they are.
void CopyVarsToPP(unsigned short block);
void CopyPPtoVars(unsigned short block);
void CopyCalibDataToPP(unsigned short channel);
void CopyPPtoCalibData(unsigned short channel);
void CopyPPtoRAWVars();
void CopyPPtoRAW18();
void CopyPPtoRAW16();
