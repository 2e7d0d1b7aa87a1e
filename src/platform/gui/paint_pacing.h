// SPDX-License-Identifier: GPL-3.0-or-later
// Paces window repaints while a long operation processes events. Not for use outside
// src/platform.
#pragma once

namespace ui {

// On: each window repaints at most once per chart refresh; a repaint asked for sooner is held
// and done when the interval is up. Off: held repaints are done at once and none are held.
void pacePaints(bool on);
// Does the held repaints that are due now.
void releaseDuePaints();

} // namespace ui
