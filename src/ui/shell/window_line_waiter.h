// SPDX-License-Identifier: GPL-3.0-or-later
// The window's interim way of waiting for the line while its session still shares the GUI
// thread: a wait of the device layer processes the window's events, as it always did, so that
// the window paints and its buttons (STOP among them) still run inside RUN's loop. Closing the
// window cancels the waits. Goes once the window's session has a thread of its own.
#pragma once

#include "device/link/line_waiter.h"

class DeviceSession;

class WindowLineWaiter final : public LineWaiter {
  public:
    // Processes events until the next one or `maxSeconds` (ProcessSystemEventsFor): the port's
    // receive callback runs from there, and so do the window's callbacks.
    void waitForLine(unsigned short port, int count, double maxSeconds) override;
    // The window is closing (UserInterfaceQuitPending).
    bool cancelled() override;
};

// Makes `session` wait as the window does, through a waiter that lives as long as the process.
void UseWindowWaits(DeviceSession& session);
