// SPDX-License-Identifier: GPL-3.0-or-later
// The timer that watches the line and the reconnect it starts.
#include "ui/serial/reconnect.h"

#include <string>

#include "device/link/com232.h"
#include "device/link/line_loss.h"
#include "device/link/line_watch.h"
#include "device/model/identification.h"
#include "device/status_line.h"
#include "platform/services/repeating_timer.h"
#include "ui/serial/stale_values.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/exchange_gate.h"
#include "ui/shell/window_session_thread.h"

namespace {

constexpr double LOOK_SECONDS = 1.0;

// SetStatus cuts the text to the status line's length.
void showStatus(const std::string& text) {
    SetStatus(text.c_str());
    ShowStatusBoth();
}

void lineLost() {
    ValuesStale();
    SetStatus(lineFailureText(""));
    ShowStatusBoth();
}

void deviceBack(const char* device) {
    SensorLink& line = sensorLink();

    showStatus(std::string("Device back - reconnecting ") + device + " ...");
    const int opened = OpenSensorPortOn(line.port, line.baudIndex, device);
    if (opened < 0) {
        // Not ready yet (a device node whose rights are still being set): the next look tries
        // again.
        SetStatus(PortOpenFailureText(line.port, opened));
        ShowStatusBoth();
        return;
    }
    if (InitRS232DataExchange(line.port) == 1) {
        InitGUI();
        showStatus(std::string("Reconnected - ") + sensorModel().szVersion);
    }
}

struct ReconnectWatch {
    LineWatch watch;
    RepeatingTimer timer;

    void look();
};

ReconnectWatch reconnect;

// The reconnect runs as a connection change through the exchange gate, so that a press that
// comes during its identification is refused as during Try-to-connect.
int reconnectNow(int, int, int, void*, int, int) {
    deviceBack(reconnect.watch.device());
    return 0;
}

void ReconnectWatch::look() {
    // Reopening runs an identification, which must not nest inside another exchange; a
    // running operation ends by itself once it sees the line lost.
    if (LineOperationRunning())
        return;
    switch (watch.look()) {
    case LineWatch::Change::Lost:
        lineLost();
        break;
    case LineWatch::Change::Back:
        GateControlEvent(LineOperation::Connection, reconnectNow, 0, 0, EVENT_COMMIT, nullptr, 0,
                         0);
        break;
    case LineWatch::Change::None:
        break;
    }
}

} // namespace

void StartReconnectWatch() {
    reconnect.watch = LineWatch{};
    ForgetStaleValues();
    // The timer ticks on the window's thread; the look belongs to the session's.
    reconnect.timer.start(LOOK_SECONDS, [] { RunOnSessionThread([] { reconnect.look(); }); });
}

void StopReconnectWatch() {
    reconnect.timer.stop();
}
