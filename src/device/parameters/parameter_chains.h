// SPDX-License-Identifier: GPL-3.0-or-later
// The chains behind SEND and GET: the three parameter blocks to or from the sensor's RAM or
// EEPROM, and after a GET both calibration headers, with the pauses the sensor needs.
#pragma once

// Blocks 0, 1, 2 from `from` (TARGET_RAM or TARGET_EEPROM), then the calibration headers of
// MASTER and SLAVE, stopping at the first that does not come. 1 when everything came, else 0
// (the blocks read so far are in the model).
int ReadParameterBlocks(unsigned short from);
// Blocks 0, 1, 2 to `to`, each sent whatever became of the one before.
void SendParameterBlocks(unsigned short to);
