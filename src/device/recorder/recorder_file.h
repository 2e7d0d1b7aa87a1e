// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder data file: nine header lines, then one row of six values per sample, all in
// Latin-1 with CR LF line ends. Every write appends to rec_fname and closes the file again, so
// the file is complete after each line and row.
#pragma once

#include "device/recorder/recording_run.h"

inline constexpr int PATH_SIZE = 260;

// The recorder data file of the next or running recording.
// The recorder's data file.
struct RecorderFile {
    char rec_fname[PATH_SIZE] = {};
};

// The device session's recorder file.
RecorderFile& recorderFile();

// Appends the header of the planned run (its RS-232 mode picks the column line). 1 when all
// nine lines were written; 0 when one failed (the lines after it are not tried).
int writeFileHeader(const RecordingPlan& plan);

// Appends Aval, Bval, Mvalue, umValue, umValueA and umValueB as one row. 1 written, 0 not.
int writeRecordRow();

// States `rows` as the number of samples in the header of rec_fname, for a run that ended
// before its plan: the header's fourth line is rewritten and every other byte kept, the file
// replaced whole at once (never cut half-way). 1 when the file states them; 0 when it holds no
// such header or cannot be read or replaced, and then it is left as it was.
int restateSampleCount(int rows);

// Deletes rec_fname. 1 when the file is gone; 0 when it is still there, which the main status
// line then reports.
int deleteRecorderFile();
