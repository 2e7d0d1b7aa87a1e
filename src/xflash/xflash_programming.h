// SPDX-License-Identifier: GPL-3.0-or-later
// Programming a channel's look-up table into the sensor's X-FLASH: clearing pages, writing
// eight-word chunks, a page at a time with progress on the channel's bar graph.
#pragma once

// Clears the X-FLASH page at word address `address` (0x1100..0x1F00). 1 when the sensor
// answered, 0 when the address was refused (nothing sent) or no answer came.
int ClearXFLASH(unsigned short address);
// Writes min(count, 8) words at `address` (0x1100..0x1F00); the frame carries `count` itself.
// 1 when the sensor answered, 0 when refused or no answer came (szStatus then says so).
int WriteXFLASH(unsigned short address, unsigned short count, const unsigned short* words);
// Writes the 256 words of the page at `page` in 32 chunks, showing progress; a chunk without
// answer ends the page. 1 when every chunk was answered, else 0.
int WritePageToXFLASH(unsigned short page, const unsigned short* words);

int CC_BTNWriteXFLOOKUP_A(int panel, int control, int event, void* callbackData, int eventData1,
                          int eventData2);
int CC_BTNWriteXFLOOKUP_B(int panel, int control, int event, void* callbackData, int eventData1,
                          int eventData2);
