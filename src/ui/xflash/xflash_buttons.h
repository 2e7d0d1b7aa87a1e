// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration panel's two look-up write buttons and the progress of X-FLASH programming on
// the channel's bar graph.
#pragma once

int CC_BTNWriteXFLOOKUP_A(int panel, int control, int event, void* callbackData, int eventData1,
                          int eventData2);
int CC_BTNWriteXFLOOKUP_B(int panel, int control, int event, void* callbackData, int eventData1,
                          int eventData2);

// A page of the channel's table (1 MASTER, 0 SLAVE) begins: the bar graph is cleared and
// scaled to the table; then `words` of it are written.
void ShowXflashPageStarted(unsigned short channel);
void ShowXflashProgress(unsigned short channel, int words);
