// SPDX-License-Identifier: GPL-3.0-or-later
// What the controller told about itself: its firmware text and its hardware description, and
// the scales derived from it.
#pragma once

inline constexpr int VERSION_TEXT_SIZE = 72;

extern char szVersion[VERSION_TEXT_SIZE + 1];
extern unsigned short ccdtype, ccdmaxpixel, ccdresolution, pcbtype, ccdvirtpixel, ccdsubpixel,
    ccdpixB, ccdpixE, softversion, hwtype, adcmax;
// Full scale of the video samples and of the measurement axis.
extern unsigned short ADCMAX, YAXISMAX;

// Identifies the controller on the port just opened and reads its settings: 1, 0 or -1 by
// the echo check when the sequence ends before the hardware description, else 1 when a valid
// description arrived and 0 when not.
int InitRS232DataExchange(unsigned short port);
