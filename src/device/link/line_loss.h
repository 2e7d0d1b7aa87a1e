// SPDX-License-Identifier: GPL-3.0-or-later
// A port that the driver closed because its line failed (a USB adapter pulled, a dropped
// line): every wait and loop asks here so that it ends at once with a text that says so,
// instead of running into its time-out.
#pragma once

// 1 when port was closed because of a line failure, else 0.
int comLineLost();

// The text a failed exchange shows: `timeoutText`, or, after a line failure, which device was
// closed, e.g. "Serial port closed: device removed (/dev/ttyUSB0)"; that text is the session's
// and stays valid until the next call.
const char* lineFailureText(const char* timeoutText);
