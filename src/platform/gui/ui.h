// SPDX-License-Identifier: GPL-3.0-or-later
// User-interface services: panels and controls addressed by integer handles, graphs, strip
// charts, popups and event processing. Qt lives behind this interface; the rest of the program
// sees only these functions.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/services/event_loop.h"
#include "platform/services/files.h"

// Callback signatures: a control callback receives panel, control and event; a panel callback
// panel and event. Both return 0 unless the caller's contract says otherwise.
using CtrlCallbackPtr = int (*)(int panel, int control, int event, void* callbackData,
                                int eventData1, int eventData2);
using PanelCallbackPtr = int (*)(int panel, int event, void* callbackData, int eventData1,
                                 int eventData2);

enum UiEvent {
    EVENT_NONE = 0,
    EVENT_COMMIT = 1,
    EVENT_VAL_CHANGED = 2,
    EVENT_LEFT_CLICK = 3,
    EVENT_LEFT_DOUBLE_CLICK = 4,
    EVENT_RIGHT_CLICK = 5,
    EVENT_RIGHT_DOUBLE_CLICK = 6,
    EVENT_KEYPRESS = 7,
    EVENT_CLOSE = 8,
};

// Negative results of the user-interface functions.
enum UiError {
    UI_OK = 0,
    UIE_BAD_PANEL = -1,
    UIE_BAD_CONTROL = -2,
    UIE_BAD_ATTRIBUTE = -3,
    UIE_NO_RESOURCE = -4,
    UIE_NO_PANEL_IN_RESOURCE = -5,
    UIE_UNBOUND_CALLBACK = -6,
    UIE_BAD_ARGUMENT = -7,
    UIE_NO_WINDOW = -8, // called from another thread after the window's event loop ended
};

enum CtrlAttribute {
    ATTR_DIMMED,
    ATTR_VISIBLE,
    ATTR_LEFT,
    ATTR_TOP,
    ATTR_WIDTH,
    ATTR_HEIGHT,
    ATTR_TEXT_COLOR,   // 0xRRGGBB
    ATTR_TEXT_BGCOLOR, // 0xRRGGBB
    ATTR_TEXT_BOLD,
    ATTR_TEXT_POINT_SIZE,
    ATTR_TEXT_FONT,   // text: a font family, or VAL_APP_META_FONT
    ATTR_FRAME_COLOR, // decoration colour
    ATTR_LABEL_TEXT,
    ATTR_XNAME,
    ATTR_YNAME,
    ATTR_XPRECISION,
    ATTR_YPRECISION,
    ATTR_POINTS_PER_SCREEN, // strip chart
    ATTR_NUM_TRACES,        // strip chart
    ATTR_STRIP_CHART_PAUSED,
    ATTR_SCROLL_MODE,
    ATTR_SMOOTH_UPDATE,  // strip chart: draw only new points between full repaints
    ATTR_SHORTCUT_KEY,   // buttons: a key that presses the button anywhere in its window
    ATTR_LEGEND_VISIBLE, // graphs and strip charts: a legend naming each curve in its colour
    ATTR_XAXIS_TIME,     // strip charts: the x axis in seconds from SetStripChartTimes
    ATTR_MAX_LINES,      // text boxes: the most lines kept, the oldest dropped first; 0 no limit
};

// Shortcut keys of buttons.
inline constexpr int VAL_NO_SHORTCUT_KEY = 0;
inline constexpr int VAL_ESC_VKEY = 0x1B;
// Ctrl (Command on macOS) with a letter: VAL_MENUKEY_MODIFIER | 'S'.
inline constexpr int VAL_MENUKEY_MODIFIER = 0x10000;
// F12 presses the button also while the panel that holds it is hidden: for a button that
// opens a window of its own.
inline constexpr int VAL_F12_VKEY = 0x7B;

enum PanelAttribute {
    ATTR_PANEL_LEFT,
    ATTR_PANEL_TOP,
    ATTR_WINDOW_ZOOM, // VAL_NO_ZOOM, VAL_MINIMIZE, VAL_MAXIMIZE
    ATTR_PANEL_VISIBLE,
    ATTR_WINDOW_WIDTH,  // top-level panels: the size of the window's inside, which scrolls the
    ATTR_WINDOW_HEIGHT, // panel when smaller than it
};

enum TraceAttribute { ATTR_TRACE_COLOR, ATTR_TRACE_VISIBLE, ATTR_TRACE_LG_TEXT };
enum PlotAttribute { ATTR_PLOT_LG_TEXT };
enum CursorAttribute { ATTR_CURSOR_POINT_STYLE, ATTR_CURSOR_COLOR };

inline constexpr const char* VAL_APP_META_FONT = "NIApp";

enum WindowZoom { VAL_NO_ZOOM = 0, VAL_MINIMIZE = 1, VAL_MAXIMIZE = 2 };

enum GraphAxis { VAL_XAXIS, VAL_LEFT_YAXIS, VAL_RIGHT_YAXIS };
enum AxisScaling { VAL_MANUAL = 0, VAL_AUTOSCALE = 1 };
enum PlotStyle { VAL_THIN_LINE, VAL_FAT_LINE, VAL_SCATTER, VAL_CONNECTED_POINTS };
enum PointStyle {
    VAL_NO_POINT,
    VAL_SIMPLE_DOT,
    VAL_EMPTY_SQUARE,
    VAL_SOLID_SQUARE,
    VAL_EMPTY_CIRCLE,
    VAL_SOLID_CIRCLE,
    VAL_DOTTED_SOLID_CIRCLE,
    VAL_CROSS,
};
enum LineStyle { VAL_SOLID, VAL_DASH, VAL_DOT };
enum RedrawMode { VAL_DELAYED_DRAW = 0, VAL_IMMEDIATE_DRAW = 1 };
inline constexpr int VAL_EVERY_POINT = 1;

// Colours used across the panels, 0xRRGGBB.
enum Colour : int {
    VAL_BLACK = 0x000000,
    VAL_WHITE = 0xFFFFFF,
    VAL_RED = 0xFF0000,
    VAL_GREEN = 0x00FF00,
    VAL_DK_GREEN = 0x008000,
    VAL_BLUE = 0x0000FF,
    VAL_LT_GRAY = 0xE0E0E0,
    VAL_GRAY = 0xA0A0A0,
};

// File selection results and button kinds.
enum FileSelectResult {
    VAL_NO_FILE_SELECTED = 0,
    VAL_EXISTING_FILE_SELECTED = 1,
    VAL_NEW_FILE_SELECTED = 2,
};
enum FileSelectButton { VAL_OK_BUTTON = 0, VAL_SAVE_BUTTON = 1, VAL_LOAD_BUTTON = 2 };

// --- Run-time start and panels ------------------------------------------------------------
// Starts the user-interface services; 1 on success, 0 when no application object exists. From
// then on long operations pace the window's repaints while they process events.
int InitCVIRTEEx(void* instance, char** argv, void* reserved);
// Does now the window repaints that a long operation held back and that are due: called where
// a repaint delays nothing, e.g. right after a request went out, while its answer is on the
// line. Without such calls held repaints are done a little after they are due.
void ReleaseDuePaints();
// Queues `call` to run on the application thread from its event processing, after what was
// queued before it, and returns at once; from any thread. Dropped once the application's event
// loop has ended.
void PostToWindowThread(std::function<void()> call);
// Runs `call` at once on the application thread, else queues it there as PostToWindowThread does:
// for state of the window that only its thread touches.
void RunOnWindowThread(std::function<void()> call);
int LoadPanel(int parent, const char* fileName, int panelId);
int DisplayPanel(int panel);
int HidePanel(int panel);
int DiscardPanel(int panel);
int SetPanelPos(int panel, int top, int left);
int GetPanelAttribute(int panel, PanelAttribute attribute, int* value);
int SetPanelAttribute(int panel, PanelAttribute attribute, int value);
// Places a top-level panel's window (left, top and size of its inside, in screen pixels) and
// maximises it when asked; a place off the screens or larger than the screen is brought back
// onto the screen.
int SetPanelWindowPlacement(int panel, int left, int top, int width, int height, int maximised);
int SetActivePanel(int panel);
int SetActiveCtrl(int panel, int control);
int GetActiveCtrl(int panel); // control id with the focus, or negative

// --- Control values and attributes ---------------------------------------------------------
int GetCtrlVal(int panel, int control, unsigned short* value);
int GetCtrlVal(int panel, int control, short* value);
int GetCtrlVal(int panel, int control, int* value);
int GetCtrlVal(int panel, int control, unsigned int* value);
int GetCtrlVal(int panel, int control, double* value);
// Text of a text control, cut to fit `size` bytes including the terminating zero.
int GetCtrlString(int panel, int control, char* buffer, std::size_t size);
int SetCtrlVal(int panel, int control, int value);
int SetCtrlVal(int panel, int control, double value);
int SetCtrlVal(int panel, int control, const char* text);

// Binds a panel's callback at run time (the close of a window, say); the data is not used.
int InstallPanelCallback(int panel, PanelCallbackPtr callback, void* callbackData);
// Binds a callback to a control at run time, with data it receives on every event (a null
// callback removes it).
int InstallCtrlCallback(int panel, int control, CtrlCallbackPtr callback, void* callbackData);
int GetCtrlAttribute(int panel, int control, CtrlAttribute attribute, int* value);
int SetCtrlAttribute(int panel, int control, CtrlAttribute attribute, int value);
int SetCtrlAttribute(int panel, int control, CtrlAttribute attribute, const char* text);
int GetCtrlBoundingRect(int panel, int control, int* top, int* left, int* height, int* width);

enum NewCtrlStyle { CTRL_TEXT_MSG };
// Creates a control at run time; returns its control id (negative on failure).
int NewCtrl(int panel, NewCtrlStyle style, const char* label, int top, int left);
int DisplayImageFile(int panel, int control, const char* path);
int ReplaceListItem(int panel, int control, int index, const char* label, int value);
// Ring items at run time: index -1 appends. The ring keeps its selection where it can.
int InsertListItem(int panel, int control, int index, const char* label, int value);
int ClearListCtrl(int panel, int control);
int GetNumListItems(int panel, int control, int* count);
// The label of item `index`, cut to fit `size` bytes including the terminating zero.
int GetLabelFromIndex(int panel, int control, int index, char* label, std::size_t size);
int ResetTextBox(int panel, int control, const char* text);
int ReplaceTextBoxLine(int panel, int control, int line, const char* text);
// Inserts `text` (one or more lines) before line `line`; -1 appends it after the last line.
int InsertTextBoxLine(int panel, int control, int line, const char* text);

// --- Graphs ----------------------------------------------------------------------------------
// Returns a plot handle (> 0) or a negative error.
int PlotXY(int panel, int control, const double* x, const unsigned short* y, int count,
           PlotStyle plotStyle, PointStyle pointStyle, LineStyle lineStyle, int pointFrequency,
           int colour);
int PlotXY(int panel, int control, const double* x, const double* y, int count, PlotStyle plotStyle,
           PointStyle pointStyle, LineStyle lineStyle, int pointFrequency, int colour);
int PlotRectangle(int panel, int control, double x1, double y1, double x2, double y2,
                  int frameColour, int fillColour);
// plot -1 deletes every plot of the graph.
int DeleteGraphPlot(int panel, int control, int plot, RedrawMode redraw);
int SetAxisScalingMode(int panel, int control, GraphAxis axis, AxisScaling mode, double min,
                       double max);
int GetAxisScalingMode(int panel, int control, GraphAxis axis, AxisScaling* mode, double* min,
                       double* max);
int SetGraphCursor(int panel, int control, int cursor, double x, double y);
int GetGraphCursor(int panel, int control, int cursor, double* x, double* y);
int SetCursorAttribute(int panel, int control, int cursor, CursorAttribute attribute, int value);
int GetCursorAttribute(int panel, int control, int cursor, CursorAttribute attribute, int* value);
// The name of a plot, shown in the graph's legend and read by GetChartCurves.
int SetPlotAttribute(int panel, int control, int plot, PlotAttribute attribute, const char* text);

// --- Strip charts ----------------------------------------------------------------------------
// Appends `count` values interleaved by trace (trace 1, 2, ... n, trace 1, ...).
int PlotStripChart(int panel, int control, const double* values, int count, int start, int skip);
int SetTraceAttribute(int panel, int control, int trace, TraceAttribute attribute, int value);
// ATTR_TRACE_LG_TEXT: the trace's name in the legend.
int SetTraceAttribute(int panel, int control, int trace, TraceAttribute attribute,
                      const char* text);
// The time in seconds of the newest `count` points of every trace, oldest first, for an x axis
// in seconds (ATTR_XAXIS_TIME); a point without a time (NaN, or older than these) is not drawn.
int SetStripChartTimes(int panel, int control, const double* seconds, int count);
int GetTraceAttribute(int panel, int control, int trace, TraceAttribute attribute, int* value);

// --- Popups ------------------------------------------------------------------------------------
int MessagePopup(const char* title, const char* message);
// 1 for yes, 0 for no.
int ConfirmPopup(const char* title, const char* message);
// Writes the chosen path into `path` and returns a FileSelectResult. With restrictExtension a
// saved name gets the filter's extension when it has none of them. A path that does not fit
// `pathSize` or has characters outside Latin-1 is refused with a message (VAL_NO_FILE_SELECTED,
// `path` untouched).
int FileSelectPopup(const char* directory, const char* defaultName, const char* filter,
                    const char* title, FileSelectButton button, int restrictDirectory,
                    int restrictExtension, int allowCancel, int allowMakeDirectory, char* path,
                    std::size_t pathSize);
