// SPDX-License-Identifier: GPL-3.0-or-later
// The user's interrupt (Ctrl-C in a terminal, SIGINT from a script) turned into a call on the
// event-processing thread, where a long operation can end cleanly instead of being killed.
#pragma once

// From now on the first interrupt calls `onInterrupt` from inside the calling thread's event
// processing (within a few milliseconds); a second one ends the process as the system's default
// does. Each thread that processes events (a port's own thread in kvor-ctl) installs its own
// handler, and one interrupt reaches every installed one, each on its thread. A null callback
// removes the calling thread's handler; the system's default comes back with the last one
// removed, and InterruptRequested keeps what it says.
void InstallInterruptHandler(void (*onInterrupt)());
// For a thread that waits without processing events (ComWaitForInput): calls this thread's
// handler now when an interrupt arrived that it was not told of yet; 1 when it did. The waits
// call it between slices of some tens of milliseconds.
int ServeInterruptRequest();
// 1 once an interrupt arrived since a handler was installed while none was.
int InterruptRequested();
