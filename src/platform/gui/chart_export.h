// SPDX-License-Identifier: GPL-3.0-or-later
// What graphs and strip charts show, for saving: their curves as numbers and their picture as
// a PNG or SVG file.
#pragma once

#include <string>
#include <vector>

struct ChartCurve {
    std::string name; // legend text (Latin-1), empty when unnamed
    int colour = 0;   // 0xRRGGBB
    std::vector<double> x, y;
};

struct ChartCurves {
    std::string xName; // the x axis's title (Latin-1)
    std::vector<ChartCurve> curves;
};

// The curves a graph or strip chart shows now, in drawing order, with the points as drawn:
// hidden strip-chart traces, rectangles and cursors are left out. 0, or a negative error.
int GetChartCurves(int panel, int control, ChartCurves* curves);

// Saves what the listed controls of a panel show, one below the other, as one picture: SVG
// when the path ends in ".svg" (any case), else PNG. 0 when written; UIE_BAD_ARGUMENT when the
// file could not be written.
int SaveCtrlDisplayToFile(int panel, const int* controls, int count, const char* path);
