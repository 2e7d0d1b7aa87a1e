// SPDX-License-Identifier: GPL-3.0-or-later
// Reconnecting a lost device. Once a second the program looks whether a line failure closed
// the port; then it greys the values on screen, and when the same device is back (its path
// exists again, its server accepts a connection) it reopens it and identifies the controller
// again, as Try-to-connect does, saying so in the status line. A mode that was running is
// not started again.
#pragma once

void StartReconnectWatch();
void StopReconnectWatch();
