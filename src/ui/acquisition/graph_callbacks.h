// SPDX-License-Identifier: GPL-3.0-or-later
// Callbacks of the VIDEO and DATA graphs on the main panel. The graphs take no input: cursor
// moves and clicks change nothing.
#pragma once

int CC_GRAPHVideoMaster(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
int CC_GRAPHVideoSlave(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
int CC_GRAPHDataNorm(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int CC_GRAPHDataRaw(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
