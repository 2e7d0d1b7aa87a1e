// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter panels and the model: reading every parameter control into the model, showing
// the model on the panels, the calibration-record fields, the display lines derived from the
// model (video thresholds, limits and reference of the DATA-NORM graph) and the dimming of the
// buttons that talk to the sensor.
#pragma once

#include "ui/acquisition/display_curves.h"

// Reads all parameter controls into the model, then recomputes the display lines.
void GetPanelValues();
// Applies the display rules, writes the model into all parameter controls and refreshes what
// depends on it: tolerance indicators, teach numerics by Eval-Mode, dimming, strip-chart axis,
// video profiles and the bar graphs' background.
void SetPanelValues();
// After parameters were read from the sensor or a file: shows the model on the panels, then
// draws the tolerance window at the teach values over what the bar graphs show.
void ShowReadParameters();
// Reads the six calibration-record fields into both channel blocks and completes the blocks
// for sending (hardware type, table length, header word 2).
void GetCalibPanelValues();
// 1 writes the MASTER fields, 0 the SLAVE fields, 2 or more both.
void SetCalibPanelValues(unsigned short which);
// Recomputes the display lines from the model.
void SetThresholds();

// 0 enables, anything else dims SEND, GET, VIDEO, RUN, RESET and TEACH.
void DimmButtons(short state);

// Pieces shared with the panel callbacks and the start-up.
void DimTeachNumerics(int masterDimmed, int slaveDimmed);
// A channel's power numeric shows the sensor's own choice in power mode 1.
void DimPowerNumeric(int panel, unsigned short powerMode);
// Tolerance numerics follow the potentiometer in hardware modes 1 and 3.
void DimToleranceNumerics(unsigned short hardwareMode);
// Analog maximum and minimum indicators and the RESET button exist for analog modes 1..4.
void ShowAnalogControls(unsigned short analogOutMode);
// The strip chart's vertical axis in mm (two decimals) or in pixels (integers).
void ShowStripChartInMillimetres();
void ShowStripChartInPixels();
