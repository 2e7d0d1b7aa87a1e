// SPDX-License-Identifier: GPL-3.0-or-later
// What the window toolkit adds to the event loop: its repaint pacing, and a fresh start of the
// run-time. Not for use outside src/platform.
#pragma once

namespace platform {

// Told true whenever a long operation processes events, false when the event loop waits idle
// at the top level. The window toolkit installs its repaint pacing here when it starts
// (InitCVIRTEEx); a program without windows (kvor-ctl) has none, and its events are processed
// alone.
using EventProcessingHook = void (*)(bool longOperation);
void setEventProcessingHook(EventProcessingHook hook);

// Drops a quit that no event loop has taken yet; called when the run-time starts again.
void forgetPendingQuit();

} // namespace platform
