// SPDX-License-Identifier: GPL-3.0-or-later
// Read-only views of what the panels show, for tests and screenshots: the widgets behind the
// handles and the data of graphs and strip charts.
#pragma once

#include <string>
#include <vector>

class QWidget;

struct PlotView {
    int handle = 0;
    int colour = 0;
    bool isRectangle = false;
    std::vector<double> x, y;              // curves
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // rectangles
    int fillColour = 0;
    int plotStyle = 0, pointStyle = 0, lineStyle = 0;
    std::string name; // legend text, empty when unnamed
};

QWidget* Inspect_Panel(int panel);
QWidget* Inspect_Control(int panel, int control);
// The plots and rectangles a graph shows now, in the order they were drawn.
std::vector<PlotView> Inspect_GraphPlots(int panel, int control);
// The values a strip-chart trace shows now, oldest first (trace counts from 1).
std::vector<double> Inspect_StripTrace(int panel, int control, int trace);
// The texts set on a text display (status line, text box), oldest first; the last 512.
std::vector<std::string> Inspect_TextHistory(int panel, int control);
void Inspect_ClearTextHistory(int panel, int control);
// Every panel handle in use, in load order.
std::vector<int> Inspect_Panels();
