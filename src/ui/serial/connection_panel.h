// SPDX-License-Identifier: GPL-3.0-or-later
// The connection panel: choosing the COM port and baud rate, trying them against the sensor,
// keeping or dropping them, and switching the sensor itself to another baud rate.
#pragma once

// The connection-type selector's value and the value to go back to; only kept and restored.
struct ConnectionChoice {
    unsigned short comtype = 0, comtypeOld = 0;
};

// The window's connection choice.
ConnectionChoice& connectionChoice();

// The echo check failed: the connection panel comes up so that the user can choose another
// port, with what is chosen now kept as the previous settings.
void OfferConnectionPanel();

int CC_TOGGBTNConnect(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
int CC_CBTNTryToConnect(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
int CC_CBTNAcceptComSetting(int panel, int control, int event, void* callbackData, int eventData1,
                            int eventData2);
int CC_CBTNDiscardComSetting(int panel, int control, int event, void* callbackData, int eventData1,
                             int eventData2);
int CC_CBTNChangeBaudRate(int panel, int control, int event, void* callbackData, int eventData1,
                          int eventData2);
int CC_DROPBaudRate(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
