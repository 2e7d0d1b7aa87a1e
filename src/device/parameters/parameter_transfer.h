// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that move parameters between the program and the sensor: parameter blocks from
// and to RAM or EEPROM, the calibration headers, the µm teach and tolerance values with the
// strip chart in mm, teach and the reset of the analog maxima and minima.
#pragma once

// Where SEND writes and GET reads the parameter blocks.
enum Target { TARGET_RAM = 1, TARGET_EEPROM = 2, TARGET_FILE = 3 };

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
// Reads the µm values and computes the mm targets and range, which the front-end then shows
// on the strip chart; 1 when the values came, else 0 and nothing changes.
int PushBINSWPixel();
void ResetMaxMin();
// Teaches the new set-point with the PARA0 block of the model, then reads all three blocks back
// from RAM, stopping at the first that does not come. 1 when all came back, 0 when one failed,
// -1 when the sensor did not answer the teach command (runState is then RUN_STOPPED).
int PushTEACH();

// After a command made inside a running acquisition loop: lets the loop send its next request
// at once. The frame that answered the command is no measurement, so it is not drawn.
void handBackToRunLoop();
