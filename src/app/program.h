// SPDX-License-Identifier: GPL-3.0-or-later
// The window program's entry, start-up and shutdown.
#pragma once

#include "app/command_line.h"

// All of them work on the sensor session in use (the window's main puts its one in use).
// 0 after a normal end, -1 when the user-interface services or a panel cannot be loaded.
int WinMain(void* instance, void* previousInstance, char* commandLine, int showMode);
// The same with the command line's options for this run.
int WinMain(const WindowOptions& options);
class WindowSessionThread;
// The same with the session on a thread of its own (`session`), while the window's thread keeps
// a session of its own that shows what that one reports.
int WinMain(const WindowOptions& options, WindowSessionThread& session);
// WinMain's steps before and after the event loop, for callers that run their own loop.
int StartProgram();
int StartProgram(const WindowOptions& options);
void EndProgram();
// The steps with the session on its own thread; the identification is still running when
// StartProgram returns.
int StartProgram(const WindowOptions& options, WindowSessionThread& session);
void EndProgram(WindowSessionThread& session);
