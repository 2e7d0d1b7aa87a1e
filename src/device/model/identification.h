// SPDX-License-Identifier: GPL-3.0-or-later
// What the controller told about itself: its firmware text and its hardware description, the
// scales derived from it, and the sequence that identifies the controller once the port is
// open and then reads its settings.
#pragma once

#include "device/model/sensor_model.h"

// The lowest firmware version this program serves.
inline constexpr unsigned short LOWEST_SOFTVERSION = 310;

// Dummy frame, echo check, firmware text, model check, hardware description, firmware version
// check, then the sensor's settings onto the panels. Returns the echo check's result (1, 0,
// -1) when the sequence ends before the hardware description, else GetHARDWAREInfo's.
int InitRS232DataExchange(unsigned short port);
// Reads the 72-byte firmware text into szVersion; returns how many bytes were waiting.
int GetVERSIONInfo(unsigned short port);
// 1 when the firmware text names this program's model line (buttons enabled); otherwise the
// buttons stay dimmed and a known other model line gets a popup naming its program.
int CheckFirmwareModel();
// Reads the hardware description and sets the pixel counts, scales and CCD texts; 1 when a
// valid description arrived, else 0.
int GetHARDWAREInfo(unsigned short port);
