// SPDX-License-Identifier: GPL-3.0-or-later
// Writing and reading the application settings file.
#include "app/app_settings.h"

#include "device/files/ini_text_items.h"
#include "device/link/com232.h"
#include "device/model/identification.h"
#include "platform/gui/ui.h"
#include "platform/services/files.h"
#include "platform/services/ini.h"
#include "protocol/settings_connection.h"
#include "ui/parameters/parameter_file.h"
#include "ui/parameters/parameter_panels.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

// The port and baud rate given on the command line, and those the file gave before them.
ConnectionOverride connectionOverride;

constexpr const char* CONNECTION = "CONNECTION";
constexpr const char* APPLICATION = "APPLICATION";
constexpr const char* HARDWAREINFO = "HARDWAREINFO";

int controlValue(int panel, int control) {
    unsigned short value = 0;
    GetCtrlVal(panel, control, &value);
    return value;
}

int panelAttribute(PanelAttribute attribute) {
    int value = 0;
    GetPanelAttribute(panelHandles().pHandle, attribute, &value);
    return value;
}

// A value given on the command line is for that run only: while the panel still shows it, the
// file keeps the value it had.
int savedValue(int shown, int given, int fromFile) {
    return given >= 0 && shown == given ? fromFile : shown;
}

void putApplicationItems(IniText ini) {
    const ConnectionOverride& o = connectionOverride;
    Ini_PutInt(
        ini, CONNECTION, "COM Port",
        savedValue(controlValue(panelHandles().pConn, CONN_NUM_COMPORT), o.port, o.filePort));
    Ini_PutInt(ini, CONNECTION, "BAUDRATE",
               savedValue(controlValue(panelHandles().pConn, CONN_RING_BAUDRATE), o.baudIndex,
                          o.fileBaudIndex));
    Ini_PutInt(ini, APPLICATION, "Panel max", panelAttribute(ATTR_WINDOW_ZOOM) == VAL_MAXIMIZE);
    Ini_PutInt(ini, APPLICATION, "Panel pos. x", panelAttribute(ATTR_PANEL_LEFT));
    Ini_PutInt(ini, APPLICATION, "Panel pos. y", panelAttribute(ATTR_PANEL_TOP));
    Ini_PutInt(ini, APPLICATION, "Panel width", panelAttribute(ATTR_WINDOW_WIDTH));
    Ini_PutInt(ini, APPLICATION, "Panel height", panelAttribute(ATTR_WINDOW_HEIGHT));
    Ini_PutInt(ini, HARDWAREINFO, "Hardware-Type", sensorModel().hwtype);
}

// The main window goes back where it was, as large as it was (kept on the screen).
void readWindowPlacement(IniText ini) {
    int left = 0, top = 0, width = 0, height = 0, maximised = 0;
    if (Ini_GetInt(ini, APPLICATION, "Panel pos. x", &left) <= 0 ||
        Ini_GetInt(ini, APPLICATION, "Panel pos. y", &top) <= 0)
        return;
    if (Ini_GetInt(ini, APPLICATION, "Panel width", &width) <= 0 || width <= 0)
        width = panelAttribute(ATTR_WINDOW_WIDTH);
    if (Ini_GetInt(ini, APPLICATION, "Panel height", &height) <= 0 || height <= 0)
        height = panelAttribute(ATTR_WINDOW_HEIGHT);
    Ini_GetInt(ini, APPLICATION, "Panel max", &maximised);
    SetPanelWindowPlacement(panelHandles().pHandle, left, top, width, height, maximised == 1);
}

// A connection item is taken only when it holds a value the program can use.
void readConnectionItems(IniText ini) {
    IniTextItems items(ini);
    const SettingsConnection found = GetConnectionItems(items);
    if (found.hasPort) {
        sensorLink().port = found.port;
        SetCtrlVal(panelHandles().pConn, CONN_NUM_COMPORT, static_cast<int>(found.port));
    }
    if (found.hasBaudIndex) {
        sensorLink().baudIndex = found.baudIndex;
        SetCtrlVal(panelHandles().pConn, CONN_RING_BAUDRATE, static_cast<int>(found.baudIndex));
    }
}

} // namespace

int WriteAppVarToIniFile(const unsigned short* words, const char* path) {
    IniText ini = Ini_New(0);
    putApplicationItems(ini);
    IniTextItems items(ini);
    PutParameterItems(items, words);
    const int saved = Ini_WriteToFile(ini, path) == 0;
    if (saved)
        SetFileAttrs(path, -1, -1, 1, -1);
    Ini_Dispose(ini);
    return saved;
}

void ReadAppVarFromIniFile(unsigned short* words, const char* path) {
    if (GetFileInfo(path, nullptr) < 0)
        SetCtrlVal(panelHandles().pConn, CONN_NUM_COMPORT, 1);
    IniText ini = Ini_New(0);
    if (Ini_ReadFromFile(ini, path) < 0) {
        SetCtrlVal(panelHandles().pConn, CONN_NUM_COMPORT, 1);
        Ini_Dispose(ini);
        return;
    }
    readConnectionItems(ini);
    readWindowPlacement(ini);
    IniTextItems items(ini);
    GetParameterItems(items, words);
    Ini_Dispose(ini);
    SetPanelValues();
}

void SetConnectionOverride(const ConnectionOverride& given) {
    connectionOverride = given;
}
