// SPDX-License-Identifier: GPL-3.0-or-later
// The limits of a polled recording and its recorder file, shared by kvor-ctl and the library.
#include "app/steps/recording_setup.h"

#include <cstdio>

#include "device/recorder/recorder_file.h"
#include "platform/services/files.h"

// Checks a recording's sample count and interval, turns them into a plan, and starts its recorder
// file. The plan and the file name take their input unchecked, so callers run the matching checks
// first.
bool RecordSamplesValid(long samples) {
    return samples >= 1 && samples <= RECORD_MAX_SAMPLES;
}

bool RecordIntervalValid(long intervalMs) {
    return intervalMs >= RECORD_MIN_INTERVAL_MS && intervalMs <= RECORD_MAX_INTERVAL_MS &&
           intervalMs % RECORD_INTERVAL_STEP_MS == 0;
}

RecordingPlan PolledRecordingPlan(long samples, long intervalMs) {
    RecordingPlan plan;
    plan.samples = static_cast<unsigned short>(samples);
    plan.mode = 0;
    plan.increment = static_cast<double>(intervalMs) / 1000.0;
    return plan;
}

bool RecorderPathFits(const std::string& path) {
    // Strictly less, because the terminating zero needs the last byte.
    return path.size() < sizeof recorderFile().rec_fname;
}

bool StartRecorderFile(const std::string& path) {
    RecorderFile& file = recorderFile();
    std::snprintf(file.rec_fname, sizeof file.rec_fname, "%s", path.c_str());
    // Deletion is tried only when GetFileInfo returns 1; otherwise the result is true at once.
    return GetFileInfo(file.rec_fname, nullptr) != 1 || deleteRecorderFile() == 1;
}
