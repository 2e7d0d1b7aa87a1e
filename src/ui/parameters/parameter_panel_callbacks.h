// SPDX-License-Identifier: GPL-3.0-or-later
// Callbacks of the parameter controls. None of them writes the model: the model takes the
// panels' values at the next GetPanelValues.
#pragma once

int CC_DropEvalMode(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
int CC_DROPAnaMode(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int CC_DROPHardwareMode(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
int CC_DROPpmodeA(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int CC_DROPpmodeB(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int CC_SLIDEVideoTHD_A(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
int CC_SLIDEVideoTHD_B(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
int CC_NUMToleranceUP(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
int CC_NUMToleranceLO(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
// Cursor 2 of the channel's bar graph to the teach value.
int CC_NEDITeachA(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int CC_NEDITeachB(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
// Holds the teach value within 1 .. ccdvirtpixel - 1, then moves cursor 2 like CC_NEDITeach.
int CC_NUMTeachA(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int CC_NUMTeachB(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int CC_NUMTriggThresholdA(int panel, int control, int event, void* callbackData, int eventData1,
                          int eventData2);
int CC_NUMTriggThresholdB(int panel, int control, int event, void* callbackData, int eventData1,
                          int eventData2);
int CC_NEDITTolLeff(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
