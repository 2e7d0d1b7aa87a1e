// SPDX-License-Identifier: GPL-3.0-or-later
// The eight panels: loading and freeing them, the defaults of all program state, arranging the
// panels, and the close of the main panel.
#pragma once

#include "protocol/settings_connection.h"

// The handles of the eight panels, 0 while not loaded.
struct PanelHandles {
    int pHandle = 0, pPara0 = 0, pPara1 = 0, pPara2 = 0, pRec = 0, pCalib = 0, pTrigg = 0,
        pConn = 0;
};

// The project directory (twice, as two routines keep their own copy), the settings file and
// the program's name and version.
struct ProgramFiles {
    char proj_dir[260] = {};
    char dir_fname[260] = {};
    char appini_pathname[260] = {};
    char szSoftVersion[32] = {};
    char szSoftName[32] = {};
};

// The window's panel handles and program files.
PanelHandles& panelHandles();
ProgramFiles& programFiles();

// Loads the eight panels and makes them the device layer's listener; false when one cannot be
// loaded. DiscardProgramPanels frees them again.
bool LoadProgramPanels();
void DiscardProgramPanels();
// Shows the main panel and PARA0, with the connection panel in front when start-up offered it.
void ShowStartPanels();
void InitVars();
void InitGUI();
// The application settings file beside the program: APP_SETTINGS_FILE.
// How the settings file is read by InitVars and written when the main panel closes; the
// program installs both before InitVars. Without them nothing is read or written.
struct SettingsFile {
    void (*read)(unsigned short* words, const char* path) = nullptr;
    int (*write)(const unsigned short* words, const char* path) = nullptr;
};
void SetSettingsFile(SettingsFile file);

int CC_PANEL(int panel, int event, void* callbackData, int eventData1, int eventData2);
