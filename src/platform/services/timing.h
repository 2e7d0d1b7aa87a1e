// SPDX-License-Identifier: GPL-3.0-or-later
// Time services: a monotonic clock in seconds and a plain wait.
#pragma once

// Seconds from an arbitrary origin, monotonic.
double Timer();
// Waits the given number of seconds without processing events.
void Delay(double seconds);
