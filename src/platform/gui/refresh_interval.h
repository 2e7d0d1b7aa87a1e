// SPDX-License-Identifier: GPL-3.0-or-later
// How often charts bring their drawing up to date while data comes faster than a screen can
// show it.
#pragma once

namespace ui {

// 30 updates a second: smooth to the eye, and a fraction of the several hundred frames a
// second that RUN delivers at 115200 baud.
inline constexpr int CHART_REFRESH_MS = 33;

} // namespace ui
