// SPDX-License-Identifier: GPL-3.0-or-later
// The system's request to end the program (SIGTERM at logout or shutdown, SIGHUP when the
// terminal it was started from closes) turned into a call on the event-processing thread, so
// that the program can end as its user would end it instead of being killed.
#pragma once

// From now on the first such request calls `onRequest` from inside event processing; a second
// one ends the process as the system's default does, in case the first could not. A null
// callback restores the defaults. Where the system has no such signals this does nothing.
void InstallTerminationHandler(void (*onRequest)());
