// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement values on the main panel shown as stale while the sensor is gone: greyed,
// so that a value left green from the last frame cannot pass for a live one.
#pragma once

// Greys the values RUN shows; their colours are kept for ValuesCurrent.
void ValuesStale();
// Gives the values their colours back (a new RUN shows live values again).
void ValuesCurrent();
bool ValuesAreStale();
// Forgets the kept colours without touching the panels (they were loaded anew).
void ForgetStaleValues();
