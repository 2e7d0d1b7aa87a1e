// SPDX-License-Identifier: GPL-3.0-or-later
// Panel resources, callback binding by name, and the panel operations (load, show, hide,
// discard, position, focus); a child panel comes in front of the others when it is pressed.
// A top-level panel lies in a window that scrolls it where the window is smaller than the
// panel; one declared with a minimum size grows and shrinks with its window down to that
// minimum, its controls following as declared.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

#include "platform/gui/paint_pacing.h"
#include "platform/gui/panel_decl.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_registry.h"
#include "platform/gui/window_thread.h"
#include "platform/services/event_loop_hooks.h"

namespace ui {
namespace {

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
EventRoute* eventRoute = nullptr;
std::size_t callbackCount = 0;
int nextHandle = 1;

// A close request goes to the panel callback, which decides.
template <class Base> class ForwardsClose : public Base {
  public:
    explicit ForwardsClose(int handle) : handle_(handle) {}

  protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        dispatchPanelEvent(handle_, EVENT_CLOSE);
    }
    int handle() const { return handle_; }

  private:
    int handle_;
};

bool followsWindow(const PanelDecl& decl) {
    return decl.minWidth > 0 || decl.minHeight > 0;
}

// How far an edge that takes `share` percent of the panel's change in size lies from its
// declared place, with the panel `size` long against its declared `declared`.
int edgeShift(int share, int size, int declared) {
    return static_cast<int>(std::lround(share * (size - declared) / 100.0));
}

// Moves and stretches the following controls of a top-level panel laid out for `from` to what
// their declarations ask at `to`. Edges move by the difference of their shifts, so that a
// control the program placed itself keeps its place relative to the declared one and repeated
// sizes never drift.
void followPanelSize(int handle, QSize from, QSize to) {
    PanelRec* p = findPanel(handle);
    if (!p)
        return;
    const int width = p->decl->width, height = p->decl->height;
    for (auto& [id, c] : p->controls) {
        const ControlDecl* d = FindControlDecl(*p->decl, id);
        if (!d || !c.widget)
            continue;
        const EdgeFollow& f = d->follow;
        const int left =
            edgeShift(f.left, to.width(), width) - edgeShift(f.left, from.width(), width);
        const int right =
            edgeShift(f.right, to.width(), width) - edgeShift(f.right, from.width(), width);
        const int top =
            edgeShift(f.top, to.height(), height) - edgeShift(f.top, from.height(), height);
        const int bottom =
            edgeShift(f.bottom, to.height(), height) - edgeShift(f.bottom, from.height(), height);
        if (left == 0 && right == 0 && top == 0 && bottom == 0)
            continue;
        c.widget->setGeometry(c.widget->geometry().adjusted(left, top, right, bottom));
        if (c.caption) {
            // A caption is as wide as its control, or as its text where that is wider.
            const QRect g = c.caption->geometry().translated(left, top);
            c.caption->setGeometry(
                g.x(), g.y(), std::max(c.caption->sizeHint().width(), g.width() + right - left),
                g.height());
        }
    }
}

// The body of a top-level panel, which holds its controls. One that follows its window lays
// its controls out again whenever its size changes.
class PanelBody : public ForwardsClose<QWidget> {
  public:
    PanelBody(int handle, const PanelDecl& decl)
        : ForwardsClose<QWidget>(handle), laidOut_(decl.width, decl.height) {}

  protected:
    void resizeEvent(QResizeEvent* event) override {
        followPanelSize(handle(), laidOut_, size());
        laidOut_ = size();
        ForwardsClose<QWidget>::resizeEvent(event);
    }

  private:
    QSize laidOut_; // the size the controls are laid out for
};

// The window around a top-level panel's body. A panel that follows its window takes the
// window's size down to its minimum; any other keeps its declared size. Where the window is
// smaller than that (a laptop at 150 %, a window the user made small) the window scrolls the
// panel, so that no control is cut off or out of reach. A close request goes to the panel
// callback like one on the body.
class PanelScrollWindow : public ForwardsClose<QScrollArea> {
  public:
    PanelScrollWindow(int handle, QWidget* body, bool bodyFollows)
        : ForwardsClose<QScrollArea>(handle) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(bodyFollows);
        setWidget(body);
    }
};

// The room a window may take on the screen it is on, less the frame the desktop adds: the
// frame as it is once the window was shown, else room for a usual title bar and border.
QRect usableArea(const QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QRect(0, 0, 1 << 14, 1 << 14);
    const QRect inside = window->geometry(), outside = window->frameGeometry();
    const QMargins frame =
        window->isVisible() && outside != inside
            ? QMargins(inside.left() - outside.left(), inside.top() - outside.top(),
                       outside.right() - inside.right(), outside.bottom() - inside.bottom())
            : QMargins(8, 32, 8, 8);
    return screen->availableGeometry().marginsRemoved(frame);
}

QSize fittedSize(const QWidget* window, QSize wanted) {
    const QRect area = usableArea(window);
    return wanted.boundedTo(area.size()).expandedTo(QSize(200, 150));
}

// A child panel is a frame inside its parent's window. A press anywhere on it, on one of its
// controls included, brings it in front of the panels beside it, as a click on a window does.
class ChildPanelFrame : public QFrame {
  public:
    using QFrame::QFrame;
};

class ChildPanelRaiser : public QObject {
  public:
    ChildPanelRaiser() : QObject(QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress || !receiver->isWidgetType())
            return false;
        for (QWidget* w = static_cast<QWidget*>(receiver); w; w = w->parentWidget())
            if (dynamic_cast<ChildPanelFrame*>(w))
                w->raise();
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
        if (name && (!FindCallback(name) || !FindCallback(name)->control))
            return false;
    }
    return true;
}

// The panel's own widget, at its declared size; a child panel's starts hidden, a top-level
// panel's goes into its window once its controls are made (placeInWindow).
QWidget* buildPanelWidget(const PanelDecl& decl, int handle, QWidget* parentWidget) {
    QWidget* w;
    if (parentWidget) {
        raiseChildPanelsOnPress();
        auto* frame = new ChildPanelFrame(parentWidget);
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setAutoFillBackground(true);
        w = frame;
    } else {
        w = new PanelBody(handle, decl);
    }
    w->setObjectName(QString::fromLatin1(decl.title));
    w->setAccessibleName(QString::fromLatin1(decl.title));
    if (!parentWidget && followsWindow(decl)) {
        w->setMinimumSize(decl.minWidth > 0 ? decl.minWidth : decl.width,
                          decl.minHeight > 0 ? decl.minHeight : decl.height);
        w->resize(decl.width, decl.height);
    } else {
        w->setFixedSize(decl.width, decl.height);
    }
    if (parentWidget)
        w->hide();
    return w;
}

// Puts a top-level panel's body into its window, as large as the declared panel where the
// screen has room for it. The controls are laid out for the declared size by then, so that
// the body follows the window's size from there.
void placeInWindow(int handle, const PanelDecl& decl, QWidget* body) {
    auto* window = new PanelScrollWindow(handle, body, followsWindow(decl));
    window->setWindowTitle(QString::fromLatin1(decl.title));
    window->setAccessibleName(QString::fromLatin1(decl.title));
    window->resize(fittedSize(window, QSize(decl.width, decl.height)));
    window->hide();
}

// What shows, hides, moves and closes a panel: its window for a top-level panel, else the
// panel's frame inside its parent.
QWidget* frameOf(const PanelRec& p) {
    return p.parent ? p.widget.data() : p.widget->window();
}

} // namespace

std::map<int, PanelRec>& panels() {
    static std::map<int, PanelRec> table;
    return table;
}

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
    CtrlCallbackPtr cb = c->callback;
    void* data = c->callbackData;
    if (eventRoute != nullptr)
        eventRoute->controlEvent(cb, panel, control, event, data, data1, data2);
    else
        cb(panel, control, event, data, data1, data2);
}

void dispatchPanelEvent(int panel, int event) {
    PanelRec* p = findPanel(panel);
    if (!p || !p->callback)
        return;
    PanelCallbackPtr cb = p->callback;
    if (eventRoute != nullptr)
        eventRoute->panelEvent(cb, panel, event);
    else
        cb(panel, event, nullptr, 0, 0);
}

} // namespace ui

using namespace ui;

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

void RegisterCallbacks(const CallbackEntry* entries, std::size_t count) {
    callbackTable = entries;
    callbackCount = count;
}

void SetEventRoute(EventRoute* route) {
    eventRoute = route;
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

namespace {

// Calls from other threads are taken from now on, and dropped once the application's event loop
// has ended, so that a thread winding down after it never waits for the window.
void takeWindowThreadCallsWhileLoopRuns() {
    static QPointer<QCoreApplication> watched;
    platform::beginWindowThreadCalls();
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || watched == app)
        return;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, platform::endWindowThreadCalls);
    watched = app;
}

} // namespace

int InitCVIRTEEx(void*, char**, void*) {
    // A new start of the run-time: a quit left over from an earlier run must not end this one.
    platform::forgetPendingQuit();
    platform::setEventProcessingHook(ui::pacePaints);
    takeWindowThreadCallsWhileLoopRuns();
    return QApplication::instance() ? 1 : 0;
}

int LoadPanel(int parent, const char* fileName, int panelId) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return LoadPanel(parent, fileName, panelId); });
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
        ControlRec& c = rec.controls[cd.id];
        createControlWidget(rec.widget, handle, cd, c);
        if (cd.callback)
            c.callback = FindCallback(cd.callback)->control;
    }
    if (!parentWidget)
        placeInWindow(handle, *decl, rec.widget);
    return handle;
}

int DisplayPanel(int panel) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return DisplayPanel(panel); });
    PanelRec* p = findPanel(panel);
    if (!p)
        return UIE_BAD_PANEL;
    frameOf(*p)->show();
    frameOf(*p)->raise();
    if (p->parent == 0)
        frameOf(*p)->activateWindow();
    return 0;
}

int HidePanel(int panel) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return HidePanel(panel); });
    PanelRec* p = findPanel(panel);
    if (!p)
        return UIE_BAD_PANEL;
    frameOf(*p)->hide();
    return 0;
}

int DiscardPanel(int panel) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return DiscardPanel(panel); });
    PanelRec* p = findPanel(panel);
    if (!p)
        return UIE_BAD_PANEL;
    // Child panels go with their parent's widget; drop their records too.
    std::vector<int> children;
    for (const auto& [handle, rec] : panels())
        if (rec.parent == panel)
            children.push_back(handle);
    for (int child : children)
        DiscardPanel(child);
    delete frameOf(*p);
    panels().erase(panel);
    return 0;
}

int SetPanelPos(int panel, int top, int left) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return SetPanelPos(panel, top, left); });
    PanelRec* p = findPanel(panel);
    if (!p)
        return UIE_BAD_PANEL;
    frameOf(*p)->move(left, top);
    return 0;
}

int GetPanelAttribute(int panel, PanelAttribute attribute, int* value) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return GetPanelAttribute(panel, attribute, value); });
    PanelRec* p = findPanel(panel);
    if (!p || !value)
        return UIE_BAD_PANEL;
    QWidget* w = frameOf(*p);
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
    case ATTR_PANEL_VISIBLE:
        *value = w->isVisibleTo(w->parentWidget() ? w->parentWidget() : w) && !w->isHidden();
        return 0;
    case ATTR_WINDOW_WIDTH:
        *value = w->width();
        return 0;
    case ATTR_WINDOW_HEIGHT:
        *value = w->height();
        return 0;
    }
    return UIE_BAD_ATTRIBUTE;
}

int SetPanelAttribute(int panel, PanelAttribute attribute, int value) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return SetPanelAttribute(panel, attribute, value); });
    PanelRec* p = findPanel(panel);
    if (!p)
        return UIE_BAD_PANEL;
    QWidget* w = frameOf(*p);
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
        w->setVisible(value != 0);
        return 0;
    case ATTR_WINDOW_WIDTH:
    case ATTR_WINDOW_HEIGHT:
        if (p->parent)
            return UIE_BAD_ATTRIBUTE;
        w->resize(fittedSize(w, attribute == ATTR_WINDOW_WIDTH ? QSize(value, w->height())
                                                               : QSize(w->width(), value)));
        return 0;
    }
    return UIE_BAD_ATTRIBUTE;
}

int SetActivePanel(int panel) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return SetActivePanel(panel); });
    PanelRec* p = findPanel(panel);
    if (!p)
        return UIE_BAD_PANEL;
    p->widget->window()->activateWindow();
    p->widget->raise();
    return 0;
}

int SetActiveCtrl(int panel, int control) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return SetActiveCtrl(panel, control); });
    ControlRec* c = findControl(panel, control);
    if (!c)
        return UIE_BAD_CONTROL;
    c->widget->setFocus(Qt::OtherFocusReason);
    return 0;
}

int GetActiveCtrl(int panel) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return GetActiveCtrl(panel); });
    PanelRec* p = findPanel(panel);
    if (!p)
        return UIE_BAD_PANEL;
    QWidget* focus = p->widget->window()->focusWidget();
    for (auto& [id, c] : p->controls)
        if (c.widget && (c.widget == focus || c.widget->isAncestorOf(focus)))
            return id;
    return UIE_BAD_CONTROL;
}

int SetPanelWindowPlacement(int panel, int left, int top, int width, int height, int maximised) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return SetPanelWindowPlacement(panel, left, top, width, height, maximised); });
    PanelRec* p = findPanel(panel);
    if (!p)
        return UIE_BAD_PANEL;
    if (p->parent)
        return UIE_BAD_ATTRIBUTE;
    QWidget* w = frameOf(*p);
    // A place saved on a screen that is gone, or larger than this one, is brought back onto
    // the screen the window is on, so that the window is never out of reach.
    // The size leaves room for the frame; the place only has to keep the inside on the screen,
    // as the frame's real size is known only once the window is shown.
    const QSize size = fittedSize(w, QSize(width, height));
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 14, 1 << 14);
    const int x =
        std::clamp(left, area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    const int y =
        std::clamp(top, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    w->setGeometry(x, y, size.width(), size.height());
    if (maximised)
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
    return 0;
}

int InstallCtrlCallback(int panel, int control, CtrlCallbackPtr callback, void* callbackData) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return InstallCtrlCallback(panel, control, callback, callbackData); });
    ControlRec* c = findControl(panel, control);
    if (!c)
        return UIE_BAD_CONTROL;
    c->callback = callback;
    c->callbackData = callback ? callbackData : nullptr;
    return 0;
}

int InstallPanelCallback(int panel, PanelCallbackPtr callback, void* callbackData) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return InstallPanelCallback(panel, callback, callbackData); });
    PanelRec* p = findPanel(panel);
    if (!p)
        return UIE_BAD_PANEL;
    p->callback = callback;
    return 0;
}
