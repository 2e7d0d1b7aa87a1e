// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the defaults of all program state, the arrangement of the panels and the shutdown.
#include "ui/shell/app_shell.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <mutex>

#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/identification.h"
#include "device/model/parameter_defaults.h"
#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "platform/gui/ui.h"
#include "platform/services/files.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"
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

namespace {

// Holds the read and write functions for the settings. Each is tested before use, so without them
// the program starts from the defaults and closes without saving.
SettingsFile settingsFile;

// InitVars joins this name to the project directory to form the recorder file's initial path.
constexpr const char* RECORDER_FILE = "RECORD.DAT";

// Cuts the text to fit and always terminates it for a nonzero size: "abcdef" into 4 bytes gives
// "abc". Passing the text through "%s" keeps a percent sign in it from being read as a format.
void copyText(char* dest, std::size_t size, const char* text) {
    std::snprintf(dest, size, "%s", text);
}

// The handle is a pointer into the shared panel handles, so one table serves both for storing a
// handle on loading and for finding the panel again when it is placed.
struct ChildPanel {
    int* handle;
    int id;
    int top, left;
};

// Load order after the main panel, with the places InitGUI gives them.
const ChildPanel kChildren[] = {
    {&panelHandles().pPara0, PANEL_PARA0, 98, 8},  {&panelHandles().pPara1, PANEL_PARA1, 98, 8},
    {&panelHandles().pPara2, PANEL_PARA2, 98, 8},  {&panelHandles().pRec, PANEL_REC, 98, 8},
    {&panelHandles().pCalib, PANEL_CALIB, 98, 8},  {&panelHandles().pTrigg, PANEL_TRIGG, 70, 590},
    {&panelHandles().pConn, PANEL_CONN, 278, 290},
};

} // namespace

// The main panel comes first because its handle is the parent of all the others. A negative handle
// from any load ends the start-up with false.
bool LoadProgramPanels() {
    PanelHandles& panels = panelHandles();

    panels.pHandle = LoadPanel(0, PANEL_RESOURCE, PANEL_MAIN);
    if (panels.pHandle < 0)
        return false;
    // Escape ends a running mode from anywhere in the window, as a press on STOP does.
    SetCtrlAttribute(panels.pHandle, MAIN_BTN_STOP, ATTR_SHORTCUT_KEY, VAL_ESC_VKEY);
    // Each handle is written through the table's pointer, which fills the shared PanelHandles that
    // the rest of the program reads.
    for (const ChildPanel& c : kChildren) {
        *c.handle = LoadPanel(panels.pHandle, PANEL_RESOURCE, c.id);
        if (*c.handle < 0)
            return false;
    }
    // F12 opens the line monitor from anywhere in the window, the connection panel closed too.
    SetCtrlAttribute(panelHandles().pConn, CONN_BTN_LINE_MONITOR, ATTR_SHORTCUT_KEY, VAL_F12_VKEY);
    // Reached only when every panel has loaded, so the event hooks never meet a missing handle
    // from this function.
    InstallWindowEvents();
    return true;
}

namespace {

// These values must be in place before resetBarGraphs and fillArrays run, as both take sizes from
// the model.
void setStateDefaults() {
    SensorModel& model = sensorModel();
    SensorLink& line = sensorLink();
    ProgramFiles& files = programFiles();

    // Current and previous settings start out equal, so going back to the previous ones is defined
    // even before any connection change.
    line.port = line.portBefore = 1;
    line.baudIndex = line.baudIndexBefore = 1;
    parameterTarget().target = TARGET_RAM;
    // Starting sizes of the line: half of ccdmaxpixel gives the initial reference threshold, and
    // ccdvirtpixel the width of the bar graphs.
    model.ccdmaxpixel = 1024;
    model.ccdsubpixel = 2048;
    model.ccdvirtpixel = 4096;
    model.YAXISMAX = 2048;
    model.ADCMAX = 256;
    line.answerKind = ANSWER_NONE;
    line.frameUndrawn = 0;
    acquisition().runState = RUN_STOPPED;
    SetStatus("InitVars");
    ShowStatus();
    copyText(files.szSoftVersion, sizeof files.szSoftVersion, "Version 3.11");
    copyText(files.szSoftName, sizeof files.szSoftName, "K-VOR-QX-DU-Zirir");
}

// Plot handle -1 removes every plot of the graph. With the default ccdvirtpixel the x axis then
// runs from 0 to 4096.
void resetBarGraphs() {
    PanelHandles& panels = panelHandles();

    for (int graph : {MAIN_GRAPH_BAR_A, MAIN_GRAPH_BAR_B}) {
        DeleteGraphPlot(panels.pHandle, graph, -1, VAL_IMMEDIATE_DRAW);
        // The bar graphs span the CCD line from the start, not only from the first frame on.
        SetAxisScalingMode(panels.pHandle, graph, VAL_XAXIS, VAL_MANUAL, 0.0,
                           sensorModel().ccdvirtpixel);
        SetGraphCursor(panels.pHandle, graph, 1, 0, 1.0);
        SetCursorAttribute(panels.pHandle, graph, 2, ATTR_CURSOR_POINT_STYLE, VAL_NO_POINT);
    }
}

// Gives the buffers and curves defined contents before a first frame. It needs the thresholds in
// the model, so InitVars calls it after the settings have been read.
void fillArrays() {
    SensorModel& model = sensorModel();
    Acquisition& buffers = acquisition();
    DisplayCurves& curves = displayCurves();
    // Held to the end of the function, so whoever takes the same lock sees either the old curves
    // or the completely filled ones.
    const std::lock_guard<std::recursive_mutex> held(displayCurvesLock());

    for (int i = 0; i < SCANS; ++i) {
        buffers.xArrayMVAL[i] = i;
        // Half the pixel count, 512 with the default of 1024.
        curves.refTHD[i] = static_cast<unsigned short>(model.ccdmaxpixel / 2);
        buffers.trgBUFA[i] = 100;
        buffers.trgBUFB[i] = 100;
    }
    for (int i = 0; i < MAXPOINT; ++i) {
        // One threshold for every point, which makes each curve a flat line at the parameter's
        // value.
        curves.thdArrayA[i] = model.parameter[PW_VIDEO_THD_A];
        curves.thdArrayB[i] = model.parameter[PW_VIDEO_THD_B];
    }
}

} // namespace

// The views and the line monitor go before the panels, and the child panels before the main panel
// that is their parent.
void DiscardProgramPanels() {
    PanelHandles& panels = panelHandles();

    RemoveWindowViews();
    DiscardLineMonitor();
    for (int panel : {panels.pPara0, panels.pPara1, panels.pPara2, panels.pRec, panels.pCalib,
                      panels.pTrigg, panels.pConn, panels.pHandle})
        DiscardPanel(panel);
}

// Has to be called before InitVars for the stored settings to be read at start-up; the write
// function is used when the window closes.
void SetSettingsFile(SettingsFile file) {
    settingsFile = file;
}

// The order counts: defaults first, then the settings file over them, then the graphs and arrays
// that are built from the result. The panels must be loaded and proj_dir set beforehand.
void InitVars() {
    ProgramFiles& files = programFiles();

    setParameterDefaults();
    setStateDefaults();
    ShowLogo(2);
    // The working directory starts as the project directory, so the settings path built next lies
    // there.
    copyText(files.dir_fname, sizeof files.dir_fname, files.proj_dir);
    MakePathname(files.dir_fname, APP_SETTINGS_FILE, files.appini_pathname,
                 sizeof files.appini_pathname);
    // Runs after the defaults, so that values read from the file replace them and not the other
    // way round.
    if (settingsFile.read)
        settingsFile.read(sensorModel().parameter, files.appini_pathname);
    MakePathname(files.proj_dir, RECORDER_FILE, recorderFile().rec_fname,
                 sizeof recorderFile().rec_fname);
    ResetTextBox(panelHandles().pRec, REC_FILE_NAME, recorderFile().rec_fname);
    SetCtrlVal(panelHandles().pRec, REC_DATE, DateStr());
    GetPanelValues();
    resetBarGraphs();
    PlotTOLWindow(sensorModel().parameter[PW_EVAL_MODE], 0, 0);
    fillArrays();
}

// Runs again after each successful connection, so it only sets positions, visibility and dimming
// from the current model and can be repeated.
void InitGUI() {
    SensorModel& model = sensorModel();
    PanelHandles& panels = panelHandles();

    for (const ChildPanel& c : kChildren)
        SetPanelPos(*c.handle, c.top, c.left);

    // The table is static and built once, so it keeps pointers to the handles rather than their
    // values; panels loaded anew are still found.
    static const struct {
        const int* panel;
        int control;
        const char* text;
    } kHelpBoxes[] = {{&panels.pHandle, MAIN_HELPTEXT1, "HELPTEXT1"},
                      {&panels.pHandle, MAIN_HELPTEXT2, "HELPTEXT2"},
                      {&panels.pConn, CONN_HELPTEXT3, "HELPTEXT3"}};
    for (const auto& box : kHelpBoxes) {
        // Only the two boxes on the main panel are moved; the connection panel's box keeps its own
        // place.
        if (*box.panel == panels.pHandle) {
            SetCtrlAttribute(panels.pHandle, box.control, ATTR_LEFT, 3);
            SetCtrlAttribute(panels.pHandle, box.control, ATTR_TOP, 110);
        }
        SetCtrlAttribute(*box.panel, box.control, ATTR_VISIBLE, 0);
        SetCtrlAttribute(*box.panel, box.control, ATTR_TEXT_POINT_SIZE, HELP_TEXT_PIXEL_SIZE);
        ResetTextBox(*box.panel, box.control, box.text);
    }

    // A power mode of 1 dims that channel's power control; with any other value it can be used.
    SetCtrlAttribute(panels.pPara1, PARA_POWER, ATTR_DIMMED, model.parameter[PW_POWER_MODE_A] == 1);
    SetCtrlAttribute(panels.pPara2, PARA_POWER, ATTR_DIMMED, model.parameter[PW_POWER_MODE_B] == 1);

    const unsigned short hw = model.parameter[PW_HARDWARE_MODE];
    // Hardware modes 0 and 2 leave the tolerance fields usable; mode 1, for example, gives 1 here
    // and dims both.
    const int tolerancesDimmed = !(hw == 0 || hw == 2);
    SetCtrlAttribute(panels.pPara0, PARA0_TOL_UP, ATTR_DIMMED, tolerancesDimmed);
    SetCtrlAttribute(panels.pPara0, PARA0_TOL_LO, ATTR_DIMMED, tolerancesDimmed);

    // The analog limits and their reset button are shown for any output mode other than 0.
    const int analogShown = model.parameter[PW_ANALOG_OUT_MODE] != 0;
    for (int control : {MAIN_NUM_ANA_MAX, MAIN_NUM_ANA_MIN, MAIN_BTN_RESET})
        SetCtrlAttribute(panels.pHandle, control, ATTR_VISIBLE, analogShown);

    // The connection panel tells which device the COM number stands for before it is opened.
    ShowPortChoices();
}

// Closing the window saves the parameters first, then stops the acquisition, closes the port and
// ends the event loop.
int CC_PANEL(int, int event, void*, int, int) {
    if (event != EVENT_CLOSE)
        return 0;
    if (settingsFile.write)
        settingsFile.write(sensorModel().parameter, programFiles().appini_pathname);
    // The pause between the stop and the closing gives a loop that is still running time to see
    // the flag before its port is closed.
    acquisition().runState = RUN_STOPPED;
    Delay(0.2);
    CloseCom(sensorLink().port);
    QuitUserInterface(0);
    return 0;
}

void ShowStartPanels() {
    PanelHandles& panels = panelHandles();

    DisplayPanel(panels.pHandle);
    DisplayPanel(panels.pPara0);
    // A failed identification has offered the connection panel; PARA0 must not cover it.
    int connectionOffered = 0;
    // Displaying the panel again puts it in front of PARA0, which has just been shown.
    GetPanelAttribute(panels.pConn, ATTR_PANEL_VISIBLE, &connectionOffered);
    if (connectionOffered)
        DisplayPanel(panels.pConn);
    // Keyboard input starts at STOP on the main panel, whichever panel was displayed last.
    SetActivePanel(panels.pHandle);
    SetActiveCtrl(panels.pHandle, MAIN_BTN_STOP);
}
