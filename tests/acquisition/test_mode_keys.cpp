// SPDX-License-Identifier: GPL-3.0-or-later
// The main actions from the keyboard: each Alt+letter presses its button (the command goes out
// on the wire), and Escape ends a running mode as STOP does.
#include <algorithm>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "acquisition/acquisition_buffers.h"
#include "mode_fixture.h"
#include "platform/ui.h"
#include "platform/ui_inspect.h"
#include "serial/com232.h"
#include "serial/protocol.h"
#include "shell/app_shell.h"
#include "shell/panel_ids.h"

namespace {

using ModeKeys = ModeTest;

QWidget* mainWindow() {
    QWidget* window = Inspect_Panel(pHandle)->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return window;
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* window = mainWindow();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
}

// A mnemonic clicks its button a moment later (the button is shown going down and up first);
// a mode it starts runs, and ends, inside this wait.
void pressMnemonic(Qt::Key key) {
    pressKey(key, Qt::AltModifier);
    QTest::qWait(300);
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
        if (c.loops)
            whenInsideLoop([this] { return sim_->receivedFrames().size() >= 4; },
                           [] { pressKey(Qt::Key_Escape); }, 10, [] { click(MAIN_BTN_STOP); });
        pressMnemonic(c.key);
        EXPECT_FALSE(gaveUp()) << c.button << ": Escape did not end the mode";
        EXPECT_TRUE(sawCommand(frames(), c.command)) << c.button << "\n" << wire();
    }
}

TEST_F(ModeKeys, Escape_EndsRun_NoRequestAfterTheStop) {
    whenInsideLoop([this] { return sim_->receivedFrames().size() >= 5; },
                   [] { pressKey(Qt::Key_Escape); }, 10, [] { click(MAIN_BTN_STOP); });
    sim_->clearReceived();
    pressMnemonic(Qt::Key_R);
    ASSERT_FALSE(gaveUp()) << "Escape did not end RUN\n" << wire();
    EXPECT_EQ(stop_flag, 1);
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
        QWidget* button = Inspect_Control(pHandle, c.control);
        EXPECT_EQ(button->accessibleName().toStdString(), c.name);
        EXPECT_EQ(button->toolTip().toStdString(), c.tooltip) << c.name;
    }
}

} // namespace
