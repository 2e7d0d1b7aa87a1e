// SPDX-License-Identifier: GPL-3.0-or-later
// The channels' linearisation look-up tables, the reader of a channel's calibration file and
// the calibration panel's two file buttons.
#pragma once

#include "device/xflash/xflash_programming.h"

// Lets the user choose a calibration file, writes its path into `path` (MAX_PATHNAME_LEN
// bytes), reads the header into the channel's calibration block and, when all 1024 table
// values were read, the table into `table` (LIN_ARRAY_WORDS words). 1 on success; 0 otherwise,
// with the reason in the status line and `table` untouched (and the block too when a value
// did not fit its word). `size` has no effect.
int ReadCalibrationDataFromFile(char* path, int size, unsigned short channel,
                                unsigned short* table);

int CC_PICBTNSelectCalibFileMA(int panel, int control, int event, void* callbackData,
                               int eventData1, int eventData2);
int CC_PICBTNSelectCalibFileSL(int panel, int control, int event, void* callbackData,
                               int eventData1, int eventData2);
