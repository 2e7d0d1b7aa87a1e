// SPDX-License-Identifier: GPL-3.0-or-later
// The receive callback: one 36-byte frame from the input queue into answerFrame, decoded into
// frameWords, and the flags that the waiting loops poll.
//
// Frames usually come aligned: every command flushes the input before it writes. A sensor in
// RS-232 modes 1-3 keeps sending frames of its own, though, and that flush cuts the one under
// way: its tail arrives ahead of the answer. On a line that has carried bytes nobody asked for,
// bytes that do not start a frame are therefore skipped up to the next sync word, as long as
// the line delivers the rest of the frame that starts there; otherwise, and on a line that
// carries nothing but answers, they are judged as they stand.
#include <cstring>

#include "device/device_session.h"
#include "device/link/answer_match.h"
#include "device/link/com232.h"
#include "device/link/exchange.h"
#include "platform/services/rs232.h"
#include "protocol/command_names.h"
#include "protocol/commands.h"
#include "protocol/frame_codec.h"

static_assert(kvor::FRAME_SIZE <= COM_BUFFER_SIZE);

namespace {

constexpr int FRAME = kvor::FRAME_SIZE;
// The rest of a frame whose start is here is already on its way: 36 bytes take 37.5 ms at
// 9600 baud.
constexpr double REST_OF_FRAME_WAIT = 0.1;
// Bytes skipped in one call at most; the rest waits for the next one.
constexpr int MOST_SKIPPED = COM_BUFFER_SIZE;

// Reads the bytes of a frame that are still on their way, waiting no longer than they take.
int readRestOfFrame(int port, unsigned char* bytes, int count) {
    SetComTime(port, REST_OF_FRAME_WAIT);
    const int received = ComRd(port, reinterpret_cast<char*>(bytes), count);
    SetComTime(port, TIMEOUT);
    return received;
}

// Where a sync word starts in window bytes 1..35, counting a 0x00 in the last byte (the other
// half may still be on the line); 0 when none does.
int laterSyncStart(const unsigned char* window) {
    for (int at = 1; at < FRAME - 1; ++at) {
        if (FrameWordAt(window, at) == kvor::SYNC_IN)
            return at;
    }
    return window[FRAME - 1] == 0x00 ? FRAME - 1 : 0;
}

enum class Found { Frame, Nothing };

// Drops `window` as junk and reads the next one when a frame's worth is queued; false when
// fewer are, which wait for the next call.
bool readNextWindow(int port, unsigned char* window) {
    CountStrayFrame();
    return GetInQLen(port) >= FRAME && ComRd(port, reinterpret_cast<char*>(window), FRAME) == FRAME;
}

// Moves `window` to the frame that starts at byte `at`, reading the rest of that frame; false,
// with `window` as it was, when the rest does not come.
bool moveToLaterSync(int port, unsigned char* window, int at) {
    unsigned char moved[FRAME];
    std::memcpy(moved, window + at, FRAME - at);
    if (readRestOfFrame(port, moved + FRAME - at, at) != at)
        return false;
    CountStrayFrame();
    std::memcpy(window, moved, FRAME);
    return true;
}

// A sync word found behind skipped bytes may be two data bytes of a frame whose head was cut
// off: the frame there counts only with an answer code the protocol names.
bool namesAnAnswer(const unsigned char* window) {
    const int code = FrameWordAt(window, kvor::CODE_OFFSET);
    return code != kvor::CMD_DUMMY && kvor::commandName(code) != nullptr;
}

// Brings `window` (36 bytes just read) to the start of a frame on a line that has carried bytes
// nobody asked for: bytes ahead of a later sync word are skipped when the line delivers the rest
// of the frame there, a window without any sync word when more bytes follow it. Otherwise the
// window is judged as it stands.
Found findFrame(int port, unsigned char* window) {
    if (!UnaskedBytesSeen() || StartsAFrame(window))
        return Found::Frame;
    for (int skipped = 0; skipped < MOST_SKIPPED;) {
        const int at = laterSyncStart(window);
        if (at == 0) {
            // No sync word: with nothing behind it, the window is what came.
            if (GetInQLen(port) <= 0)
                return Found::Frame;
            if (!readNextWindow(port, window))
                return Found::Nothing;
            skipped += FRAME;
        } else if (moveToLaterSync(port, window, at)) {
            skipped += at;
        } else {
            return Found::Frame; // nothing completes a frame there: the window is what came
        }
        if (StartsAFrame(window) && namesAnAnswer(window))
            return Found::Frame;
    }
    return Found::Nothing;
}

} // namespace

void RX_Receive_Function(int port, int eventBits, void* callbackData) {
    // The session that installed the callback, whichever one the interrupted code was using.
    DeviceSession* session = static_cast<DeviceSession*>(callbackData);
    if (session == nullptr)
        session = &deviceSession();
    SessionInUse use(*session);
    SensorLink& line = session->link;

    // The other bits of eventMask bring the callback here too.
    if ((eventBits & LWRS_RECEIVE) == 0)
        return;
    unsigned char frame[FRAME];
    const int received = ComRd(port, reinterpret_cast<char*>(frame), FRAME);
    // The callback comes with a full frame queued; less only when the line failed in between,
    // and then the buffer would hold parts of an older frame: no answer rather than a stale one.
    if (received != FRAME || findFrame(port, frame) == Found::Nothing)
        return;
    // A frame nobody waits for is dropped whole and the bytes behind it stay queued: they may
    // be the start of the awaited answer, which the port hands over once it is complete.
    if (!IsAwaitedAnswer(frame)) {
        CountStrayFrame();
        return;
    }
    std::memcpy(line.answerFrame, frame, sizeof frame);
    line.answerKind = GetRxBuf();
    line.frameUndrawn = 1;
    // One callback yields one frame: whatever came beyond it (a second frame, junk) is dropped,
    // and alignment rests on the flush every command performs before it writes.
    FlushInput(port);
}
