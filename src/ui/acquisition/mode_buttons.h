// SPDX-License-Identifier: GPL-3.0-or-later
// Callbacks of the RUN, VIDEO, DATA and STOP buttons on the main panel.
#pragma once

int CC_BTNRun(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int CC_BTNVideo(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
int CC_BTNData(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
int CC_BTNStop(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
