// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder panel's START and STOP buttons and what the panels show during a recording.
#pragma once

#include "device/recorder/recording_run.h"

// Runs the whole recording inside the callback, keeping the window alive.
int CC_BTNStartRecord(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
// Ends a run: on mouse-down already, so the sensor gets the dummy frame at once.
int CC_BTNStopRecord(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);

// The panels during a run: its start (the RUN view, the green status box), each step's text in
// the status box, a sample taken and a row written, the elapsed time, and its end.
void ShowRecordingStarted();
void ShowRecordingStep(const char* text);
void ShowRecorderSample();
void ShowRecorderRows(int rows);
void ShowRecordingElapsed(int seconds);
void ShowRecordingEnded(int end);
