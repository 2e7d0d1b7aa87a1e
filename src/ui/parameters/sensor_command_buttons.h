// SPDX-License-Identifier: GPL-3.0-or-later
// The main panel's TEACH and RESET buttons and the pixel/mm switch.
#pragma once

int CC_ButtonTeach(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int CC_ButtonReset(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int CC_BINSWpixel(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
