// SPDX-License-Identifier: GPL-3.0-or-later
// Panels are declared as data: one table of controls per panel, grouped into a named panel
// resource, with every callback bound by name through a callback table.
#pragma once

#include <cstddef>

#include "platform/gui/ui.h"

enum class CtrlKind {
    CommandButton, // commit on release, left click on press
    ToggleButton,  // value 0/1
    PictureButton, // a command button showing an icon
    RadioButton,   // value 0/1, not exclusive by itself
    BinarySwitch,  // value 0/1
    Numeric,       // input numeric; precision 0 holds integers
    Indicator,     // read-only numeric display
    Ring,          // drop-down list of labelled values
    Slider,        // horizontal slider
    StringField,   // read-only one-line text display
    TextBox,       // read-only multi-line text display
    TextMessage,   // a plain label
    Decoration,    // a coloured frame drawn behind other controls
    Picture,       // shows an image file
    Graph,         // x/y graph with plots, rectangles and two cursors
    StripChart,    // scrolling chart of several traces
};

struct RingItem {
    const char* label;
    int value;
};

// How a control follows a top-level panel that its window sizes other than declared: the share,
// in percent, of the change in the panel's width that the control's left and right edges move
// by, and of the change in its height that its top and bottom edges move by. {0, 0, 100, 0}
// keeps the control's place and height and stretches it with the panel's width; {0, 100, 100,
// 100} keeps it along the bottom edge, as wide as the panel. All zero: the control keeps its
// place and size.
struct EdgeFollow {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct ControlDecl {
    int id; // control id, unique within its panel
    CtrlKind kind;
    const char* label; // visible label and accessible name
    int left, top, width, height;
    const char* callback = nullptr;                   // name in the callback table, or null
    double minimum = 0, maximum = 65535, initial = 0; // graphs: the vertical range
    int precision = 0;                                // decimals of numerics and indicators
    const RingItem* items = nullptr;                  // rings
    int itemCount = 0;
    bool visible = true;
    bool dimmed = false;
    bool axisLabels = true; // graphs: whether the vertical axis shows its scale
    // The label is UTF-8 rather than Latin-1: for a character Latin-1 lacks, such as the
    // ellipsis of a button that opens a dialog.
    bool utf8Label = false;
    EdgeFollow follow{}; // top-level panels with a minimum size only
};

struct PanelDecl {
    int id;
    const char* title;
    int width, height;
    const char* callback; // panel callback name, or null
    const ControlDecl* controls;
    std::size_t controlCount;
    // A top-level panel with a minimum size takes the size of its window down to that minimum,
    // its controls following it as declared, and is scrolled only below it. Without one it
    // keeps its declared size and its window scrolls it where it is smaller.
    int minWidth = 0, minHeight = 0;
};

struct CallbackEntry {
    const char* name;
    CtrlCallbackPtr control; // set for control callbacks
    PanelCallbackPtr panel;  // set for panel callbacks
};

// The declaration of control `id` in `panel`; null when the panel declares no such control.
const ControlDecl* FindControlDecl(const PanelDecl& panel, int id);

// Installs the panels that LoadPanel finds under `fileName`; replaces an earlier resource of
// that name. The arrays must outlive every panel loaded from them.
void RegisterPanelResource(const char* fileName, const PanelDecl* panels, std::size_t count);

// Installs the table that binds callback names to functions (replaces the earlier table).
void RegisterCallbacks(const CallbackEntry* entries, std::size_t count);

// Where the events of controls and panels run. Without a route each callback runs at once on the
// window's thread, inside the event that caused it. A front-end whose sensor session has a thread
// of its own installs a route that decides, callback by callback, where it runs.
class EventRoute {
  public:
    virtual ~EventRoute() = default;
    virtual void controlEvent(CtrlCallbackPtr callback, int panel, int control, int event,
                              void* callbackData, int eventData1, int eventData2) = 0;
    virtual void panelEvent(PanelCallbackPtr callback, int panel, int event) = 0;
};
// Installs `route` (null: callbacks run at once again); the caller keeps it alive meanwhile.
void SetEventRoute(EventRoute* route);

// Looks a callback up by name in the installed table; null when it is not there.
const CallbackEntry* FindCallback(const char* name);
