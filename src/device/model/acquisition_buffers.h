// SPDX-License-Identifier: GPL-3.0-or-later
// The run state of the acquisition modes and the buffers they fill.
#pragma once

inline constexpr int MAXPOINT = 128; // video samples per channel
inline constexpr int SCANS = 256;    // length of the measurement buffers

// 0 while a mode loop runs; 1 stopped or idle; -1 a loop ended on a time-out; the recorder also
// uses 2 (completed) and 3 (time-out).
extern int stop_flag;

extern unsigned short adcbufA[256], adcbufB[256];
extern unsigned short mvalBUFA[SCANS], mvalBUFB[SCANS], mvalBUFAB[SCANS];
extern unsigned short trgBUFA[SCANS], trgBUFB[SCANS];
extern double xArray128[MAXPOINT];
extern double xArrayMVAL[SCANS];
