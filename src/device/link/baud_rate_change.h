// SPDX-License-Identifier: GPL-3.0-or-later
// The baud-rate change: the sensor is told its new speed at the old one, then the port follows.
#pragma once

// Sends command 190 with the new baud-rate index. When the sensor answers, the port is opened
// again at the new speed and that speed becomes the one to go back to (baudIndexBefore), so
// that a later Discard and the settings file keep it; 1 when the port is open at the new speed,
// 0 when it could not be opened again, -1 when the sensor did not answer (the port stays at
// the old speed), -2 when the port is a plain TCP connection whose remote speed cannot be set
// (nothing is sent). The status line says which, on both panels.
int PushBAUDRATE(unsigned short newIndex);
