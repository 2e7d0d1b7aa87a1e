// SPDX-License-Identifier: GPL-3.0-or-later
// The recording run: writes a new recorder data file, samples the sensor at the time increment
// (or takes what it sends on its own) and appends a row per sample until the planned number of
// samples, a serial time-out, a file that cannot be written, or a stop.
#pragma once

#include "device/model/acquisition_buffers.h"

// How a run ended, kept in the acquisition's runState (RUN_GOING while it runs).
using RecordingEnd = RunState;
inline constexpr RecordingEnd REC_STOPPED = RUN_STOPPED;
inline constexpr RecordingEnd REC_COMPLETED = RUN_COMPLETED;
inline constexpr RecordingEnd REC_TIMEOUT = RUN_RECORDING_TIMED_OUT;
inline constexpr RecordingEnd REC_FILE_ERROR = RUN_FILE_ERROR;

// What the recorder panel plans: RS-232 mode 0 polls every `increment` seconds; modes 1 to 3
// take the frames the sensor sends on its own.
struct RecordingPlan {
    unsigned short samples = 0;
    unsigned short mode = 0;
    double increment = 0;
};

// Runs the whole recording into rec_fname, waiting for the line through the session's waiter on
// every pass; ends with runState holding its RecordingEnd.
void RunRecording(const RecordingPlan& plan);

// True while RunRecording runs: the run's file may not change meanwhile.
bool recordingRunActive();
