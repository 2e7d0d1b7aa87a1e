// SPDX-License-Identifier: GPL-3.0-or-later
// A recording as kvor-ctl and the library plan it: RS-232 mode 0 (the program polls at the
// interval), a sample count and interval within the recorder panel's limits, and a recorder
// file of the session in use started afresh.
#pragma once

#include <string>

#include "device/recorder/recording_run.h"

inline constexpr long RECORD_MAX_SAMPLES = 32000; // the recorder panel's field limit
inline constexpr long RECORD_MIN_INTERVAL_MS = 100;
inline constexpr long RECORD_MAX_INTERVAL_MS = 3600L * 1000;
// The header states the increment in tenths of a second, as the recorder panel's field holds
// it; an interval between two tenths would be stated as another one than the rows have.
inline constexpr long RECORD_INTERVAL_STEP_MS = 100;

// Whether `samples` (1..32000) and `intervalMs` (100..3600000 in steps of 100) can be planned.
bool RecordSamplesValid(long samples);
bool RecordIntervalValid(long intervalMs);
// The plan of a polled recording of `samples` rows, one every `intervalMs`; both valid.
RecordingPlan PolledRecordingPlan(long samples, long intervalMs);

// Whether the recorder file can hold `path` as its name.
bool RecorderPathFits(const std::string& path);
// Names `path` (which fits) as the session's recorder file and deletes a file already there:
// a new header appended to old rows would make a file no reader understands. False when the
// old file could not be deleted.
bool StartRecorderFile(const std::string& path);
