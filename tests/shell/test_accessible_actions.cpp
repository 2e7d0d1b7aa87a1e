// SPDX-License-Identifier: GPL-3.0-or-later
// The main panel driven as a screen reader drives it: the default accessible action of each
// panel toggle shows its panel, and that of each command button sends to the controller what
// its click sends, or opens what its click opens.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QFile>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "device/model/acquisition_buffers.h"
#include "loop_actions.h"
#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "protocol/commands.h"
#include "sensor_fixture.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"
#include "ui/shell/window_events.h"
#include "ui/workbench/workbench.h"
#include "wire_frame.h"

namespace {

// Runs the first action the control offers, the one a screen reader runs for "activate"; it
// must be the press of a button or the toggle of a toggle. The click it makes comes a moment
// later from the event loop (the button is shown going down first).
void activate(int panel, int control) {
    QAccessibleInterface* iface =
        QAccessible::queryAccessibleInterface(Inspect_Control(panel, control));
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->actionInterface(), nullptr);
    const QStringList actions = iface->actionInterface()->actionNames();
    ASSERT_FALSE(actions.isEmpty());
    ASSERT_TRUE(actions.first() == QAccessibleActionInterface::pressAction() ||
                actions.first() == QAccessibleActionInterface::toggleAction())
        << actions.first().toStdString();
    iface->actionInterface()->doAction(actions.first());
}

// Activates the control and waits until its click, and whatever the click started, has run.
void activateAndWait(int panel, int control) {
    activate(panel, control);
    QTest::qWait(300);
    SensorTest::settle();
}

// A click as a hand makes it, the button held down for a moment: what the press sends has
// left before the release starts the command.
void userClick(int panel, int control) {
    QWidget* button = Inspect_Control(panel, control);
    QTest::mousePress(button, Qt::LeftButton);
    QTest::qWait(100);
    QTest::mouseRelease(button, Qt::LeftButton);
    SensorTest::settle();
}

bool sent(const std::vector<std::pair<int, int>>& requests, int command) {
    for (const auto& r : requests)
        if (r.first == command)
            return true;
    return false;
}

bool shown(int panel) {
    int visible = 0;
    GetPanelAttribute(panel, ATTR_PANEL_VISIBLE, &visible);
    return visible != 0;
}

int value(int panel, int control) {
    int v = -1;
    GetCtrlVal(panel, control, &v);
    return v;
}

// The command and argument words of each frame, which say what was asked of the controller.
std::vector<std::pair<int, int>> requests(const std::vector<WireFrame>& frames) {
    std::vector<std::pair<int, int>> out;
    for (const WireFrame& f : frames)
        out.emplace_back(f.command(), f.argument());
    return out;
}

class AccessibleMainPanel : public SensorTest {
  protected:
    void TearDown() override {
        loop_.clear();
        SensorTest::TearDown();
    }
    std::vector<WireFrame> frames() const { return wireFrames(*sim_); }
    std::string wire() const { return wireText(frames()); }

    // STOP from inside the running loop once `count` frames went out, through its action or
    // by the mouse. STOP is clicked by the mouse too when the mode never started or when its
    // action did not end the loop (noted), so that the test fails instead of hanging.
    void stopAfterFrames(std::size_t count, bool byAction) {
        const auto click = [] {
            QTest::mouseClick(Inspect_Control(panelHandles().pHandle, MAIN_BTN_STOP),
                              Qt::LeftButton);
            settle();
        };
        const auto act = [this, click] {
            // The button goes down at once; the session takes that press where it lives.
            activate(panelHandles().pHandle, MAIN_BTN_STOP);
            settle();
            if (acquisition().runState == RUN_GOING) {
                stopActionIgnored_ = true;
                click();
            }
        };
        stopActionIgnored_ = false;
        loop_.whenInsideLoop([this, count] { return sim_->receivedFrames().size() >= count; },
                             byAction ? std::function<void()>(act) : click, 10, click);
    }

    LoopActions loop_;
    bool stopActionIgnored_ = false;
};

TEST_F(AccessibleMainPanel, EachPanelToggle_ShowsItsPanelAndReleasesTheOthers_NothingSent) {
    PanelHandles& panels = panelHandles();
    const struct {
        const char* name;
        int toggle;
        const int* panel;
    } cases[] = {{"REC", MAIN_TOGGLE_REC, &panels.pRec},
                 {"PARA1", MAIN_TOGGLE_PARA1, &panels.pPara1},
                 {"CALIB", MAIN_TOGGLE_CALIB, &panels.pCalib},
                 {"PARA2", MAIN_TOGGLE_PARA2, &panels.pPara2},
                 {"PARA0", MAIN_TOGGLE_PARA0, &panels.pPara0}};
    const int* grouped[] = {&panels.pPara0, &panels.pPara1, &panels.pPara2, &panels.pRec,
                            &panels.pCalib};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        activateAndWait(panels.pHandle, c.toggle);
        for (const auto& other : cases)
            EXPECT_EQ(value(panels.pHandle, other.toggle), other.toggle == c.toggle) << other.name;
        for (const int* panel : grouped)
            EXPECT_EQ(shown(*panel), panel == c.panel) << "panel " << *panel;
    }
    ASSERT_FALSE(shown(panels.pConn));
    activateAndWait(panels.pHandle, MAIN_TOGGLE_CONNECT);
    EXPECT_TRUE(shown(panels.pConn));
    EXPECT_EQ(value(panels.pHandle, MAIN_TOGGLE_CONNECT), 1);
    EXPECT_TRUE(frames().empty()) << wire();
}

// Each button that talks to the controller sends through its action the requests its click
// sends; the modes that run until stopped are stopped through STOP's action.
TEST_F(AccessibleMainPanel, EachCommandButton_SendsWhatItsClickSends) {
    PanelHandles& panels = panelHandles();
    // RESET is shown with the analog output; it is tried shown, as a user finds it.
    SetCtrlAttribute(panels.pHandle, MAIN_BTN_RESET, ATTR_VISIBLE, 1);
    const struct {
        const char* name;
        int control;
        int command;
    } once[] = {{"DATA", MAIN_BTN_DATA, kvor::CMD_DATA64},
                {"SEND", MAIN_BTN_SEND, kvor::CMD_WRITE_RAM},
                {"GET", MAIN_BTN_GET, kvor::CMD_READ_RAM},
                {"TEACH", MAIN_BTN_TEACH, kvor::CMD_TEACH},
                {"RESET", MAIN_BTN_RESET, kvor::CMD_RESET_MAXMIN}};
    for (const auto& c : once) {
        SCOPED_TRACE(c.name);
        sim_->clearReceived();
        userClick(panels.pHandle, c.control);
        const auto clicked = requests(frames());
        ASSERT_TRUE(sent(clicked, c.command)) << "the click did not send it\n" << wire();
        sim_->clearReceived();
        activateAndWait(panels.pHandle, c.control);
        EXPECT_EQ(requests(frames()), clicked) << wire();
    }

    const struct {
        const char* name;
        int control;
        int command;
    } modes[] = {{"RUN", MAIN_BTN_RUN, kvor::CMD_MEASURE},
                 {"VIDEO", MAIN_BTN_VIDEO, kvor::CMD_DATA64}};
    constexpr std::size_t FRAMES = 8;
    for (const auto& c : modes) {
        SCOPED_TRACE(c.name);
        sim_->clearReceived();
        stopAfterFrames(FRAMES, false);
        userClick(panels.pHandle, c.control);
        ASSERT_FALSE(loop_.gaveUp()) << "the click did not start the mode\n" << wire();
        auto clicked = requests(frames());
        ASSERT_GE(clicked.size(), FRAMES) << wire();
        ASSERT_TRUE(sent(clicked, c.command)) << wire();
        clicked.resize(FRAMES);

        sim_->clearReceived();
        stopAfterFrames(FRAMES, true);
        activateAndWait(panels.pHandle, c.control);
        ASSERT_FALSE(loop_.gaveUp()) << "the action did not start the mode\n" << wire();
        EXPECT_FALSE(stopActionIgnored_) << "STOP's action did not end the mode";
        // STOP's own click ends a moment after its press ended the loop.
        QAbstractButton* stop =
            qobject_cast<QAbstractButton*>(Inspect_Control(panels.pHandle, MAIN_BTN_STOP));
        ASSERT_TRUE(QTest::qWaitFor([stop] { return !stop->isDown(); }, 1000));
        QTest::qWait(50);
        auto acted = requests(frames());
        const std::size_t count = acted.size();
        ASSERT_GE(count, FRAMES);
        acted.resize(FRAMES);
        EXPECT_EQ(acted, clicked) << wire();
        QTest::qWait(300);
        EXPECT_EQ(frames().size(), count) << "requests after STOP:\n" << wire();
    }
}

// The radio buttons choose where SEND writes: EEPROM's action makes SEND write the EEPROM.
TEST_F(AccessibleMainPanel, TargetRadioButton_ChoosesWhatSendWrites) {
    PanelHandles& panels = panelHandles();
    activateAndWait(panels.pHandle, MAIN_RBT_EEPROM);
    EXPECT_EQ(value(panels.pHandle, MAIN_RBT_EEPROM), 1);
    EXPECT_EQ(value(panels.pHandle, MAIN_RBT_RAM), 0);
    sim_->clearReceived();
    activateAndWait(panels.pHandle, MAIN_BTN_SEND);
    EXPECT_TRUE(sent(requests(frames()), kvor::CMD_WRITE_EEPROM)) << wire();
    EXPECT_FALSE(sent(requests(frames()), kvor::CMD_WRITE_RAM)) << wire();
}

// The workbench buttons open what their clicks open, without a byte on the line.
TEST_F(AccessibleMainPanel, WorkbenchButtons_OpenTheirDialogAndWindow) {
    PanelHandles& panels = panelHandles();
    const QString picture = projectPath("view.png");
    PopupSeam_AnswerFile(picture.toUtf8().constData());
    activateAndWait(panels.pHandle, MAIN_BTN_SAVE_IMAGE);
    EXPECT_TRUE(QFile::exists(picture));
    PopupSeam_Clear();
    activateAndWait(panels.pHandle, MAIN_BTN_EXPORT_CSV);
    ASSERT_EQ(PopupSeam_Records().size(), 1u);
    EXPECT_EQ(PopupSeam_Records()[0].kind, PopupRecord::FileSelect);
    activateAndWait(panels.pHandle, MAIN_BTN_STATISTICS);
    EXPECT_TRUE(shown(WindowWorkbench().statisticsPanel()));
    EXPECT_TRUE(frames().empty()) << wire();
}

// On the connection panel, TRY TO CONNECT's action checks the line as its click does.
TEST_F(AccessibleMainPanel, TryToConnect_ChecksTheLine) {
    PanelHandles& panels = panelHandles();
    activateAndWait(panels.pHandle, MAIN_TOGGLE_CONNECT);
    ASSERT_TRUE(shown(panels.pConn));
    sim_->clearReceived();
    activate(panels.pConn, CONN_BTN_TRY);
    QTest::qWait(1000);
    settle();
    EXPECT_TRUE(sent(requests(frames()), kvor::CMD_ECHO)) << wire();
}

} // namespace
