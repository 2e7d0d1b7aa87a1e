// SPDX-License-Identifier: GPL-3.0-or-later
// The line monitor window: every frame and event on the line while it is open, with Pause,
// Clear, a filter by code and Save as text. Opened by the connection panel's Line monitor
// button and by F12; closing it stops the recording, so a closed monitor costs nothing.
#pragma once

#include <string>

class LineMonitor;

// The monitor behind the window, for the window's tests.
const LineMonitor& LineMonitorRecorder();
// What Save as text writes: a header line and every kept entry that the filter shows.
std::string LineMonitorText();

// An exchange got no answer in time (from the window's DeviceEvents).
void NoteLineTimeout(unsigned short command);
// Stops the monitor and discards its window, at shutdown.
void DiscardLineMonitor();

int CC_CBTNLineMonitor(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
int CC_PANELLineMonitor(int panel, int event, void* callbackData, int eventData1, int eventData2);
int CC_TOGGBTNMonitorPause(int panel, int control, int event, void* callbackData, int eventData1,
                           int eventData2);
int CC_CBTNMonitorClear(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
int CC_RINGMonitorFilter(int panel, int control, int event, void* callbackData, int eventData1,
                         int eventData2);
int CC_CBTNMonitorSave(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
