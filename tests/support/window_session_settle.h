// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting, in a test, for the window's session thread to finish what it was handed.
#pragma once

class WindowSessionThread;

// Takes the window's events until `session` has nothing queued or running and the window's
// thread drew everything the session reported before that; at most `maxSeconds`.
void SettleWindowSession(WindowSessionThread& session, double maxSeconds = 30);
// Takes the window's events until the session has taken what was handed to it so far (a job
// running a long operation takes it in its next wait) and the window drew what the session
// reported until then; for a press made while such an operation runs.
void SettleHandedOver(WindowSessionThread& session, double maxSeconds = 30);
