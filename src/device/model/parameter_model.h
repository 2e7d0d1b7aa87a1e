// SPDX-License-Identifier: GPL-3.0-or-later
// The program's copy of the sensor's settings: the 48-word parameter model (exchange header and
// the PARA0, PARA1 and PARA2 blocks), the frame packet `frameWords`, the calibration headers of
// both channels and the measurement values unpacked from frames.
#pragma once

#include "device/model/sensor_model.h"

// The channel block for a channel number: 1 MASTER, 0 SLAVE; null for any other number.
CalibrationChannel* calibrationChannel(unsigned short channel);

// Packing between the model and frameWords. A block or channel number outside the listed values
// leaves frameWords and the model as they are.
void CopyVarsToPP(unsigned short block);
void CopyPPtoVars(unsigned short block);
void CopyCalibDataToPP(unsigned short channel);
void CopyPPtoCalibData(unsigned short channel);
void CopyPPtoRAWVars();
void CopyPPtoRAW18();
void CopyPPtoRAW16();
