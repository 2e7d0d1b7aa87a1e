// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement history: the 256-scan buffers fetched by DATA (raw or normalised) and the
// strip chart of the last 100 RUN frames.
#pragma once

#include "ui/acquisition/display_curves.h"

// The MASTER and SLAVE raw buffers (256 scans each) against x on the DATA-RAW graph.
void PlotDATACurveRAW(const unsigned short* masterBuffer, const unsigned short* slaveBuffer,
                      const double* x);
// The normalised buffer with its upper, reference and lower lines on the DATA-NORM graph.
void PlotDATACurveNORM(const unsigned short* normBuffer, const double* x);
// Adds the latest RUN frame to the history and redraws the strip chart.
void PlotRAWGraph();
// Adds the latest RUN frame to the history without drawing: the strip chart is drawn from the
// whole history, so the next drawing shows this frame too.
void KeepStripChartFrame();
