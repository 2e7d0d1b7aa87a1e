// SPDX-License-Identifier: GPL-3.0-or-later
// What the main panel shows and dims for each acquisition mode, and the drawing of what a mode
// took from the sensor.
#pragma once

#include "device/device_events.h"

void ShowModeView(AcquisitionMode mode);
void DrawMeasurementFrame();
// Takes a RUN frame into the model's derived values and the strip chart's history without
// drawing it: a newer frame, drawn at once, replaces it on the indicators and bar graphs.
void KeepMeasurementFrame();
void DrawVideoProfiles();
void DrawScanBuffers(bool normalised);
// The buttons a mode dimmed, enabled again.
void EnableAfterStop();
void EnableAfterMode(AcquisitionMode mode);
