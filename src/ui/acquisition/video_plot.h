// SPDX-License-Identifier: GPL-3.0-or-later
// The video profiles of both CCD lines and the measurement display: indicators, tolerance
// colouring and the MASTER and SLAVE bar graphs.
#pragma once

#include "ui/acquisition/display_curves.h"

// 128 video samples and the threshold line against x on the VIDEO-MASTER / VIDEO-SLAVE graph.
void PlotVIDEOCurveA(const unsigned short* samples, const unsigned short* threshold,
                     const double* x);
void PlotVIDEOCurveB(const unsigned short* samples, const unsigned short* threshold,
                     const double* x);
// Shows the latest measurement frame on the indicators and bar graphs, ending with the
// tolerance window. May limit Mvalue (Eval-Mode 3 and 4) and raise zero tolerance words.
void PlotVIDEOBarGraph();
// What PlotVIDEOBarGraph leaves in the model and the bar cursors, without drawing: for a frame
// that a newer one replaces on the display before it would be seen.
void KeepBarGraphValues();
