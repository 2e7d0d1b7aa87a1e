// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse and key input reaches the control callbacks as the events they expect, in order, also
// when a callback processes events itself while the rest of the click is still queued; the
// actions of assistive tools reach them as a click does.
#include <iterator>
#include <utility>
#include <vector>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/gui/panel_decl.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"

namespace {

std::vector<int> seen;

// On mouse-down the callback processes events, as a command routine waiting on the line does.
int busyButton(int, int, int event, void*, int, int) {
    seen.push_back(event);
    if (event == EVENT_LEFT_CLICK)
        for (int i = 0; i < 5; ++i)
            ProcessSystemEvents();
    return 0;
}

int numeric(int, int, int event, void*, int, int) {
    seen.push_back(event);
    return 0;
}

const CallbackEntry kCallbacks[] = {{"busyButton", busyButton, nullptr},
                                    {"numeric", numeric, nullptr}};
const ControlDecl kControls[] = {{1, CtrlKind::CommandButton, "Busy", 10, 10, 80, 30, "busyButton"},
                                 {2, CtrlKind::Numeric, "Width", 10, 60, 80, 24, "numeric"}};
const PanelDecl kPanel = {1, "Events", 200, 100, nullptr, kControls, 2};

void rightClick(QWidget* target, QPoint at) {
    const QPointF global = target->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    // The window system follows a right click with a context-menu request.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, global.toPoint());
    QApplication::sendEvent(target, &menu);
}

class ControlEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterPanelResource("control-events", &kPanel, 1);
        RegisterCallbacks(kCallbacks, std::size(kCallbacks));
        panel_ = LoadPanel(0, "control-events", 1);
        ASSERT_GT(panel_, 0);
        DisplayPanel(panel_);
        seen.clear();
    }
    void TearDown() override { DiscardPanel(panel_); }
    int panel_ = 0;
};

// Press and release arrive together from the window system; the release must not overtake
// the press while the press's callback processes events.
TEST_F(ControlEvents, QueuedClickGivesLeftClickThenCommitAndLeavesTheButtonUp) {
    auto* button = qobject_cast<QPushButton*>(Inspect_Control(panel_, 1));
    ASSERT_NE(button, nullptr);
    const QPointF centre(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(centre);
    QCoreApplication::postEvent(button,
                                new QMouseEvent(QEvent::MouseButtonPress, centre, global,
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button,
                                new QMouseEvent(QEvent::MouseButtonRelease, centre, global,
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    for (int i = 0; i < 10; ++i)
        ProcessSystemEvents();
    EXPECT_EQ(seen, (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));
    EXPECT_FALSE(button->isDown());
}

// A right click on a numeric, on its text field or on its arrows, is the user asking for the
// control's help: its callback hears it once, and no edit menu covers the panel.
TEST_F(ControlEvents, RightClickOnANumericReachesItsCallbackOnceAndOpensNoMenu) {
    auto* box = qobject_cast<QAbstractSpinBox*>(Inspect_Control(panel_, 2));
    ASSERT_NE(box, nullptr);
    auto* field = box->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    int menusOpened = 0;
    // A menu that opens runs its own loop; close it from there so that the test can fail.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&menusOpened] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            ++menusOpened;
            popup->close();
        }
    });
    closer.start(10);
    const struct {
        const char* name;
        QWidget* target;
        QPoint at;
    } cases[] = {{"text field", field, field->rect().center()},
                 {"arrows", box, QPoint(box->width() - 3, box->height() / 2)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        rightClick(c.target, c.at);
        ProcessSystemEvents();
        EXPECT_EQ(seen, (std::vector<int>{EVENT_RIGHT_CLICK}));
    }
    EXPECT_EQ(menusOpened, 0);
}

// Every control a click acts on: the events its callback hears, and the value it is left with.
std::vector<std::pair<int, int>> heard;

int recordEvent(int, int control, int event, void*, int, int) {
    heard.emplace_back(control, event);
    return 0;
}

const CallbackEntry kRecordingCallbacks[] = {{"recordEvent", recordEvent, nullptr}};
const ControlDecl kClickables[] = {
    {1, CtrlKind::CommandButton, "&Run", 10, 10, 80, 30, "recordEvent"},
    {2, CtrlKind::ToggleButton, "PARA1", 10, 50, 80, 30, "recordEvent"},
    {3, CtrlKind::PictureButton, "Open", 10, 90, 80, 30, "recordEvent"},
    {4, CtrlKind::RadioButton, "EEPROM", 10, 130, 80, 20, "recordEvent"},
    {5, CtrlKind::BinarySwitch, "Values in mm", 10, 160, 120, 20, "recordEvent"},
};
const PanelDecl kClickablePanel = {2,           "Clickables",          200, 200, nullptr,
                                   kClickables, std::size(kClickables)};

struct Outcome {
    std::vector<int> events;
    int value;
};

// Waits for the commit of an action, which a button shows going down and up first.
Outcome outcomeOf(int panel, int control) {
    for (int i = 0; i < 100; ++i) {
        const bool committed = !heard.empty() && heard.back().second == EVENT_COMMIT;
        if (committed)
            break;
        QTest::qWait(10);
    }
    Outcome o{{}, -1};
    for (const auto& [c, event] : heard)
        if (c == control)
            o.events.push_back(event);
    GetCtrlVal(panel, control, &o.value);
    return o;
}

class AccessibleActions : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterPanelResource("accessible-actions", &kClickablePanel, 1);
        RegisterCallbacks(kRecordingCallbacks, std::size(kRecordingCallbacks));
        panel_ = LoadPanel(0, "accessible-actions", 2);
        ASSERT_GT(panel_, 0);
        DisplayPanel(panel_);
    }
    void TearDown() override { DiscardPanel(panel_); }

    // The state every try starts from: the value as declared, nothing heard.
    void reset(int control) {
        SetCtrlVal(panel_, control, 0);
        heard.clear();
    }
    int panel_ = 0;
};

// A screen reader or a UI robot presses or toggles a control through its accessible actions;
// the callback must hear what a mouse click gives it (left click, value change, commit), and
// the control must end with the same value.
TEST_F(AccessibleActions, EveryActionOfAButtonDoesWhatAClickDoes) {
    for (const ControlDecl& d : kClickables) {
        SCOPED_TRACE(d.label);
        QWidget* w = Inspect_Control(panel_, d.id);
        reset(d.id);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2));
        const Outcome click = outcomeOf(panel_, d.id);
        ASSERT_FALSE(click.events.empty());

        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(iface, nullptr);
        ASSERT_NE(iface->actionInterface(), nullptr);
        const QStringList actions = iface->actionInterface()->actionNames();
        const bool checkable =
            d.kind != CtrlKind::CommandButton && d.kind != CtrlKind::PictureButton;
        EXPECT_EQ(actions.contains(QAccessibleActionInterface::toggleAction()), checkable);
        EXPECT_EQ(actions.contains(QAccessibleActionInterface::pressAction()), !checkable);
        for (const QString& action : actions) {
            if (action != QAccessibleActionInterface::pressAction() &&
                action != QAccessibleActionInterface::toggleAction())
                continue;
            SCOPED_TRACE(action.toStdString());
            reset(d.id);
            iface->actionInterface()->doAction(action);
            const Outcome acted = outcomeOf(panel_, d.id);
            EXPECT_EQ(acted.events, click.events);
            EXPECT_EQ(acted.value, click.value);
        }
    }
}

// A dimmed control offers no press or toggle, and ignores one asked for all the same.
TEST_F(AccessibleActions, ADimmedButtonIgnoresItsActions) {
    SetCtrlAttribute(panel_, 2, ATTR_DIMMED, 1);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(Inspect_Control(panel_, 2));
    ASSERT_NE(iface, nullptr);
    EXPECT_FALSE(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::toggleAction()));
    reset(2);
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QTest::qWait(200);
    EXPECT_TRUE(heard.empty());
    int value = -1;
    GetCtrlVal(panel_, 2, &value);
    EXPECT_EQ(value, 0);
}

} // namespace
