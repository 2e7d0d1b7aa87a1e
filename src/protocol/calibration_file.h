// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration file of a channel: a [HEADER] section of six named values (header words 0
// and 1, Range, Offset, header words 2 and 3) and an [XFLASH] section of the 1024 values of the
// channel's linearisation look-up table.
#pragma once

#include <cstddef>

#include "protocol/parameter_words.h"

// Storage of a look-up table; words 0..1023 hold the table, the rest stays zero.
inline constexpr int LIN_ARRAY_WORDS = 2048;
inline constexpr int LIN_TABLE_WORDS = 1024;

// How reading a calibration file ended.
enum CalibrationFileResult {
    CALIB_FILE_READ = 1,
    CALIB_FILE_UNREADABLE = 0, // missing, not openable, larger than 1 MiB or not readable
    CALIB_FILE_MALFORMED = -1, // read, but not a calibration file
    // A number that does not fit the word it goes into (a 16-bit header word or a table value
    // outside 0..65535), or a table of more than 1024 numbers: the file is refused whole.
    CALIB_FILE_DOES_NOT_FIT = -2,
};

// The range of the 16-bit header words and the table values.
inline constexpr long CALIB_WORD_MAX = 65535;

// Reads the `length` bytes of a calibration file's text (read whole by the caller): the header
// items go into `block` and the table into `table` (LIN_ARRAY_WORDS words, the words after the
// table zero) when the whole text was read. A malformed text still leaves in `block` the header
// items read before the fault; a text refused for a value that does not fit changes neither
// `block` nor `table`. On failure `reason` gets a short text of at most 45 characters on why
// ("the file is empty", "table value 17 is 70000, not 0..65535", ...).
CalibrationFileResult ParseCalibrationFile(const char* text, std::size_t length,
                                           CalibrationChannel& block, unsigned short* table,
                                           char* reason, std::size_t reasonSize);
