// SPDX-License-Identifier: GPL-3.0-or-later
// Panel resources, callback binding by name, and the panel operations (load, show, hide,
// discard, position, focus); a child panel comes in front of the others when it is pressed.
#include <cstring>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QPointer>
#include <QWidget>

#include "platform/panel_decl.h"
#include "platform/ui.h"
#include "platform/ui_registry.h"

namespace ui {
namespace {

// Turns panel declarations into Qt widgets and keeps a record of each panel in a table keyed by
// handle. Resources and callbacks have to be registered first; LoadPanel then finds the
// declaration, checks its callback names, builds the hidden panel with its controls and returns
// the handle that the other operations look up. Events go the opposite way: the dispatch functions
// find the record by handle and call the function bound to it. The resource list, callback table,
// handle counter and panel table are shared by these functions without a lock.
struct Resource {
    std::string fileName;
    const PanelDecl* panels = nullptr;
    std::size_t count = 0;
};

std::vector<Resource>& resources() {
    static std::vector<Resource> list;
    return list;
}

const CallbackEntry* callbackTable = nullptr;
std::size_t callbackCount = 0;
// Starts at 1 because a parent of 0 means a top-level panel. Discarding a panel does not give its
// handle back, so an old handle does not come to mean a newer panel.
int nextHandle = 1;

// The window of a top-level panel: a close request goes to the panel callback, which decides.
class PanelWindow : public QWidget {
  public:
    explicit PanelWindow(int handle) : handle_(handle) {}

  protected:
    void closeEvent(QCloseEvent* event) override {
        // An ignored close event leaves the window open, so it goes away only if the callback
        // hides or discards the panel. Without a callback it stays.
        event->ignore();
        dispatchPanelEvent(handle_, EVENT_CLOSE);
    }

  private:
    int handle_;
};

// A child panel is a frame inside its parent's window. A press anywhere on it, on one of its
// controls included, brings it in front of the panels beside it, as a click on a window does.
class ChildPanelFrame : public QFrame {
  public:
    using QFrame::QFrame;
};

// Filters the events of the whole application, because a press on a control is delivered to that
// control and need not reach the frame around it.
class ChildPanelRaiser : public QObject {
  public:
    ChildPanelRaiser() : QObject(QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress || !receiver->isWidgetType())
            return false;
        // Climbs to the top instead of stopping at the first frame, so that with nested child
        // panels each one comes in front of its own siblings.
        for (QWidget* w = static_cast<QWidget*>(receiver); w; w = w->parentWidget())
            if (dynamic_cast<ChildPanelFrame*>(w))
                w->raise();
        // False lets the press go on to its receiver; raising must not use up the click.
        return false;
    }
};

void raiseChildPanelsOnPress() {
    // Owned by the application; a later application gets a new one.
    static QPointer<ChildPanelRaiser> raiser;
    if (!raiser)
        raiser = new ChildPanelRaiser;
}

const PanelDecl* findDecl(const char* fileName, int panelId) {
    for (const Resource& r : resources()) {
        if (r.fileName != fileName)
            continue;
        for (std::size_t i = 0; i < r.count; ++i)
            if (r.panels[i].id == panelId)
                return &r.panels[i];
    }
    return nullptr;
}

// Lets LoadPanel tell an unknown resource from a known one that lacks the panel.
bool hasResource(const char* fileName) {
    for (const Resource& r : resources())
        if (r.fileName == fileName)
            return true;
    return false;
}

// Every callback a panel names must be bound before any widget is built.
bool callbacksBound(const PanelDecl& decl) {
    if (decl.callback && !FindCallback(decl.callback))
        return false;
    for (std::size_t i = 0; i < decl.controlCount; ++i) {
        const char* name = decl.controls[i].callback;
        // A control's name must lead to an entry with a control function. LoadPanel relies on this
        // check when it uses the result of FindCallback without testing it.
        if (name && (!FindCallback(name) || !FindCallback(name)->control))
            return false;
    }
    return true;
}

// A child panel belongs to the parent widget and is deleted with it. A top-level panel has no Qt
// parent, so DiscardPanel has to delete it.
QWidget* buildPanelWidget(const PanelDecl& decl, int handle, QWidget* parentWidget) {
    QWidget* w;
    if (parentWidget) {
        raiseChildPanelsOnPress();
        auto* frame = new ChildPanelFrame(parentWidget);
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setAutoFillBackground(true);
        w = frame;
    } else {
        w = new PanelWindow(handle);
        w->setWindowTitle(QString::fromLatin1(decl.title));
    }
    w->setObjectName(QString::fromLatin1(decl.title));
    w->setAccessibleName(QString::fromLatin1(decl.title));
    w->setFixedSize(decl.width, decl.height);
    // Hidden explicitly, or a child panel would appear as soon as its parent is shown, before its
    // own DisplayPanel.
    w->hide();
    return w;
}

} // namespace

// A map leaves references to its records valid while other records come and go; LoadPanel and
// DiscardPanel hold on to one meanwhile.
std::map<int, PanelRec>& panels() {
    static std::map<int, PanelRec> table;
    return table;
}

// A record without a widget counts as absent, so callers use the widget of the result unchecked.
PanelRec* findPanel(int handle) {
    auto it = panels().find(handle);
    return it == panels().end() || !it->second.widget ? nullptr : &it->second;
}

ControlRec* findControl(int panel, int control) {
    PanelRec* p = findPanel(panel);
    if (!p)
        return nullptr;
    auto it = p->controls.find(control);
    return it == p->controls.end() || !it->second.widget ? nullptr : &it->second;
}

void dispatchControlEvent(int panel, int control, int event, int data1, int data2) {
    ControlRec* c = findControl(panel, control);
    if (!c || !c->callback)
        return;
    // Copied out first: the callback may discard the panel, which erases the record that c points
    // into.
    CtrlCallbackPtr cb = c->callback;
    void* data = c->callbackData;
    cb(panel, control, event, data, data1, data2);
}

void dispatchPanelEvent(int panel, int event) {
    PanelRec* p = findPanel(panel);
    if (!p || !p->callback)
        return;
    PanelCallbackPtr cb = p->callback;
    cb(panel, event, nullptr, 0, 0);
}

} // namespace ui

using namespace ui;

// Registering a name again replaces its declarations. The array is kept by pointer, not copied, so
// it must outlive the panels loaded from it, whose records point into it too.
void RegisterPanelResource(const char* fileName, const PanelDecl* panelDecls, std::size_t count) {
    for (Resource& r : resources()) {
        if (r.fileName == fileName) {
            r.panels = panelDecls;
            r.count = count;
            return;
        }
    }
    resources().push_back({fileName, panelDecls, count});
}

// Replaces the whole table instead of adding to it, and keeps the caller's array by pointer.
// Panels already loaded keep the functions they were bound to.
void RegisterCallbacks(const CallbackEntry* entries, std::size_t count) {
    callbackTable = entries;
    callbackCount = count;
}

const CallbackEntry* FindCallback(const char* name) {
    if (!name)
        return nullptr;
    for (std::size_t i = 0; i < callbackCount; ++i)
        if (std::strcmp(callbackTable[i].name, name) == 0)
            return &callbackTable[i];
    return nullptr;
}

const ControlDecl* FindControlDecl(const PanelDecl& panel, int id) {
    for (std::size_t i = 0; i < panel.controlCount; ++i)
        if (panel.controls[i].id == id)
            return &panel.controls[i];
    return nullptr;
}

// Creates no application object: the result is 1 if one exists already, otherwise 0.
int InitCVIRTEEx(void*, char**, void*) {
    // A new start of the run-time: a quit left over from an earlier run must not end this one.
    ui::forgetPendingQuit();
    return QApplication::instance() ? 1 : 0;
}

// Everything that can be refused is checked before the table changes, so a failed load leaves no
// record behind and uses up no handle.
int LoadPanel(int parent, const char* fileName, int panelId) {
    if (!fileName || !hasResource(fileName))
        return UIE_NO_RESOURCE;
    const PanelDecl* decl = findDecl(fileName, panelId);
    if (!decl)
        return UIE_NO_PANEL_IN_RESOURCE;
    if (!callbacksBound(*decl))
        return UIE_UNBOUND_CALLBACK;
    QWidget* parentWidget = nullptr;
    if (parent != 0) {
        PanelRec* p = findPanel(parent);
        if (!p)
            return UIE_BAD_PANEL;
        parentWidget = p->widget;
    }
    const int handle = nextHandle++;
    PanelRec& rec = panels()[handle];
    rec.handle = handle;
    rec.parent = parent;
    rec.decl = decl;
    rec.widget = buildPanelWidget(*decl, handle, parentWidget);
    if (decl->callback)
        rec.callback = FindCallback(decl->callback)->panel;
    for (std::size_t i = 0; i < decl->controlCount; ++i) {
        const ControlDecl& cd = decl->controls[i];
        // Records are keyed by control id, so ids must be unique within a panel; a second control
        // with the same id would be given the same record.
        ControlRec& c = rec.controls[cd.id];
        createControlWidget(rec.widget, handle, cd, c);
        if (cd.callback)
            c.callback = FindCallback(cd.callback)->control;
    }
    return handle;
}

int DisplayPanel(int panel) {
    PanelRec* p = findPanel(panel);
    if (!p)
        return UIE_BAD_PANEL;
    p->widget->show();
    p->widget->raise();
    // Only a top-level panel is a window of its own; showing a child must not pull its window to
    // the front.
    if (p->parent == 0)
        p->widget->activateWindow();
    return 0;
}

int HidePanel(int panel) {
    PanelRec* p = findPanel(panel);
    if (!p)
        return UIE_BAD_PANEL;
    p->widget->hide();
    return 0;
}

int DiscardPanel(int panel) {
    PanelRec* p = findPanel(panel);
    if (!p)
        return UIE_BAD_PANEL;
    // Child panels go with their parent's widget; drop their records too.
    std::vector<int> children;
    // Handles are collected first, because each DiscardPanel below erases from the map walked
    // here.
    for (const auto& [handle, rec] : panels())
        if (rec.parent == panel)
            children.push_back(handle);
    // Children go before the parent, whose deletion would take their widgets along. Each call
    // discards its own children the same way, so any depth is covered.
    for (int child : children)
        DiscardPanel(child);
    delete p->widget.data();
    panels().erase(panel);
    return 0;
}

int SetPanelPos(int panel, int top, int left) {
    PanelRec* p = findPanel(panel);
    if (!p)
        return UIE_BAD_PANEL;
    // Qt takes x first, hence the swapped order. The position of a child is relative to its
    // parent's widget.
    p->widget->move(left, top);
    return 0;
}

int GetPanelAttribute(int panel, PanelAttribute attribute, int* value) {
    PanelRec* p = findPanel(panel);
    if (!p || !value)
        return UIE_BAD_PANEL;
    QWidget* w = p->widget;
    switch (attribute) {
    case ATTR_PANEL_LEFT:
        *value = p->parent ? w->x() : w->geometry().x();
        return 0;
    case ATTR_PANEL_TOP:
        *value = p->parent ? w->y() : w->geometry().y();
        return 0;
    case ATTR_WINDOW_ZOOM:
        *value = w->isMaximized() ? VAL_MAXIMIZE : w->isMinimized() ? VAL_MINIMIZE : VAL_NO_ZOOM;
        return 0;
    // Asked relative to the parent: a child that was displayed counts as visible even while its
    // parent is hidden.
    case ATTR_PANEL_VISIBLE:
        *value = w->isVisibleTo(w->parentWidget() ? w->parentWidget() : w) && !w->isHidden();
        return 0;
    }
    return UIE_BAD_ATTRIBUTE;
}

int SetPanelAttribute(int panel, PanelAttribute attribute, int value) {
    PanelRec* p = findPanel(panel);
    if (!p)
        return UIE_BAD_PANEL;
    QWidget* w = p->widget;
    switch (attribute) {
    case ATTR_PANEL_LEFT:
        w->move(value, w->y());
        return 0;
    case ATTR_PANEL_TOP:
        w->move(w->x(), value);
        return 0;
    case ATTR_WINDOW_ZOOM:
        if (value == VAL_MAXIMIZE)
            w->showMaximized();
        else if (value == VAL_MINIMIZE)
            w->showMinimized();
        else
            w->showNormal();
        return 0;
    case ATTR_PANEL_VISIBLE:
        // Unlike DisplayPanel, this neither raises the panel nor activates its window.
        w->setVisible(value != 0);
        return 0;
    }
    return UIE_BAD_ATTRIBUTE;
}

int SetActivePanel(int panel) {
    PanelRec* p = findPanel(panel);
    if (!p)
        return UIE_BAD_PANEL;
    // For a child panel, window() is the top-level window around it; raise() then orders the child
    // among its siblings.
    p->widget->window()->activateWindow();
    p->widget->raise();
    return 0;
}

int SetActiveCtrl(int panel, int control) {
    ControlRec* c = findControl(panel, control);
    if (!c)
        return UIE_BAD_CONTROL;
    c->widget->setFocus(Qt::OtherFocusReason);
    return 0;
}

int GetActiveCtrl(int panel) {
    PanelRec* p = findPanel(panel);
    if (!p)
        return UIE_BAD_PANEL;
    // The window remembers its focus widget while another window is active, so the answer does not
    // depend on which window is in front.
    QWidget* focus = p->widget->window()->focusWidget();
    // The focus may sit on an inner part of a control, hence the ancestor test. Focus in a child
    // panel matches none of these controls and gives UIE_BAD_CONTROL.
    for (auto& [id, c] : p->controls)
        if (c.widget && (c.widget == focus || c.widget->isAncestorOf(focus)))
            return id;
    return UIE_BAD_CONTROL;
}
