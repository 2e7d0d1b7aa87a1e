// SPDX-License-Identifier: GPL-3.0-or-later
// A channel's calibration file on disk, read whole and taken apart by the rules of
// protocol/calibration_file.h.
#pragma once

#include <cstddef>

#include "protocol/calibration_file.h"

// Reads the file at `path` as ParseCalibrationFile reads its text. A file that cannot be read
// (missing, not openable, larger than 1 MiB, a read error) gives CALIB_FILE_UNREADABLE with the
// reason.
CalibrationFileResult ReadCalibrationFile(const char* path, CalibrationChannel& block,
                                          unsigned short* table, char* reason,
                                          std::size_t reasonSize);
