// SPDX-License-Identifier: GPL-3.0-or-later
// The line monitor as the user meets it: opened by its button or F12, it lists exactly the
// bytes that crossed the line (frames, junk, flushes, time-outs); closed, it takes nothing;
// the filter and Save as text keep what it shows.
#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "device/model/acquisition_buffers.h"
#include "device/monitor/line_monitor.h"
#include "fault_fixture.h"
#include "platform/gui/panel_decl.h"
#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "protocol/frame_codec.h"
#include "pty_pair.h"
#include "ui/monitor/line_monitor_window.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_decls.h"
#include "ui/shell/panel_ids.h"

namespace {

using Bytes = std::string;

// Drives the real monitor window through panel clicks and compares three views of the same
// traffic: the recorder's entries, the bytes the simulated controller received and the text in the
// window's list. Most helpers read the recorder directly, so they work whatever filter the window
// has; listText() and chooseFilter() go through the window's controls and need it opened first. A
// test that wants a fault sets it before pressing GET, then looks up the exchange by command code.
class LineMonitorWindow : public FaultTest {
  protected:
    // A full click that returns once the session did what the press asked and the window
    // drew what it reported.
    static void click(int panel, int control) {
        // Hides the base click of the same name, so a test can check entries and text right after
        // a click without settling itself.
        FaultTest::click(panel, control);
        settle();
    }
    // The monitor's window, once loaded; null before.
    static int monitorPanel() {
        for (int panel : Inspect_Panels())
            if (Inspect_Panel(panel)->window()->windowTitle() == "Line monitor")
                return panel;
        return 0;
    }
    static bool monitorShown() {
        const int panel = monitorPanel();
        // The check on 0 comes first, so Inspect_Panel() is not asked for a panel that is not
        // loaded yet.
        return panel > 0 && Inspect_Panel(panel)->isVisible();
    }
    void openByButton() {
        // The connection panel is shown first because the button sits on it. The assertion below
        // leaves only this helper: a test goes on after it fails.
        DisplayPanel(panelHandles().pConn);
        click(panelHandles().pConn, CONN_BTN_LINE_MONITOR);
        ASSERT_TRUE(monitorShown());
    }
    static std::vector<LineEntry> entries() {
        // Held until the copy is complete; callers then walk their own copy while the recorder is
        // free to take more.
        const auto held = LineMonitorRecorder().hold();
        const LineRing& ring = LineMonitorRecorder().entries();
        std::vector<LineEntry> all;
        // Runs over entry numbers from the ring's own begin(), so it does not assume that the
        // oldest entry held is number 0.
        for (std::uint64_t n = ring.begin(); n < ring.end(); ++n)
            all.push_back(ring.at(n));
        return all;
    }
    static std::size_t entryCount() {
        const auto held = LineMonitorRecorder().hold();
        return LineMonitorRecorder().entries().size();
    }
    static Bytes bytesOf(const LineEntry& e) {
        // The length is given explicitly, since frames contain 0x00 bytes that would otherwise end
        // the string early.
        return Bytes(reinterpret_cast<const char*>(e.bytes), static_cast<std::size_t>(e.kept));
    }
    // Every byte the program wrote, as the monitor lists it.
    static Bytes sentBytes() {
        Bytes all;
        for (const LineEntry& e : entries())
            if (e.kind == LineEntryKind::Sent)
                all += bytesOf(e);
        return all;
    }
    // The bytes that came in after the first command frame with `code` until the next one
    // sent: read and flushed alike, in order.
    static Bytes bytesAnswering(int code, std::vector<LineEntryKind>* kinds = nullptr) {
        Bytes in;
        bool after = false;
        // The first sent frame with the code switches collecting on and the next sent frame of
        // whatever code ends it. For Sent 104, Received, Sent 104, Received, only the first
        // Received counts, so a code sent twice gives its first answer both times.
        for (const LineEntry& e : entries()) {
            if (e.kind == LineEntryKind::Sent) {
                if (after)
                    break;
                after = EntryCode(e) == code;
                continue;
            }
            if (!after)
                continue;
            // Takes every kind seen in between, so a time-out shows up here although it adds no
            // bytes to the result.
            if (kinds)
                kinds->push_back(e.kind);
            if (e.kind == LineEntryKind::Received || e.kind == LineEntryKind::Flushed)
                in += bytesOf(e);
        }
        return in;
    }
    static std::string listText() {
        auto* box = qobject_cast<QPlainTextEdit*>(Inspect_Control(monitorPanel(), MONITOR_LIST));
        return box ? box->toPlainText().toLatin1().toStdString() : std::string();
    }
    static void chooseFilter(int code) {
        auto* ring = qobject_cast<QComboBox*>(Inspect_Control(monitorPanel(), MONITOR_RING_FILTER));
        ASSERT_NE(ring, nullptr);
        const int index = ring->findData(code);
        ASSERT_GE(index, 0) << code;
        ring->setCurrentIndex(index);
        // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so
        // the signal is sent by hand to stand in for one.
        emit ring->activated(index);
    }
    static void pressGet() { click(panelHandles().pHandle, MAIN_BTN_GET); }
    // The controller's first answer to `command` comes with `kind` of fault.
    void faultOnFirstAnswerTo(kvorsim::Fault kind, int command) {
        kvorsim::FaultSettings fault;
        fault.kind = kind;
        fault.command = command;
        fault.occurrence = 1;
        sim_->setFault(fault);
    }
    void TearDown() override {
        // Cleared before the base tears down, so the fault cannot hit an exchange made from there
        // on.
        sim_->setFault({});
        FaultTest::TearDown();
    }
};

TEST_F(LineMonitorWindow, ItsButton_OpensTheWindow_WithTheButtonsLabelAsName) {
    EXPECT_EQ(monitorPanel(), 0) << "the window is loaded only when first opened";
    QWidget* button = Inspect_Control(panelHandles().pConn, CONN_BTN_LINE_MONITOR);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), "Line monitor");
    openByButton();
    EXPECT_TRUE(LineMonitorRecorder().started());
}

TEST_F(LineMonitorWindow, F12_OpensTheWindow_WhileTheConnectionPanelIsClosed) {
    HidePanel(panelHandles().pConn);
    QWidget* window = Inspect_Panel(panelHandles().pHandle)->window();
    window->activateWindow();
    // Window shortcuts in Qt need the active window, and activateWindow() alone is only a request
    // to the window system.
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_F12);
    EXPECT_TRUE(monitorShown());
    EXPECT_TRUE(LineMonitorRecorder().started());
}

TEST_F(LineMonitorWindow, EveryControl_CarriesItsLabelAsAccessibleName) {
    openByButton();
    for (std::size_t i = 0; i < kMonitorPanelDecl.controlCount; ++i) {
        const ControlDecl& d = kMonitorPanelDecl.controls[i];
        QWidget* w = Inspect_Control(monitorPanel(), d.id);
        ASSERT_NE(w, nullptr) << d.label;
        EXPECT_EQ(w->accessibleName().toStdString(), d.label);
    }
}

TEST_F(LineMonitorWindow, Get_SentEntriesAreTheBytesTheControllerReceived_AnswersAreFrames) {
    openByButton();
    pressGet();
    const std::vector<std::uint8_t> received = sim_->receivedBytes();
    const Bytes wire(received.begin(), received.end());
    ASSERT_FALSE(wire.empty());
    // Compared as hex so a mismatch can be read in the failure message. Equality also means the
    // controller holds no bytes from before the monitor was opened.
    EXPECT_EQ(hexBytes(sentBytes()), hexBytes(wire));
    // Each command frame is answered by one frame with its code.
    for (const LineEntry& e : entries()) {
        if (e.kind != LineEntryKind::Sent)
            continue;
        const int code = EntryCode(e);
        const Bytes answer = bytesAnswering(code);
        // Must stop the test on a short answer: the word reads below index straight into these
        // bytes.
        ASSERT_EQ(answer.size(), static_cast<std::size_t>(kvor::FRAME_SIZE)) << hexBytes(answer);
        const auto* frame = reinterpret_cast<const unsigned char*>(answer.data());
        EXPECT_EQ(FrameWordAt(frame, 0), kvor::SYNC_IN) << hexBytes(answer);
        EXPECT_EQ(FrameWordAt(frame, kvor::CODE_OFFSET), code) << hexBytes(answer);
    }
}

TEST_F(LineMonitorWindow, List_ShowsEachEntryAsOneLine_AfterItsNextRefresh) {
    openByButton();
    pressGet();
    // Entries reach the list on a refresh, not as they are recorded, so the test waits before
    // comparing.
    processFor(1.2);
    std::string expected;
    for (const LineEntry& e : entries())
        expected += FormatLineEntry(e) + "\n";
    ASSERT_FALSE(expected.empty());
    // The widget's text has no line break after its last line: two entries read "a\nb", not
    // "a\nb\n".
    expected.pop_back();
    EXPECT_EQ(listText(), expected);
}

TEST_F(LineMonitorWindow, GarbageAnswer_TheJunkAndTheFrameBehindIt_AreAllListed) {
    // Five junk bytes by default.
    faultOnFirstAnswerTo(kvorsim::Fault::Garbage, kvor::CMD_READ_RAM);
    openByButton();
    pressGet();
    std::vector<LineEntryKind> kinds;
    const Bytes in = bytesAnswering(kvor::CMD_READ_RAM, &kinds);
    // Five junk bytes (never 0x00), then the answer frame: the first 36 bytes read as one
    // that is no frame, the rest flushed.
    ASSERT_EQ(in.size(), 5u + kvor::FRAME_SIZE) << hexBytes(in);
    EXPECT_EQ(in.substr(0, 5).find('\0'), Bytes::npos) << hexBytes(in);
    // The length 2 is needed: without it the string would end at the leading 0x00 and be empty.
    EXPECT_EQ(hexBytes(in.substr(5, 2)), hexBytes(Bytes("\x00\xAA", 2)));
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.front(), LineEntryKind::Received);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), LineEntryKind::Flushed), kinds.end());
    processFor(1.2);
    EXPECT_NE(listText().find("->PC  36 bytes, no frame: "), std::string::npos) << listText();
}

TEST_F(LineMonitorWindow, SilentController_TheTimeOutIsListedWithItsCommand_AndNoAnswer) {
    faultOnFirstAnswerTo(kvorsim::Fault::Silence, kvor::CMD_READ_RAM);
    openByButton();
    pressGet();
    std::vector<LineEntryKind> kinds;
    EXPECT_EQ(bytesAnswering(kvor::CMD_READ_RAM, &kinds), Bytes());
    ASSERT_FALSE(kinds.empty());
    // Being first also shows that nothing was read or flushed between the request and the
    // time-out.
    EXPECT_EQ(kinds.front(), LineEntryKind::TimedOut);
    const auto all = entries();
    const auto timeout = std::find_if(all.begin(), all.end(), [](const LineEntry& e) {
        return e.kind == LineEntryKind::TimedOut;
    });
    ASSERT_NE(timeout, all.end());
    EXPECT_EQ(timeout->code, kvor::CMD_READ_RAM);
    // The time stamps tell how long it waited: the time-out after the request.
    const auto request = std::find_if(all.begin(), all.end(), [](const LineEntry& e) {
        return e.kind == LineEntryKind::Sent && EntryCode(e) == kvor::CMD_READ_RAM;
    });
    ASSERT_NE(request, all.end());
    EXPECT_GE(timeout->ms - request->ms, 1500.0);
}

TEST_F(LineMonitorWindow, Closed_TakesNothing_AndReopened_GoesOn) {
    openByButton();
    pressGet();
    const std::size_t kept = entryCount();
    ASSERT_GT(kept, 0u);
    Inspect_Panel(monitorPanel())->close();
    EXPECT_FALSE(monitorShown());
    EXPECT_FALSE(LineMonitorRecorder().started());
    pressGet();
    // Equal, not smaller: closing stops the recording but keeps the entries, and reopening adds to
    // them.
    EXPECT_EQ(entryCount(), kept);
    openByButton();
    pressGet();
    EXPECT_GT(entryCount(), kept);
}

TEST_F(LineMonitorWindow, PauseAndClear) {
    openByButton();
    click(monitorPanel(), MONITOR_BTN_PAUSE);
    pressGet();
    EXPECT_EQ(entryCount(), 0u);
    // The same button resumes, so the entries counted next come from the second GET alone.
    click(monitorPanel(), MONITOR_BTN_PAUSE);
    pressGet();
    EXPECT_GT(entryCount(), 0u);
    click(monitorPanel(), MONITOR_BTN_CLEAR);
    EXPECT_EQ(entryCount(), 0u);
    EXPECT_EQ(listText(), "");
}

TEST_F(LineMonitorWindow, FilterByCode_ShowsThatCodeAndTheEvents_AndSaveWritesWhatItShows) {
    openByButton();
    pressGet();
    chooseFilter(kvor::CMD_READ_CALIB);
    const std::string shown = listText();
    std::size_t lines = 0;
    for (std::size_t begin = 0; begin < shown.size();) {
        std::size_t end = shown.find('\n', begin);
        // The last line has no line break, so it ends at the text's end. For "ab\ncd" the lines
        // start at 0 and 3, and begin becomes 6, past the size of 5, which ends the loop.
        if (end == std::string::npos)
            end = shown.size();
        const std::string line = shown.substr(begin, end - begin);
        // Events carry "--" in place of a code and pass the filter, hence at least four lines
        // below rather than exactly four.
        EXPECT_TRUE(line.find("READ_CALIB (104)") != std::string::npos ||
                    line.find("  --    ") != std::string::npos)
            << line;
        ++lines;
        begin = end + 1;
    }
    // GET reads both calibration headers: two requests, two answers.
    EXPECT_GE(lines, 4u) << shown;

    const QString path = projectPath("monitor.txt");
    // The file name is set up before the click, because the click itself asks for it.
    PopupSeam_AnswerFile(path.toLatin1().constData());
    click(monitorPanel(), MONITOR_BTN_SAVE);
    EXPECT_EQ(fileBytes(path.toStdString()),
              "Line monitor: times in ms since the monitor was started\n" + shown + "\n");
    // The expected text is cut to 72 characters like the status line, since a long project path
    // can exceed that.
    EXPECT_EQ(lastStatus(), ("Line monitor saved: " + path.toStdString()).substr(0, 72));
}

} // namespace
