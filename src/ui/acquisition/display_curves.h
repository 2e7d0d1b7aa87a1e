// SPDX-License-Identifier: GPL-3.0-or-later
// What the graphs draw besides the sensor's own buffers: the strip chart's history, the cursor
// positions of the bar graphs and the display lines derived from the parameter model.
#pragma once

#include <mutex>

inline constexpr int STRIP_TRACES = 8;
inline constexpr int STRIP_FRAMES = 100;
inline constexpr int STRIP_HISTORY = STRIP_TRACES * STRIP_FRAMES;

struct DisplayCurves {
    // Strip-chart history, oldest frame first; a frame holds the values of traces 1..8 in order.
    double arrayNORM[STRIP_HISTORY] = {};
    // Cursor positions on the bar graphs: Aval and Bval held within 1 .. ccdvirtpixel.
    unsigned short curposA = 0, curposB = 0;
    // Video threshold lines of both channels; limits and reference of the DATA-NORM graph.
    unsigned short thdArrayA[256] = {}, thdArrayB[256] = {};
    unsigned short upTHD[256] = {}, loTHD[256] = {}, refTHD[256] = {};
};

// The window's display curves.
DisplayCurves& displayCurves();
// Held while the curves are read or changed where a sensor session's own thread and the window's
// thread may both be at them: the window draws a session's events under it, and the session's
// thread changes the display lines under it. Whoever holds it calls no panel function from a
// thread other than the window's, since such a call waits for the window's thread.
std::recursive_mutex& displayCurvesLock();
