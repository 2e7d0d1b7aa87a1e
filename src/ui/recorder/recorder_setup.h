// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder panel's set-up: the recorder data file, the number of samples, the time
// increment and the duration indicators.
#pragma once

#include "device/recorder/recorder_file.h"

// Committing this time increment undims the calibration record fields of the calibration panel.
inline constexpr double CALIB_UNLOCK_VALUE = 4817.0;

// File button: chooses rec_fname, asking before an existing file is deleted.
int CC_CMDBTNrecfile(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
// Number of samples and time increment: show the planned duration.
int CC_NUMsample(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int CC_NUMinctime(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);

// The plan as the recorder panel's fields hold it.
RecordingPlan RecordingPlanFromPanel();

// Shows a number of seconds as days, hours, minutes and seconds in the duration indicators.
void CalcRecTime(int seconds);
