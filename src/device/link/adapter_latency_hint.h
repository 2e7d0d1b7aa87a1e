// SPDX-License-Identifier: GPL-3.0-or-later
// What a USB-serial adapter's latency timer costs RUN, and the hint the status line gives
// about it once per connection.
#pragma once

#include <cstddef>

// A timer above this many milliseconds is worth a hint; 1-2 ms cost RUN little.
inline constexpr int ADAPTER_LATENCY_HINT_ABOVE_MS = 2;

// RUN's frames a second at `baud` through an adapter whose timer is `latencyMs`: the request's
// line time, then the answer, which leaves the adapter only when its timer runs out (once per
// started latency period while the answer's line time lasts).
double RunFramesThroughAdapter(int latencyMs, long baud);

// Writes the hint for an adapter with `latencyMs` on a line at `baud`, e.g.
//   USB adapter latency 16 ms: RUN limited to about 50 frames/s - see "USB adapters" in the guide
// into `text`; false (and an empty text) when the timer is unknown or short enough.
bool AdapterLatencyHint(int latencyMs, long baud, char* text, std::size_t size);

// After a served identification on `port`: shows the hint in the main status display, the
// first time only after the port was opened. The status line itself keeps the firmware text.
void ShowAdapterLatencyHint(unsigned short port);
