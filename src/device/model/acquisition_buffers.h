// SPDX-License-Identifier: GPL-3.0-or-later
// The run state of the acquisition modes and the buffers they fill.
#pragma once

inline constexpr int MAXPOINT = 128; // video samples per channel
inline constexpr int SCANS = 256;    // length of the measurement buffers

// Where a mode loop or a recording run stands: going, or how it ended; idle is RUN_STOPPED.
enum RunState : int {
    RUN_TIMED_OUT = -1, // a mode loop ended on a time-out
    RUN_GOING = 0,
    RUN_STOPPED = 1,             // stopped, or nothing runs
    RUN_COMPLETED = 2,           // a recording took all its samples
    RUN_RECORDING_TIMED_OUT = 3, // a recording's sample did not come
    RUN_FILE_ERROR = 4,          // a recording's header or row could not be written
};

struct Acquisition {
    RunState runState = RUN_GOING;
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
