// SPDX-License-Identifier: GPL-3.0-or-later
// The receive callback: one 36-byte frame from the input queue into szReadBuf, decoded into
// pp, and the flags that the waiting loops poll.
#include <cstring>

#include "device/link/answer_match.h"
#include "device/link/com232.h"
#include "platform/services/rs232.h"
#include "protocol/commands.h"

static_assert(kvor::FRAME_SIZE <= COM_BUFFER_SIZE);

void RX_Receive_Function(int port, int eventBits, void*) {
    SensorLink& line = sensorLink();

    // The other bits of eventMask bring the callback here too.
    if ((eventBits & LWRS_RECEIVE) == 0)
        return;
    unsigned char frame[kvor::FRAME_SIZE];
    const int received = ComRd(port, reinterpret_cast<char*>(frame), kvor::FRAME_SIZE);
    // The callback comes with a full frame queued; less only when the line failed in between,
    // and then the buffer would hold parts of an older frame: no answer rather than a stale one.
    if (received != kvor::FRAME_SIZE)
        return;
    // A frame nobody waits for is dropped whole and the bytes behind it stay queued: they may
    // be the start of the awaited answer, which the port hands over once it is complete.
    if (!IsAwaitedAnswer(frame)) {
        CountStrayFrame();
        return;
    }
    std::memcpy(line.szReadBuf, frame, sizeof frame);
    line.rx_flag = GetRxBuf();
    line.graph_flag = 1;
    // One callback yields one frame: whatever came beyond it (a second frame, junk) is dropped,
    // and alignment rests on the flush every command performs before it writes.
    FlushInQ(port);
}
