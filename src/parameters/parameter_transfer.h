// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that move parameters between the program and the sensor: parameter blocks from
// and to RAM or EEPROM, the calibration headers, the µm teach and tolerance values with the
// strip chart in mm, teach and the reset of the analog maxima and minima.
#pragma once

// Pause between the frames of one chain, in seconds.
inline constexpr double CHAIN_PAUSE = 0.1;

// 1 block received and stored, -1 time-out, 0 target File (nothing done).
int PushGET(unsigned short target, unsigned short block);
// Sends a block; the outcome shows in the status line only.
void PushSEND(unsigned short target, unsigned short block);
// Channel 1 MASTER, 0 SLAVE. 1 header received, -1 time-out.
int PushGETCALIB(unsigned short channel);
// 18 values received, -1 time-out, another positive value: an answer of another kind came.
int GetUMTeachValues(unsigned short port);
// Reads the µm values and switches the strip chart to mm; 1 when the values came, else 0 and
// the strip chart is left as it was.
int PushBINSWPixel();
void ResetMaxMin();

// After a command made inside a running acquisition loop: lets the loop send its next request
// at once. The frame that answered the command is no measurement, so it is not drawn.
void handBackToRunLoop();

int CC_ButtonTeach(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int CC_ButtonReset(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int CC_BINSWpixel(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
