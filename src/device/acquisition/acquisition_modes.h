// SPDX-License-Identifier: GPL-3.0-or-later
// The acquisition modes: RUN (measurement frames until stopped), VIDEO (video profiles until
// stopped), DATA (one fetch of the 256-scan buffers) and the end of a mode.
#pragma once

// Request/answer cycle of measurement frames, drawn on the bar graphs and the strip chart,
// until runState leaves RUN_GOING; ends with PushSTOP.
void PushRUN();
// One measurement frame and both video profiles per cycle until runState leaves RUN_GOING;
// ends with PushSTOP.
void PushVIDEO();
// One fetch of the normalised (1) or the raw (0) buffers, as the NORM/RAW switch chooses.
void PushDATA(int normalised);
// Ends a mode: the front-end enables what the mode dimmed, and the status shows how it ended.
void PushSTOP();

class DeviceSession;
// Asks the mode or recording that runs on `session` to stop, from any thread: it stops at its
// next look (RUN within a frame or 50 ms, VIDEO after its cycle, a recording within a second), as
// when its own thread set runState to RUN_STOPPED. A mode that starts later forgets the request.
void RequestStop(DeviceSession& session);
// On the session's thread: takes a stop asked for by RequestStop into runState (RUN_STOPPED, if
// it was RUN_GOING). True when there was one.
bool TakeStopRequest();
