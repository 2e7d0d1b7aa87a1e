// SPDX-License-Identifier: GPL-3.0-or-later
// Helps the user find the right COM number on the connection panel: the device the chosen
// number stands for, and the serial devices the system reports (a USB adapter among them),
// one of which the user may choose as the chosen number's device.
#pragma once

// Refreshes the connection panel's device field and list of serial ports.
void ShowPortChoices();

// The connection panel's COM-port numeric: a new number shows its device at once.
int CC_NUMrs232comport(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
// The list of detected ports: the chosen one becomes the device of the chosen COM number in
// the port map, by its stable name where it has one.
int CC_RINGDetectedPort(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
