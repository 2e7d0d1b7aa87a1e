// SPDX-License-Identifier: GPL-3.0-or-later
// The queue and the refusals of presses that arrive while the line is busy.
#include "ui/shell/exchange_gate.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "device/status_line.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

struct QueuedPress {
    LineOperation operation;
    CtrlCallbackPtr callback;
    int panel, control;
    void* callbackData;
};

// The gated operations running, outermost first.
std::vector<LineOperation> running;
std::deque<QueuedPress> queued;

bool holds(LineOperation operation) {
    return std::find(running.begin(), running.end(), operation) != running.end();
}

bool isMode(LineOperation operation) {
    return operation == LineOperation::Run || operation == LineOperation::Video ||
           operation == LineOperation::Data;
}

// Connection changes and the operations that own the line for their whole length run only
// when nothing else does.
bool needsFreeLine(LineOperation operation) {
    return operation == LineOperation::Recording || operation == LineOperation::XFlash ||
           operation == LineOperation::Connection;
}

const char* modeName(LineOperation operation) {
    switch (operation) {
    case LineOperation::Run:
        return "RUN already running!";
    case LineOperation::Video:
        return "VIDEO already running!";
    default:
        return "DATA already running!";
    }
}

// Null when the press may wait for its turn, else why it is refused.
const char* refusal(LineOperation operation) {
    if (holds(LineOperation::XFlash))
        return "X-FLASH programming running - please wait!";
    if (holds(LineOperation::Connection))
        return "Connecting RS-232 - please wait!";
    if (holds(LineOperation::Recording) && operation != LineOperation::Connection)
        return "Data-Recorder running - stop it first!";
    if (isMode(operation) && holds(operation))
        return modeName(operation);
    return nullptr;
}

// The connection buttons end a running loop on mouse-down; nothing else does its mouse-down
// work (RUN's dummy frame) while the line is busy.
bool mouseDownPasses(LineOperation operation) {
    return operation == LineOperation::Connection && !holds(LineOperation::XFlash) &&
           !holds(LineOperation::Connection);
}

// A refused switch goes back to where it was, so it never shows a state nobody set.
void undoSwitch(int panel, int control) {
    if (panel != panelHandles().pHandle || control != MAIN_BINSW_PIXEL)
        return;
    int on = 0;
    GetCtrlVal(panel, control, &on);
    SetCtrlVal(panel, control, on ? 0 : 1);
}

void refuse(const char* why, int panel, int control) {
    SetStatus(why);
    ShowStatus();
    undoSwitch(panel, control);
}

int runGated(const QueuedPress& press) {
    running.push_back(press.operation);
    const int result =
        press.callback(press.panel, press.control, EVENT_COMMIT, press.callbackData, 0, 0);
    running.pop_back();
    return result;
}

} // namespace

int GateControlEvent(LineOperation operation, CtrlCallbackPtr callback, int panel, int control,
                     int event, void* callbackData, int eventData1, int eventData2) {
    const bool mouseDown = event == EVENT_LEFT_CLICK;
    if ((event != EVENT_COMMIT && !mouseDown) || (mouseDown && running.empty()))
        return callback(panel, control, event, callbackData, eventData1, eventData2);
    if (mouseDown) {
        return mouseDownPasses(operation)
                   ? callback(panel, control, event, callbackData, eventData1, eventData2)
                   : 0;
    }
    const QueuedPress press{operation, callback, panel, control, callbackData};
    if (running.empty()) {
        const int result = runGated(press);
        RunQueuedExchanges();
        return result;
    }
    if (const char* why = refusal(operation)) {
        refuse(why, panel, control);
        return 0;
    }
    queued.push_back(press);
    return 0;
}

bool LineOperationRunning() {
    return !running.empty();
}

void RunQueuedExchanges() {
    for (;;) {
        // Presses that need the free line wait until the outermost operation has ended.
        const bool lineFree = running.empty();
        const auto next = std::find_if(queued.begin(), queued.end(), [lineFree](const auto& p) {
            return lineFree || !needsFreeLine(p.operation);
        });
        if (next == queued.end())
            return;
        const QueuedPress press = *next;
        queued.erase(next);
        if (const char* why = refusal(press.operation))
            refuse(why, press.panel, press.control);
        else
            runGated(press);
    }
}
