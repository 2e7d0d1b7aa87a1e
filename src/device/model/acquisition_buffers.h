// SPDX-License-Identifier: GPL-3.0-or-later
// The run state of the acquisition modes and the buffers they fill.
#pragma once

inline constexpr int MAXPOINT = 128; // video samples per channel
inline constexpr int SCANS = 256;    // length of the measurement buffers

struct Acquisition {
    // 0 while a mode loop runs; 1 stopped or idle; -1 a loop ended on a time-out; the recorder
    // also uses 2 (completed) and 3 (time-out).
    int stop_flag = 0;
    // Video samples of both channels.
    unsigned short adcbufA[256] = {};
    unsigned short adcbufB[256] = {};
    // The 256-scan measurement buffers and the trigger buffers.
    unsigned short mvalBUFA[SCANS] = {};
    unsigned short mvalBUFB[SCANS] = {};
    unsigned short mvalBUFAB[SCANS] = {};
    unsigned short trgBUFA[SCANS] = {};
    unsigned short trgBUFB[SCANS] = {};
    // The x values of the video and buffer graphs.
    double xArray128[MAXPOINT] = {};
    double xArrayMVAL[SCANS] = {};
};

// The device session's acquisition state.
Acquisition& acquisition();
