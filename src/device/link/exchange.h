// SPDX-License-Identifier: GPL-3.0-or-later
// The two halves of every request/answer exchange with the controller, shared by all
// command routines so the flush-write and the wait exist once:
//     parameter[PW_COMMAND] = code; parameter[PW_ARGUMENT] = argument; CopyVarsToPP(block);
//     writeCommandFrame(port, code, argument);
//     answerKind = ANSWER_NONE;
//     if (waitForAnswer(1, TIMEOUT) < 0) { SetStatus("Timeout-RS-232..."); ... }
#pragma once

#include "device/link/com232.h"

// awaitedFlag for waitForAnswer: any answer, i.e. answerKind anything but ANSWER_NONE.
inline constexpr int ANY_ANSWER = 0;

// Builds the frame from frameWords (FillTxBuf), flushes the output and then the input queue, so
// that late answers and junk of earlier exchanges are gone, and writes the 36 bytes. From then on
// the receive path takes only this command's answer. Returns what
// ComWrt returns: the number of bytes written, or a negative error code. answerKind is the
// caller's to clear.
int writeCommandFrame(unsigned short port, unsigned short command, unsigned short argument);

// The same, but flushes only the input queue: output still on its way (a RUN request when a
// parameter block is sent while RUN runs) goes out whole instead of being cut off in mid-frame.
int writeCommandFrameAfterQueuedOutput(unsigned short port, unsigned short command,
                                       unsigned short argument);

// The same for a frame built directly in requestFrame (with PutFrameWord): flushes both queues
// and writes the 36 bytes as they stand.
int writeBuiltFrame(unsigned short port);

// The echo check (CheckComLine) with its request written by `write`.
int checkComLine(unsigned short port, int (*write)(unsigned short port, unsigned short command,
                                                   unsigned short argument));
// The echo check behind the output still queued: after the dummy frame, which a slow line (a
// pty whose other end is busy) may not have carried yet when the echo goes out.
int checkComLineBehindQueuedOutput(unsigned short port);

// Waits for the line through the session's waiter (line_waiter.h), never past the time-out,
// until answerKind equals awaitedFlag (with ANY_ANSWER: until it is not ANSWER_NONE) or more than
// `timeout` seconds have passed since the call. Returns 1 when the answer came, -1 on time-out, and
// -1 at once when the line is lost or the waits are cancelled (the window closes). Touches neither
// answerKind nor the status line; the caller reports a time-out in its own words.
int waitForAnswer(int awaitedFlag, double timeout = TIMEOUT);

// For the waits that watch the input queue themselves (an answer longer than a frame, or one
// without a frame around it): while it lives, the port wakes event processing only once
// `count` bytes are queued, so the wait costs one wake-up instead of one per byte (a blocking
// wait sets the count it waits for itself).
class QueuedBytesWake {
  public:
    QueuedBytesWake(unsigned short port, int count);
    ~QueuedBytesWake();
    QueuedBytesWake(const QueuedBytesWake&) = delete;
    QueuedBytesWake& operator=(const QueuedBytesWake&) = delete;

  private:
    unsigned short port_;
};

// Tells the front-end that the exchange whose command is in parameter[PW_COMMAND] got no
// answer in time; waitForAnswer does it, the waits for raw bytes call it themselves. The answer
// may still come, unasked (NoteUnaskedBytes).
void ReportAnswerTimeout();

// Flushes the input queue; bytes it drops came unasked (NoteUnaskedBytes).
void FlushInput(unsigned short port);
// Flushes the output queue and the input queue as FlushInput does, in one request to the line
// when there is input to drop.
void FlushQueues(unsigned short port);
