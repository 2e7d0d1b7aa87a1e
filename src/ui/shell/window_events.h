// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of the device layer's events: what happens on the line, shown on the
// panels.
#pragma once

// Makes the panels the device layer's listener; called once the panels are loaded.
void InstallWindowEvents();
