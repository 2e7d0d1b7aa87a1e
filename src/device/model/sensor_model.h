// SPDX-License-Identifier: GPL-3.0-or-later
// The program's copy of the sensor: the 48-word parameter model (exchange header and the PARA0,
// PARA1 and PARA2 blocks), the frame packet `frameWords`, the calibration headers of both channels,
// the measurement values unpacked from frames, what the controller told about itself, the target
// value and tolerances in use, and the linearisation tables to be programmed.
#pragma once

#include <cstdint>

#include "protocol/calibration_file.h"
#include "protocol/parameter_words.h"

inline constexpr int VERSION_TEXT_SIZE = 72;

struct SensorModel {
    unsigned short parameter[PARAMETER_WORDS] = {};
    unsigned short frameWords[PP_WORDS] = {};
    CalibrationRecord calibration = {};

    // Micrometres per virtual pixel of each channel, and their mean.
    float umSlopeA = 0, umSlopeB = 0, umSlopeAB = 0;

    // Measurement values unpacked from measurement and recorder frames.
    unsigned short Aval = 0, Bval = 0, Mvalue = 0, poti = 0, dynpowA = 0, dynpowB = 0, peakwA = 0,
                   peakwB = 0, anaMax = 0, anaMin = 0, raw15 = 0, instate = 0, edcntA = 0,
                   edcntB = 0;
    int32_t umValue = 0, umValueA = 0, umValueB = 0;
    // Micrometre teach value and tolerance limits read with the µm-values command.
    int32_t umTeachA = 0, umTeachB = 0, umloTHD = 0, umupTHD = 0;
    // Target value and absolute upper and lower limit in mm, computed when the display switches
    // to mm.
    double mmTval = 0, mmTolup = 0, mmTollo = 0;
    // The strip chart's range in mm, kept for when the panels are shown again in mm.
    double mmYMIN = 0, mmYMAX = 0;

    // The firmware text and the hardware description.
    char szVersion[VERSION_TEXT_SIZE + 1] = {};
    unsigned short ccdtype = 0, ccdmaxpixel = 0, ccdresolution = 0, pcbtype = 0, ccdvirtpixel = 0,
                   ccdsubpixel = 0, ccdpixB = 0, ccdpixE = 0, softversion = 0, hwtype = 0,
                   adcmax = 0;
    // Full scale of the video samples and of the measurement axis.
    unsigned short ADCMAX = 0, YAXISMAX = 0;

    // Target value (virtual pixels) and the upper and lower tolerance in use.
    unsigned short tVal = 0, tolup = 0, tollo = 0;

    // The linearisation tables read from a calibration file: MASTER (channel 1), SLAVE (0).
    unsigned short linArrayA[LIN_ARRAY_WORDS] = {};
    unsigned short linArrayB[LIN_ARRAY_WORDS] = {};
};

// The device session's sensor model.
SensorModel& sensorModel();
