// SPDX-License-Identifier: GPL-3.0-or-later
// Every test on a sensor session of its own: nothing a case leaves in the model, the link or
// the answer matching reaches the next one.
#pragma once

// Installs a GoogleTest listener that creates a fresh session before each test (before its
// fixture is set up) and puts it in use, and destroys it after the fixture is torn down, which
// closes any port the test left open on it. Call once, after InitGoogleTest. `prepare`, when
// given, is applied to each session before it is put in use (the window's programs make it wait
// as the window does).
class DeviceSession;
void GiveEachTestAFreshSession(void (*prepare)(DeviceSession&) = nullptr);
