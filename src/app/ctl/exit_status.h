// SPDX-License-Identifier: GPL-3.0-or-later
// The exit statuses of kvor-ctl: 0 only when the whole command succeeded, one status per kind
// of failure so that a script can tell them apart.
#pragma once

enum ExitStatus {
    EXIT_DONE = 0,
    EXIT_USAGE = 2,         // bad command line
    EXIT_NO_ANSWER = 3,     // no answer in time (an X-FLASH page too), or the line went away
    EXIT_BAD_ANSWER = 4,    // a wrong or broken answer, a controller of another model
    EXIT_FILE = 5,          // a file that cannot be read or written
    EXIT_PORT = 6,          // the port cannot be opened
    EXIT_INTERRUPTED = 130, // ended by the user's interrupt before the command was complete
};
