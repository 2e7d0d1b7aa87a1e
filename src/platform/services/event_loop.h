// SPDX-License-Identifier: GPL-3.0-or-later
// The event loop and event processing: what the long operations call to keep the window (and
// the serial notifications) alive. Usable without any panel service.
//
// ProcessSystemEvents and ProcessSystemEventsFor work on the calling thread's events: on the
// application thread, or on a QThread of its own (each has its own event dispatcher and gets
// its own wake and time-out timers). RunUserInterface and the quit belong to the application
// thread.
#pragma once

int RunUserInterface();
int QuitUserInterface(int returnCode);
// 1 from QuitUserInterface until the loop has ended: the window is closing, so long operations
// running inside a callback end at once instead of finishing their work first.
int UserInterfaceQuitPending();
// Dispatches pending events (serial notifications included) and waits in the dispatcher for at
// most a few milliseconds when none is pending; never spins a core.
int ProcessSystemEvents();
// Like ProcessSystemEvents, but when no event is pending it sleeps until the next event or
// until `maxSeconds` have passed, with no polling wake-up in between: for waits whose end
// comes with an event (an answer, a button, the line failing) or with their time-out. 0 or
// less only dispatches what is pending.
int ProcessSystemEventsFor(double maxSeconds);
