// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the defaults of all program state, the arrangement of the panels and the shutdown.
#include "ui/shell/app_shell.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "platform/files.h"
#include "platform/rs232.h"
#include "platform/timing.h"
#include "platform/ui.h"
#include "ui/acquisition/tolerance_window.h"
#include "ui/monitor/line_monitor_window.h"
#include "ui/parameters/parameter_file.h"
#include "ui/parameters/parameter_panels.h"
#include "ui/recorder/recorder_setup.h"
#include "ui/serial/port_finder.h"
#include "ui/shell/banner.h"
#include "ui/shell/help_texts.h"
#include "ui/shell/panel_ids.h"
#include "ui/shell/window_events.h"

int pHandle, pPara0, pPara1, pPara2, pRec, pCalib, pTrigg, pConn;
char proj_dir[260];
char dir_fname[260];
char appini_pathname[260];
char szSoftVersion[32];
char szSoftName[32];

namespace {

SettingsFile settingsFile;

constexpr const char* RECORDER_FILE = "RECORD.DAT";

void copyText(char* dest, std::size_t size, const char* text) {
    std::snprintf(dest, size, "%s", text);
}

struct ChildPanel {
    int* handle;
    int id;
    int top, left;
};

// Load order after the main panel, with the places InitGUI gives them.
const ChildPanel kChildren[] = {
    {&pPara0, PANEL_PARA0, 98, 8},  {&pPara1, PANEL_PARA1, 98, 8}, {&pPara2, PANEL_PARA2, 98, 8},
    {&pRec, PANEL_REC, 98, 8},      {&pCalib, PANEL_CALIB, 98, 8}, {&pTrigg, PANEL_TRIGG, 70, 590},
    {&pConn, PANEL_CONN, 278, 290},
};

} // namespace

bool LoadProgramPanels() {
    pHandle = LoadPanel(0, PANEL_RESOURCE, PANEL_MAIN);
    if (pHandle < 0)
        return false;
    // Escape ends a running mode from anywhere in the window, as a press on STOP does.
    SetCtrlAttribute(pHandle, MAIN_BTN_STOP, ATTR_SHORTCUT_KEY, VAL_ESC_VKEY);
    for (const ChildPanel& c : kChildren) {
        *c.handle = LoadPanel(pHandle, PANEL_RESOURCE, c.id);
        if (*c.handle < 0)
            return false;
    }
    // F12 opens the line monitor from anywhere in the window, the connection panel closed too.
    SetCtrlAttribute(pConn, CONN_BTN_LINE_MONITOR, ATTR_SHORTCUT_KEY, VAL_F12_VKEY);
    InstallWindowEvents();
    return true;
}

namespace {

void setParameterDefaults() {
    static const unsigned short kHeader[3] = {0x55, 1, 0};
    static const unsigned short kPara0[BLOCK_WORDS] = {1,   0, 0, 1, 1, 2, 1, 100,
                                                       100, 0, 1, 0, 0, 0, 0};
    static const unsigned short kChannel[BLOCK_WORDS] = {500, 1, 50, 512, 1, 2048, 0, 0,
                                                         0,   0, 0,  0,   0, 0,    0};
    std::memcpy(parameter, kHeader, sizeof kHeader);
    for (int k = 0; k < BLOCK_WORDS; ++k) {
        parameter[blockWord(0, k)] = kPara0[k];
        parameter[blockWord(1, k)] = kChannel[k];
        parameter[blockWord(2, k)] = kChannel[k];
    }
    for (CalibrationChannel* c : {&calibration.master, &calibration.slave}) {
        c->header[0] = 0x9E66;
        c->header[1] = 0;
        c->header[2] = 1;
        c->header[3] = 1024;
        c->range = 0;
        c->offset = 0;
    }
}

void setStateDefaults() {
    rs232port = rs232portOld = 1;
    rs232baudrate = rs232baudrateOld = 1;
    target = TARGET_RAM;
    ccdmaxpixel = 1024;
    ccdsubpixel = 2048;
    ccdvirtpixel = 4096;
    YAXISMAX = 2048;
    ADCMAX = 256;
    rx_flag = 0;
    graph_flag = 0;
    stop_flag = 1;
    SetStatus("InitVars");
    ShowStatus();
    copyText(szSoftVersion, sizeof szSoftVersion, "Version 3.11");
    copyText(szSoftName, sizeof szSoftName, "K-VOR-QX-DU-Zirir");
}

void resetBarGraphs() {
    for (int graph : {MAIN_GRAPH_BAR_A, MAIN_GRAPH_BAR_B}) {
        DeleteGraphPlot(pHandle, graph, -1, VAL_IMMEDIATE_DRAW);
        // The bar graphs span the CCD line from the start, not only from the first frame on.
        SetAxisScalingMode(pHandle, graph, VAL_XAXIS, VAL_MANUAL, 0.0, ccdvirtpixel);
        SetGraphCursor(pHandle, graph, 1, 0, 1.0);
        SetCursorAttribute(pHandle, graph, 2, ATTR_CURSOR_POINT_STYLE, VAL_NO_POINT);
    }
}

void fillArrays() {
    for (int i = 0; i < SCANS; ++i) {
        xArrayMVAL[i] = i;
        refTHD[i] = static_cast<unsigned short>(ccdmaxpixel / 2);
        trgBUFA[i] = 100;
        trgBUFB[i] = 100;
    }
    for (int i = 0; i < MAXPOINT; ++i) {
        thdArrayA[i] = parameter[PW_VIDEO_THD_A];
        thdArrayB[i] = parameter[PW_VIDEO_THD_B];
    }
}

} // namespace

void DiscardProgramPanels() {
    DiscardLineMonitor();
    for (int panel : {pPara0, pPara1, pPara2, pRec, pCalib, pTrigg, pConn, pHandle})
        DiscardPanel(panel);
}

void SetSettingsFile(SettingsFile file) {
    settingsFile = file;
}

void InitVars() {
    setParameterDefaults();
    setStateDefaults();
    ShowLogo(2);
    copyText(dir_fname, sizeof dir_fname, proj_dir);
    MakePathname(dir_fname, APP_SETTINGS_FILE, appini_pathname, sizeof appini_pathname);
    if (settingsFile.read)
        settingsFile.read(parameter, appini_pathname);
    MakePathname(proj_dir, RECORDER_FILE, rec_fname, sizeof rec_fname);
    ResetTextBox(pRec, REC_FILE_NAME, rec_fname);
    SetCtrlVal(pRec, REC_DATE, DateStr());
    GetPanelValues();
    resetBarGraphs();
    PlotTOLWindow(parameter[PW_EVAL_MODE], 0, 0);
    fillArrays();
}

void InitGUI() {
    for (const ChildPanel& c : kChildren)
        SetPanelPos(*c.handle, c.top, c.left);

    static const struct {
        const int* panel;
        int control;
        const char* text;
    } kHelpBoxes[] = {{&pHandle, MAIN_HELPTEXT1, "HELPTEXT1"},
                      {&pHandle, MAIN_HELPTEXT2, "HELPTEXT2"},
                      {&pConn, CONN_HELPTEXT3, "HELPTEXT3"}};
    for (const auto& box : kHelpBoxes) {
        if (*box.panel == pHandle) {
            SetCtrlAttribute(pHandle, box.control, ATTR_LEFT, 3);
            SetCtrlAttribute(pHandle, box.control, ATTR_TOP, 110);
        }
        SetCtrlAttribute(*box.panel, box.control, ATTR_VISIBLE, 0);
        SetCtrlAttribute(*box.panel, box.control, ATTR_TEXT_POINT_SIZE, HELP_TEXT_PIXEL_SIZE);
        ResetTextBox(*box.panel, box.control, box.text);
    }

    SetCtrlAttribute(pPara1, PARA_POWER, ATTR_DIMMED, parameter[PW_POWER_MODE_A] == 1);
    SetCtrlAttribute(pPara2, PARA_POWER, ATTR_DIMMED, parameter[PW_POWER_MODE_B] == 1);

    const unsigned short hw = parameter[PW_HARDWARE_MODE];
    const int tolerancesDimmed = !(hw == 0 || hw == 2);
    SetCtrlAttribute(pPara0, PARA0_TOL_UP, ATTR_DIMMED, tolerancesDimmed);
    SetCtrlAttribute(pPara0, PARA0_TOL_LO, ATTR_DIMMED, tolerancesDimmed);

    const int analogShown = parameter[PW_ANALOG_OUT_MODE] != 0;
    for (int control : {MAIN_NUM_ANA_MAX, MAIN_NUM_ANA_MIN, MAIN_BTN_RESET})
        SetCtrlAttribute(pHandle, control, ATTR_VISIBLE, analogShown);

    // The connection panel tells which device the COM number stands for before it is opened.
    ShowPortChoices();
}

int CC_PANEL(int, int event, void*, int, int) {
    if (event != EVENT_CLOSE)
        return 0;
    if (settingsFile.write)
        settingsFile.write(parameter, appini_pathname);
    stop_flag = 1;
    Delay(0.2);
    CloseCom(rs232port);
    QuitUserInterface(0);
    return 0;
}

void ShowStartPanels() {
    DisplayPanel(pHandle);
    DisplayPanel(pPara0);
    // A failed identification has offered the connection panel; PARA0 must not cover it.
    int connectionOffered = 0;
    GetPanelAttribute(pConn, ATTR_PANEL_VISIBLE, &connectionOffered);
    if (connectionOffered)
        DisplayPanel(pConn);
    SetActivePanel(pHandle);
    SetActiveCtrl(pHandle, MAIN_BTN_STOP);
}
