// SPDX-License-Identifier: GPL-3.0-or-later
// The two exchanges of the acquisition modes: one measurement frame (command 8) and one block of
// 64 data words (command 9) into the video or measurement buffers.
#pragma once

// Requests one measurement frame with frameWords as it stands. kvor::MEASUREMENT_ANSWER (8, the
// answerKind value of a decoded measurement frame) when the answer arrived; -1 on time-out, with
// "Timeout RS232-Line!" shown and runState set to RUN_STOPPED.
int RequestMeasurementFrame();

// Fetches 64 words from word index `start` of the sensor buffer chosen by `selector`
// (0, 1 video MASTER/SLAVE; 2, 3 raw MASTER/SLAVE; 4 normalised) and stores them in the matching
// acquisition buffer. Expects the receive callback to be removed. 1 when exactly 128 bytes were
// read, else 0.
int ReadData64(int start, int selector);
