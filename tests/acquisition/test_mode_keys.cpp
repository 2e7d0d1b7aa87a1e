// SPDX-License-Identifier: GPL-3.0-or-later
// The main actions from the keyboard: each Alt+letter presses its button (the command goes out
// on the wire), and Escape ends a running mode as STOP does.
#include <algorithm>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "mode_fixture.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "protocol/commands.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

class ModeKeys : public ModeTest {
  protected:
    // Presses Escape inside the running loop once `frames` frames went out; a press that does
    // not stop the loop is noted and STOP is clicked, so that a broken key fails the test
    // instead of leaving the loop running.
    void escapeAfterFrames(std::size_t frames);
    // A mnemonic clicks its button a moment later (the button is shown going down and up
    // first); a mode it starts runs, and ends, inside this wait.
    static void pressMnemonic(Qt::Key key);

    bool escapeIgnored_ = false;
};

// Keys go to the main window itself: a key on a focused mode button would stop a loop through
// that button's own key handling, whatever the shortcuts do.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* window = Inspect_Panel(panelHandles().pHandle)->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, key, modifiers);
}

void ModeKeys::pressMnemonic(Qt::Key key) {
    pressKey(key, Qt::AltModifier);
    QTest::qWait(300);
    settle();
}

void ModeKeys::escapeAfterFrames(std::size_t frames) {
    whenInsideLoop([this, frames] { return sim_->receivedFrames().size() >= frames; },
                   [this] {
                       pressKey(Qt::Key_Escape);
                       settle();
                       if (acquisition().runState == RUN_GOING) {
                           escapeIgnored_ = true;
                           click(MAIN_BTN_STOP);
                       }
                   },
                   10, [] { click(MAIN_BTN_STOP); });
}

bool sawCommand(const std::vector<ModeTest::Frame>& frames, int command) {
    return std::any_of(frames.begin(), frames.end(),
                       [command](const ModeTest::Frame& f) { return f.command() == command; });
}

TEST_F(ModeKeys, AltLetter_PressesItsButton_CommandGoesOut) {
    struct Case {
        const char* button;
        Qt::Key key;
        int command;
        bool loops; // runs until stopped
    };
    const Case cases[] = {
        {"RUN", Qt::Key_R, kvor::CMD_MEASURE, true},
        {"VIDEO", Qt::Key_V, kvor::CMD_DATA64, true},
        {"DATA", Qt::Key_D, kvor::CMD_DATA64, false},
        {"SEND", Qt::Key_N, kvor::CMD_WRITE_RAM, false},
        {"GET", Qt::Key_G, kvor::CMD_READ_RAM, false},
        {"TEACH", Qt::Key_T, kvor::CMD_TEACH, false},
    };
    for (const Case& c : cases) {
        sim_->clearReceived();
        escapeIgnored_ = false;
        if (c.loops)
            escapeAfterFrames(4);
        pressMnemonic(c.key);
        EXPECT_FALSE(gaveUp()) << c.button << ": the mode did not start";
        EXPECT_FALSE(escapeIgnored_) << c.button << ": Escape did not end the mode";
        EXPECT_TRUE(sawCommand(frames(), c.command)) << c.button << "\n" << wire();
    }
}

TEST_F(ModeKeys, Escape_EndsRun_NoRequestAfterTheStop) {
    sim_->clearReceived();
    escapeAfterFrames(5);
    pressMnemonic(Qt::Key_R);
    ASSERT_FALSE(gaveUp()) << "RUN did not start\n" << wire();
    ASSERT_FALSE(escapeIgnored_) << "Escape did not end RUN\n" << wire();
    EXPECT_EQ(acquisition().runState, 1);
    EXPECT_EQ(lastStatus(), "Data-Transfer Stopped!");
    const std::size_t sent = frames().size();
    processFor(0.5);
    EXPECT_EQ(frames().size(), sent) << "requests after Escape:\n" << wire();
}

TEST_F(ModeKeys, ButtonsShowTheirKeysAndKeepPlainNames) {
    struct Case {
        int control;
        const char* name;
        const char* tooltip;
    };
    const Case cases[] = {
        {MAIN_BTN_RUN, "RUN", "Alt+R"},     {MAIN_BTN_VIDEO, "VIDEO", "Alt+V"},
        {MAIN_BTN_DATA, "DATA", "Alt+D"},   {MAIN_BTN_STOP, "STOP", "Alt+S, Esc"},
        {MAIN_BTN_SEND, "SEND", "Alt+N"},   {MAIN_BTN_GET, "GET", "Alt+G"},
        {MAIN_BTN_TEACH, "TEACH", "Alt+T"},
    };
    for (const Case& c : cases) {
        QWidget* button = Inspect_Control(panelHandles().pHandle, c.control);
        EXPECT_EQ(button->accessibleName().toStdString(), c.name);
        EXPECT_EQ(button->toolTip().toStdString(), c.tooltip) << c.name;
    }
}

} // namespace
