// SPDX-License-Identifier: GPL-3.0-or-later
// The serial-link fixtures.
#include "serial_fixtures.h"

#include <QTimer>

#include "device/link/com232.h"
#include "device/link/line_waiter.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/com_port_map.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"
#include "protocol/frame_codec.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

// An empty history gives an empty string, because back() on an empty vector is undefined.
std::string lastText(int panel, int control) {
    const auto history = Inspect_TextHistory(panel, control);
    return history.empty() ? std::string() : history.back();
}

} // namespace

std::string SerialTest::mainStatus() {
    return lastText(panelHandles().pHandle, MAIN_STATUS);
}

std::string SerialTest::connectionStatus() {
    return lastText(panelHandles().pConn, CONN_STATUS);
}

void SerialTest::clearStatusHistories() {
    Inspect_ClearTextHistory(panelHandles().pHandle, MAIN_STATUS);
    Inspect_ClearTextHistory(panelHandles().pConn, CONN_STATUS);
}

std::vector<std::uint8_t> SerialTest::receivedFrameBytes() const {
    std::vector<std::uint8_t> bytes;
    for (const auto& frame : sim_->receivedFrames())
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytes;
}

bool SerialTest::watchLineUntil(unsigned short port, const std::function<bool()>& done,
                                double seconds) {
    return fromSession([&] {
        const double end = Timer() + seconds;
        // The condition is tested before the clock, so one that already holds returns without a
        // wait. Each wait gets only the time left, so several early wake-ups don't add up to more
        // than `seconds`.
        while (!done() && Timer() < end)
            waitForLine(port, kvor::FRAME_SIZE, end - Timer());
        // Asked once more, so that an answer arriving during the last wait still counts.
        return done();
    });
}

void SerialTest::watchLineFor(unsigned short port, double seconds) {
    watchLineUntil(
        port, [] { return false; }, seconds);
}

SerialTest::AnswerState SerialTest::answerState() {
    // The three values are copied out within one session call, so the test holds no reference to
    // the link.
    return fromSession([] {
        const SensorLink& line = sensorLink();
        return AnswerState{line.answerKind, line.frameUndrawn, FrameWordAt(line.answerFrame, 0)};
    });
}

void SerialTest::clearAnswerState() {
    // The answer frame's bytes stay, so firstWord can still show an earlier answer.
    onSession([] {
        sensorLink().answerKind = ANSWER_NONE;
        sensorLink().frameUndrawn = 0;
    });
}

void PeerTest::SetUp() {
    SerialTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it has to be checked
    // here before the peer is attached.
    if (HasFatalFailure())
        return;
    usePeerAsSensor(peer_, PEER_PORT);
}

void PeerTest::TearDown() {
    // GoogleTest also calls this after a fatal failure in SetUp, when the peer may never have been
    // attached.
    useSensorAgain(PEER_PORT);
    SerialTest::TearDown();
}

void PeerTest::answerSoon(const std::string& bytes, int afterMs) {
    // `bytes` is captured by copy because the caller's string may be gone when the timer fires;
    // the fixture must still exist then.
    QTimer::singleShot(afterMs, [this, bytes] { peer_.send(bytes); });
}

// High byte first: 0x1234 becomes 0x12, 0x34.
std::string answerFrame(unsigned short firstWord, unsigned short secondWord) {
    std::string frame(36, '\0');
    frame[0] = static_cast<char>(firstWord >> 8);
    frame[1] = static_cast<char>(firstWord & 0xFF);
    frame[2] = static_cast<char>(secondWord >> 8);
    frame[3] = static_cast<char>(secondWord & 0xFF);
    return frame;
}

std::string hexBytes(const std::vector<std::uint8_t>& bytes) {
    return hexBytes(std::string(bytes.begin(), bytes.end()));
}
