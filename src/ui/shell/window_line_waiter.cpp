// SPDX-License-Identifier: GPL-3.0-or-later
// The window's waits for the line: event processing on the GUI thread.
#include "ui/shell/window_line_waiter.h"

#include "device/device_session.h"
#include "platform/services/event_loop.h"

void WindowLineWaiter::waitForLine(unsigned short, int, double maxSeconds) {
    // A brief look is the one pass of event processing the window always made there: pending
    // events, or a few milliseconds for the next.
    if (maxSeconds == BRIEF_LOOK_SECONDS)
        ProcessSystemEvents();
    else
        ProcessSystemEventsFor(maxSeconds);
}

bool WindowLineWaiter::cancelled() {
    return UserInterfaceQuitPending() != 0;
}

void UseWindowWaits(DeviceSession& session) {
    static WindowLineWaiter waiter;
    session.waiter = &waiter;
}
