// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter panels and the model: reading every parameter control into the model, and the
// display lines derived from it (video thresholds, limits and reference of the DATA-NORM graph).
#pragma once

extern unsigned short thdArrayA[256], thdArrayB[256];
extern unsigned short upTHD[256], loTHD[256], refTHD[256];

// Reads all parameter controls into the model, then recomputes the display lines.
void GetPanelValues();
// Recomputes the display lines from the model.
void SetThresholds();

// Reads the six calibration-record fields into both channel blocks and completes the blocks for
// sending: header word 0 := hwtype, word 2 := 1, word 3 := 1024.
void GetCalibPanelValues();
// Shows the channel blocks in the calibration-record fields: which >= 1 the MASTER fields,
// which 0 or >= 2 the SLAVE fields.
void SetCalibPanelValues(unsigned short which);
