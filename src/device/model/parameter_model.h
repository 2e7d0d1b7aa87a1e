// SPDX-License-Identifier: GPL-3.0-or-later
// The program's copy of the sensor's settings: the 48-word parameter model (exchange header and
// the PARA0, PARA1 and PARA2 blocks), the frame packet `pp`, the calibration headers of both
// channels and the measurement values unpacked from frames.
#pragma once

#include <cstdint>

#include "protocol/parameter_words.h"

extern unsigned short parameter[PARAMETER_WORDS];
extern unsigned short pp[PP_WORDS];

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
