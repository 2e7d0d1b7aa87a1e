// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration panel's service state: hidden gestures on its two text boxes unlock the
// calibration inputs and show the buttons that write into the sensor.
#pragma once

// Right double-click on the information box: enters the service state, or leaves it.
int CC_TBOXinfo(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
// Right double-click on the calibration notes box: shows the two role buttons.
int CC_TBOXcalib(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
