// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of the device layer's events: what happens on the line, shown on the
// panels.
#pragma once

// Makes the panels the device layer's listener; called once the panels are loaded.
void InstallWindowEvents();
// Frees the windows the listener opened beside the panels; called before the panels go.
void RemoveWindowViews();

class DeviceEvents;
// The listener itself: what draws the device layer's events on the panels, for a relay that
// carries a session's events from the session's own thread (session_events_relay.h).
DeviceEvents& WindowDeviceEvents();
// What the listener keeps of a RUN frame that a newer one replaces on the display before it would
// be drawn: its place in the strip chart's history and the workbench's statistics.
void KeepWindowMeasurementFrame();

class Workbench;
// The listener's workbench: export, strip-chart times and statistics (for tests).
Workbench& WindowWorkbench();
