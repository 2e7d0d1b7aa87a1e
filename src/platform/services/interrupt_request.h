// SPDX-License-Identifier: GPL-3.0-or-later
// The user's interrupt (Ctrl-C in a terminal, SIGINT from a script) turned into a call on the
// event-processing thread, where a long operation can end cleanly instead of being killed.
#pragma once

// From now on the first interrupt calls `onInterrupt` from inside event processing (within a
// few milliseconds); a second one ends the process as the system's default does. A null
// callback restores the default at once and keeps what InterruptRequested says.
void InstallInterruptHandler(void (*onInterrupt)());
// 1 once an interrupt arrived since a handler was last installed.
int InterruptRequested();
