// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry and exit: loading the eight panels, the defaults of all program state,
// arranging the panels, the event loop and the shutdown when the main panel is closed.
#pragma once

// Panel handles.
extern int pHandle, pPara0, pPara1, pPara2, pRec, pCalib, pTrigg, pConn;

// The project directory (twice, as two routines keep their own copy) and the settings file.
extern char proj_dir[260];
extern char dir_fname[260];
extern char appini_pathname[260];

extern char szSoftVersion[32];
extern char szSoftName[32];

// 0 after a normal end, -1 when the user-interface services or a panel cannot be loaded.
int WinMain(void* instance, void* previousInstance, char* commandLine, int showMode);
// WinMain's steps before and after the event loop, for callers that run their own loop.
int StartProgram();
void EndProgram();
void InitVars();
void InitGUI();
int CC_PANEL(int panel, int event, void* callbackData, int eventData1, int eventData2);
