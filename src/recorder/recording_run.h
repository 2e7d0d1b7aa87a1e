// SPDX-License-Identifier: GPL-3.0-or-later
// The recording run: START writes a new recorder data file, samples the sensor at the time
// increment (or takes what it sends on its own) and appends a row per sample until the set
// number of samples, a serial time-out, a file that cannot be written, or STOP.
#pragma once

// How a run ended, kept in stop_flag (0 while it runs).
enum RecordingEnd {
    REC_STOPPED = 1,
    REC_COMPLETED = 2,
    REC_TIMEOUT = 3,
    REC_FILE_ERROR = 4, // the header or a row could not be written
};

// True from START until the run has ended: the run's file may not change meanwhile.
bool recordingRunActive();

// Runs the whole recording inside the callback, keeping the window alive.
int CC_BTNStartRecord(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
// Ends a run: on mouse-down already, so the sensor gets the dummy frame at once.
int CC_BTNStopRecord(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
