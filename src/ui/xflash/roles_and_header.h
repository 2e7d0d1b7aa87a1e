// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration panel's one-frame set-up commands: giving the connected device its role
// (MASTER or SLAVE) and sending a channel's calibration header.
#pragma once

int CC_BTNSetAsMaster(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
int CC_BTNSetAsSlave(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int CC_BTNWriteXFCAL_A(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
int CC_BTNWriteXFCAL_B(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
