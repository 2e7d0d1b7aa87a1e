// SPDX-License-Identifier: GPL-3.0-or-later
// The COM port in use, the line constants and the buffers and flags of the receive path.
#pragma once

#include "protocol/frame_codec.h"

inline constexpr double TIMEOUT = 1.5; // seconds: the wait for any one answer
inline constexpr int eventMask = 0x8006;
inline constexpr int COM_BUFFER_SIZE = 4096;

// What the receive path took for the exchange under way: nothing yet, an answer of one of the
// protocol's kinds (by its code: 16, 18 and 19 are wide answers), or a wait that timed out.
enum AnswerKind : int {
    ANSWER_TIMED_OUT = -1,
    ANSWER_NONE = 0,
    ANSWER_ORDINARY = kvor::ORDINARY_ANSWER,
    ANSWER_MEASUREMENT = kvor::MEASUREMENT_ANSWER,
    ANSWER_WIDE = kvor::WIDE_ANSWER,
};

// The serial link to the controller: the port and baud-rate index in use (and the ones before the
// last change), the receive and send buffers and the flags of the receive path.
struct SensorLink {
    unsigned short port = 0;
    unsigned short baudIndex = 0;
    unsigned short portBefore = 0;
    unsigned short baudIndexBefore = 0;
    unsigned char answerFrame[COM_BUFFER_SIZE] = {};
    unsigned char requestFrame[COM_BUFFER_SIZE] = {};
    AnswerKind answerKind = ANSWER_NONE;
    // 1 when a frame arrived that has not been drawn yet.
    int frameUndrawn = 0;
    // The USB adapter's latency hint was shown since the port was last opened.
    bool adapterLatencyHinted = false;
};

// The device session's link.
SensorLink& sensorLink();

// Opens the port with the sensor link's line settings and installs the receive callback;
// returns 0 when the port is open, else the negative error code, whose text goes into the
// status line of the main panel and of the connection panel.
int InitRS232(unsigned short port, unsigned short baudIndex);
// Opens the port with the line settings and installs the receive callback, without touching
// any display; returns what OpenComConfig returned.
int OpenSensorPort(unsigned short port, unsigned short baudIndex);
// The same on `device` (a device path or network address) instead of what the port map names
// for the port: for reopening the very device that was lost.
int OpenSensorPortOn(unsigned short port, unsigned short baudIndex, const char* device);
// Installs RX_Receive_Function on the port with the receive path's settings (notify count of
// one frame) for the session in use, after a read that needed the raw bytes (firmware text,
// data blocks).
void InstallReceiveCallback(unsigned short port);
// The receive callback: reads one frame, decodes it into frameWords and raises answerKind and
// frameUndrawn, all in the session `callbackData` points to (null: the session in use).
void RX_Receive_Function(int port, int eventBits, void* callbackData);
// The status text for an error code of the serial services.
const char* Rs232ErrorText(int code);
// The status text for a failed open of `port` that returned `code`: Rs232ErrorText, or for a
// network port the sentence that says why it failed, naming the address (the session's text,
// valid until the next call).
const char* PortOpenFailureText(unsigned short port, int code);

// Builds a command frame in requestFrame: sync, command, argument and words 0..14.
void FillTxBuf(unsigned short command, unsigned short argument, const unsigned short* words);
// Decodes answerFrame into the model's frameWords; the kind of answer by its code.
AnswerKind GetRxBuf();
// Waits for any answer; returns answerKind's final value (ANSWER_TIMED_OUT on time-out).
int WaitRxFull();
// 1 when the 36 bytes of the dummy frame were written, else 0.
int WriteDummyFrame(unsigned short port);
// 1 line good, 0 wrong answer, -1 no answer.
int CheckComLine(unsigned short port);
