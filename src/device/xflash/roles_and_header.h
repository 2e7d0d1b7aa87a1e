// SPDX-License-Identifier: GPL-3.0-or-later
// The one-frame set-up commands of the sensor pair: giving the connected device its role and
// sending a channel's calibration header. Role and channel numbers: 1 MASTER, 0 SLAVE.
#pragma once

// Command 102 with `frameWords` as it stands.
void PushSetRole(unsigned short role);
// Command 103 with the channel's block of `calibration`, packed into `frameWords`.
void PushSendCalibHeader(unsigned short channel);
// Completes the channel's block of `calibration` for sending, as the calibration panel does
// when its fields are taken: header word 0 := the head's hardware type, word 2 := 1, word 3 :=
// the table's length.
void CompleteCalibHeader(unsigned short channel);
