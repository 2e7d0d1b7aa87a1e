// SPDX-License-Identifier: GPL-3.0-or-later
// Programming a channel's look-up table into the sensor's X-FLASH: clearing pages, writing
// eight-word chunks, a page at a time, telling the front-end how far the table has come.
#pragma once

#include "device/model/sensor_model.h"
#include "protocol/calibration_file.h"

// Clears the X-FLASH page at word address `address` (0x1100..0x1F00). 1 when the sensor
// answered, 0 when the address was refused (nothing sent) or no answer came.
int ClearXFLASH(unsigned short address);
// Writes min(count, 8) words at `address` (0x1100..0x1F00); the frame carries `count` itself.
// 1 when the sensor answered, 0 when refused or no answer came (szStatus then says so).
int WriteXFLASH(unsigned short address, unsigned short count, const unsigned short* words);
// Writes the 256 words of the page at `page` in 32 chunks, showing progress; a chunk without
// answer ends the page. 1 when every chunk was answered, else 0.
int WritePageToXFLASH(unsigned short page, const unsigned short* words);

// Clears the channel's four pages (1 MASTER, 0 SLAVE), then writes its table as it is when the
// run begins; the status line ends on the last page's text, or says the table is incomplete.
void ProgramLookupTable(unsigned short channel);
