// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting loops for tests, built on ProcessSystemEvents the way the program's own loops are.
#pragma once

#include <functional>

// Calls ProcessSystemEvents until `done` returns true or `seconds` have passed; returns the
// last answer of `done`.
bool pumpEventsUntil(const std::function<bool()>& done, double seconds);
// Calls ProcessSystemEvents for `seconds`.
void pumpEventsFor(double seconds);
// How many ProcessSystemEvents calls made by the two functions above are running now, so that
// a callback can tell that it runs nested inside one.
int pumpDepth();
