// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt application object the device layer's waits need: the program's own, or one the
// library creates when the program has none.
#pragma once

// Creates a QCoreApplication when none exists. It lives until the process ends: Qt allows one
// per process, and a program may open sensors again after closing them all.
void EnsureCoreApplication();
