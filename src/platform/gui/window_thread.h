// SPDX-License-Identifier: GPL-3.0-or-later
// The window's widgets belong to the application thread. A sensor session's own thread may call
// the panel services too: each call made there runs on the application thread, in the order the
// calls were made, while the calling thread waits for its result. Not for use outside
// src/platform.
#pragma once

#include <functional>

namespace platform {

// True on the application thread (and while no application object exists).
bool onWindowThread();

// Runs `call` on the application thread from its event processing and returns its result. When
// the application's event loop has ended (or the application object goes away) before the call
// ran, it is dropped and UIE_NO_WINDOW returned, so that a thread winding down never waits for
// a window that is gone.
int callOnWindowThread(const std::function<int()>& call);

// Queues `call` for the application thread and returns at once (PostToWindowThread).
void postToWindowThread(std::function<void()> call);

// From now on calls from other threads are dropped: the window's event loop has ended.
void endWindowThreadCalls();
// Calls from other threads are taken again: a new start of the window's services.
void beginWindowThreadCalls();

} // namespace platform
