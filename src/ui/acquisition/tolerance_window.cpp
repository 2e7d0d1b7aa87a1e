// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the tolerance window on the bar graphs from the teach values and the tolerances in use.
#include "ui/acquisition/tolerance_window.h"

#include "device/model/evaluation_limits.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "platform/gui/ui.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

constexpr double WINDOW_BOTTOM = 0.0, WINDOW_TOP = 0.35;

void drawWindow(int graph, double left, double right) {
    PlotRectangle(panelHandles().pHandle, graph, left, WINDOW_BOTTOM, right, WINDOW_TOP, VAL_GREEN,
                  VAL_GREEN);
}

// A window around `centre`, its edges held on the bar graph's x range 0 .. ccdvirtpixel.
void drawClippedWindow(int graph, int centre, int below, int above) {
    int left = centre - below;
    int right = centre + above;
    if (left < 0)
        left = 1;
    if (right > sensorModel().ccdvirtpixel - 1)
        right = sensorModel().ccdvirtpixel;
    drawWindow(graph, left, right);
}

// Eval-Mode 2: both windows move by half the distance between the sum of the teach values and
// the sum of the positions, so that they sit where the combined value would be on target.
void drawCombinedWindows(unsigned short positionA, unsigned short positionB) {
    SensorModel& model = sensorModel();

    const int m = (model.parameter[PW_TEACH_VALUE_A] + model.parameter[PW_TEACH_VALUE_B]) -
                  (positionA + positionB);
    const int shift = m / 2; // truncates toward zero, as the sensor does
    drawClippedWindow(MAIN_GRAPH_BAR_A, positionA + shift, model.tollo / 2, model.tolup / 2);
    drawClippedWindow(MAIN_GRAPH_BAR_B, positionB + shift, model.tollo / 2, model.tolup / 2);
}

} // namespace

void PlotTOLWindow(int mode, int positionA, int positionB) {
    SensorModel& model = sensorModel();

    switch (static_cast<unsigned short>(mode)) {
    case 0:
        drawClippedWindow(MAIN_GRAPH_BAR_B, model.parameter[PW_TEACH_VALUE_B], model.tollo,
                          model.tolup);
        break;
    case 1:
        drawClippedWindow(MAIN_GRAPH_BAR_A, model.parameter[PW_TEACH_VALUE_A], model.tollo,
                          model.tolup);
        break;
    case 2:
        drawCombinedWindows(static_cast<unsigned short>(positionA),
                            static_cast<unsigned short>(positionB));
        break;
    case 3:
    case 4:
        // The bar graphs show the distance of the combined value from the centre here.
        drawWindow(MAIN_GRAPH_BAR_A, 1.0, model.tolup);
        drawWindow(MAIN_GRAPH_BAR_B, 1.0, model.tollo);
        break;
    default:
        break;
    }
}
