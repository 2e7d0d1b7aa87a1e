// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of a USB adapter's latency timer, said once per connection.
#include "device/link/adapter_latency_hint.h"

#include <cmath>
#include <cstdio>

#include "device/link/com232.h"
#include "device/status_line.h"
#include "platform/services/rs232.h"
#include "protocol/commands.h"

namespace {

constexpr double BITS_PER_BYTE = 10;

// Estimates are given to the nearest 5 frames a second, below 20 to the nearest one.
long aboutFigure(double framesPerSecond) {
    if (framesPerSecond < 20)
        return std::lround(framesPerSecond);
    // Dividing before rounding gives steps of five: 33.3 becomes 5 * 7 = 35.
    return 5 * std::lround(framesPerSecond / 5);
}

} // namespace

double RunFramesThroughAdapter(int latencyMs, long baud) {
    if (baud <= 0)
        return 0;
    // Time one frame spends on the line; it is counted once for the request and once for the
    // answer.
    const double frameMs = kvor::FRAME_SIZE * BITS_PER_BYTE * 1000.0 / static_cast<double>(baud);
    double answerMs = frameMs;
    // The adapter is taken to hand bytes over only when its timer expires, so the answer is
    // rounded up to whole periods: a 20 ms frame at 16 ms latency counts as 32 ms, giving 1000 /
    // (20 + 32), about 19 frames/s.
    if (latencyMs > 0)
        answerMs = std::ceil(frameMs / latencyMs) * latencyMs;
    return 1000.0 / (frameMs + answerMs);
}

bool AdapterLatencyHint(int latencyMs, long baud, char* text, std::size_t size) {
    // Emptied before the checks, so a false return still leaves a terminated string unless size is
    // 0.
    if (size > 0)
        text[0] = '\0';
    if (latencyMs <= ADAPTER_LATENCY_HINT_ABOVE_MS || baud <= 0 || size == 0)
        return false;
    std::snprintf(text, size,
                  "USB adapter latency %d ms: RUN limited to about %ld frames/s - see \"USB "
                  "adapters\" in the guide",
                  latencyMs, aboutFigure(RunFramesThroughAdapter(latencyMs, baud)));
    return true;
}

void ShowAdapterLatencyHint(unsigned short port) {
    SensorLink& line = sensorLink();
    if (line.adapterLatencyHinted)
        return;
    char hint[160];
    if (!AdapterLatencyHint(GetComUsbLatency(port), kvor::baudForIndex(line.baudIndex), hint,
                            sizeof hint))
        return;
    // Set only once a hint was composed; a call that finds nothing to report leaves later calls
    // free to check again.
    line.adapterLatencyHinted = true;
    ShowStatusText(hint);
}
