// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps exchanges with the controller from nesting inside each other. The long operations run
// inside the callback that started them and process events, so a press on another control
// arrives while the line is busy. Such a press does not start its exchange there:
// - during RUN, VIDEO, DATA or a command, a command or mode waits in a queue and runs where
//   the running mode is between two of its own exchanges, or once the line is free;
// - during X-FLASH programming, a recording or a connection change nothing else starts: the
//   press is refused with a status text (the connection buttons, which end a recording on
//   mouse-down, run once it has ended).
// Every control that starts an exchange is bound through GatedCallback; STOP and the close
// event are never held back.
#pragma once

#include "platform/gui/ui.h"

enum class LineOperation { Command, Run, Video, Data, Recording, XFlash, Connection };

// The control event of a gated control: run, queued or refused as above.
int GateControlEvent(LineOperation operation, CtrlCallbackPtr callback, int panel, int control,
                     int event, void* callbackData, int eventData1, int eventData2);

template <LineOperation operation, CtrlCallbackPtr callback>
int GatedCallback(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2) {
    return GateControlEvent(operation, callback, panel, control, event, callbackData, eventData1,
                            eventData2);
}

// Runs the queued commands and modes; called when a running mode reports that it is between
// two of its exchanges.
void RunQueuedExchanges();

// True while a gated operation runs (its callback has not returned yet).
bool LineOperationRunning();
