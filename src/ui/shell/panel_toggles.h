// SPDX-License-Identifier: GPL-3.0-or-later
// The five toggles that choose which child panel is shown in the shared place, and the zoom
// toggle, which acts only through its value.
#pragma once

int CC_TOGGBTN_Para0(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int CC_TOGGBTN_Para1(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int CC_TOGGBTN_Para2(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int CC_TOGGBTN_Rec(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int CC_TOGGBTN_Calib(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int CC_TOGGBTN_Zoom(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
