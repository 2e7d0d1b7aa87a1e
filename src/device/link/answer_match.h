// SPDX-License-Identifier: GPL-3.0-or-later
// Which answer the receive path takes. Every command frame names, when it goes out, the
// answer its exchange waits for; a frame with another answer code (the late answer of an
// earlier request, a frame the sensor sent on its own) is dropped whole, so it can neither
// pass for this exchange's answer nor cut the answer that follows it.
#pragma once

// What the session's receive path matches against: the answer awaited by the exchange under
// way, and what the line carried besides answers.
struct AnswerMatch {
    // Awaited by the echo check, and by the raw reads that are answered without a frame.
    static constexpr int ANY_FRAME = -1;
    static constexpr int NO_FRAME = -2;

    int awaitedCode = ANY_FRAME;
    unsigned long strayFrames = 0;
    unsigned long strayFramesAtRequest = 0;
    bool unaskedBytesSeen = false;
};

// The device session's answer matching.
AnswerMatch& answerMatch();

// Awaits the answer to `command`: a frame with the same answer code. The echo check takes
// any frame (it judges the answer itself) but the recorder frames a sensor sends on its own in
// RS-232 modes 1-3; the requests answered without a frame (firmware text, data blocks) await
// no frame; the dummy frame leaves the awaited answer as it was.
void AwaitAnswerTo(unsigned short command);

// True when the 36 bytes can be judged as they stand: they start with the sync word, or the
// echo check awaits any frame and their second word is the sync word (the echo check passes
// such an answer). Otherwise the receive path looks for a later sync word first, on a line that
// has carried bytes nobody asked for.
bool StartsAFrame(const unsigned char* frame);

// True when the 36 bytes are the awaited answer, or, while a frame is awaited, do not start with
// the sync word (such a frame is passed on, so that the exchange can report a misaligned answer).
bool IsAwaitedAnswer(const unsigned char* frame);

// Frames dropped because nobody awaited them (and stretches of bytes skipped on the way to a
// sync word), since the start, and since the last request that named the answer it awaits
// (the dummy frame names none). Each is a sign of bytes nobody asked for.
unsigned long StrayFramesDropped();
unsigned long StrayFramesSinceRequest();
void CountStrayFrame();

// Whether the line has carried bytes nobody asked for since the port was opened: input that a
// flush dropped (the flush may have cut a frame the sensor was sending on its own in RS-232
// modes 1-3, whose tail then comes ahead of the next answer), a frame nobody awaited, an answer
// that came too late to be awaited. Only then are bytes that start no frame skipped up to the
// next sync word; on a line that carries nothing but answers they are the answer itself,
// misaligned, and the exchange reports it so.
void NoteUnaskedBytes();
bool UnaskedBytesSeen();
// A port just opened has carried nothing yet.
void ForgetUnaskedBytes();
