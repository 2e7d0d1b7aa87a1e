// SPDX-License-Identifier: GPL-3.0-or-later
// The tolerance window: green bands on the MASTER and SLAVE bar graphs that mark the positions
// counted as good, drawn by evaluation mode.
#pragma once

// Adds the window's rectangles for evaluation mode `mode` with the given MASTER and SLAVE
// positions (all three taken as unsigned 16-bit); removing earlier ones is the caller's task.
void PlotTOLWindow(int mode, int positionA, int positionB);
