// SPDX-License-Identifier: GPL-3.0-or-later
// Which answer the receive path takes. Every command frame names, when it goes out, the
// answer its exchange waits for; a frame with another answer code (the late answer of an
// earlier request, a frame the sensor sent on its own) is dropped whole, so it can neither
// pass for this exchange's answer nor cut the answer that follows it.
#pragma once

// Awaits the answer to `command`: a frame with the same answer code. The echo check takes
// any frame (it judges the answer itself); the requests answered without a frame (firmware
// text, data blocks) await no frame; the dummy frame leaves the awaited answer as it was.
void AwaitAnswerTo(unsigned short command);

// True when the 36 bytes are the awaited answer, or, while a frame is awaited, do not start with
// the sync word (such a frame is passed on, so that the exchange can report a misaligned answer).
bool IsAwaitedAnswer(const unsigned char* frame);

// Frames dropped because nobody awaited them, since the start, and since the last request that
// named the answer it awaits (the dummy frame names none).
unsigned long StrayFramesDropped();
unsigned long StrayFramesSinceRequest();
void CountStrayFrame();
