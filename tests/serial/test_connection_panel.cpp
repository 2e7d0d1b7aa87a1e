// SPDX-License-Identifier: GPL-3.0-or-later
// The connection panel against the virtual controller: opening it, trying a port, keeping or
// dropping the settings, switching the sensor's baud rate, and its place among the panels.
#include <string>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "device/status_line.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/com_port_map.h"
#include "platform/services/rs232.h"
#include "sensor_fixture.h"
#include "serial_fixtures.h"
#include "ui/serial/connection_panel.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

using ConnectionPanel = SerialTest;

void click(int panel, int control) {
    QTest::mouseClick(Inspect_Control(panel, control), Qt::LeftButton);
    SensorTest::settle();
}

int value(int panel, int control) {
    int v = -1;
    GetCtrlVal(panel, control, &v);
    return v;
}

int dimmed(int panel, int control) {
    int v = -1;
    GetCtrlAttribute(panel, control, ATTR_DIMMED, &v);
    return v;
}

bool panelShown(int panel) {
    int v = 0;
    GetPanelAttribute(panel, ATTR_PANEL_VISIBLE, &v);
    return v != 0;
}

std::string lastText(int panel, int control) {
    const auto history = Inspect_TextHistory(panel, control);
    return history.empty() ? std::string() : history.back();
}

int word(const kvorsim::CommandFrame& frame, int byte) {
    return (frame[byte] << 8) | frame[byte + 1];
}

// The frames with a given command code the simulator received.
int framesWithCommand(const kvorsim::PtySimulator& sim, int command) {
    int n = 0;
    for (const auto& frame : sim.receivedFrames())
        n += word(frame, 2) == command;
    return n;
}

// The mouse-down resynchronises the line with a dummy frame before the command. Every frame
// written first discards what the line has not carried yet, so the button is let go only once
// the dummy frame is through, as after a hand's click. False when no dummy frame came.
bool pressChangeBaudRate(kvorsim::PtySimulator& sim) {
    const std::size_t framesBefore = sim.receivedFrames().size();
    QWidget* button = Inspect_Control(panelHandles().pConn, CONN_BTN_CHANGE_BAUD);
    QTest::mousePress(button, Qt::LeftButton);
    const bool dummySeen = sim.waitForFrames(framesBefore + 1, std::chrono::seconds(5));
    QTest::mouseRelease(button, Qt::LeftButton);
    SensorTest::settle();
    return dummySeen;
}

void openPanel() {
    click(panelHandles().pHandle, MAIN_TOGGLE_CONNECT);
    ASSERT_TRUE(panelShown(panelHandles().pConn));
}

TEST_F(ConnectionPanel, ToggleCannotBeSwitchedOffByHand) {
    PanelHandles& panels = panelHandles();

    openPanel();
    EXPECT_EQ(value(panels.pHandle, MAIN_TOGGLE_CONNECT), 1);
    EXPECT_EQ(dimmed(panels.pConn, CONN_BTN_ACCEPT), 1);
    click(panels.pHandle, MAIN_TOGGLE_CONNECT);
    EXPECT_EQ(value(panels.pHandle, MAIN_TOGGLE_CONNECT), 1);
    EXPECT_TRUE(panelShown(panels.pConn));
}

TEST_F(ConnectionPanel, DiscardAtOnceChangesNothingAndClosesThePanel) {
    PanelHandles& panels = panelHandles();

    openPanel();
    click(panels.pConn, CONN_BTN_DISCARD);
    EXPECT_FALSE(panelShown(panels.pConn));
    EXPECT_EQ(value(panels.pHandle, MAIN_TOGGLE_CONNECT), 0);
    EXPECT_EQ(sensorLink().port, 1);
    EXPECT_EQ(sensorLink().baudIndex, 1);
    EXPECT_GE(GetInQLen(1), 0) << "the port in use stays open";
}

TEST_F(ConnectionPanel, TryWithMissingDeviceClosesThePortAndDiscardRestoresTheNumbers) {
    SensorLink& line = sensorLink();
    PanelHandles& panels = panelHandles();

    ASSERT_EQ(SetComPortDevice(9, "/dev/kvor-no-such-device"), 0);
    openPanel();
    const int typeBefore = value(panels.pConn, CONN_RING_COMTYPE);
    SetCtrlVal(panels.pConn, CONN_NUM_COMPORT, 9);
    SetCtrlVal(panels.pConn, CONN_RING_BAUDRATE, 4);
    SetCtrlVal(panels.pConn, CONN_RING_COMTYPE, typeBefore == 0 ? 1 : 0);
    click(panels.pConn, CONN_BTN_TRY);
    EXPECT_EQ(line.baudIndex, 4) << "the try takes the ring's baud rate";
    EXPECT_EQ(lastText(panels.pHandle, MAIN_STATUS), "No serial port found");
    EXPECT_EQ(lastText(panels.pConn, CONN_STATUS), "No serial port found");
    EXPECT_EQ(dimmed(panels.pConn, CONN_BTN_ACCEPT), 1);
    EXPECT_EQ(GetInQLen(1), RS232_PORT_NOT_OPEN) << "the previous port was closed";

    click(panels.pConn, CONN_BTN_DISCARD);
    EXPECT_EQ(line.port, 1);
    EXPECT_EQ(line.baudIndex, 1);
    EXPECT_EQ(connectionChoice().comtype, typeBefore);
    EXPECT_EQ(value(panels.pConn, CONN_NUM_COMPORT), 1);
    EXPECT_EQ(value(panels.pConn, CONN_RING_BAUDRATE), 1);
    EXPECT_EQ(value(panels.pConn, CONN_RING_COMTYPE), typeBefore);
    EXPECT_EQ(GetInQLen(1), RS232_PORT_NOT_OPEN) << "Discard does not reopen the port";
}

TEST_F(ConnectionPanel, AcceptKeepsThePanelValues) {
    PanelHandles& panels = panelHandles();

    openPanel();
    SetCtrlVal(panels.pConn, CONN_RING_COMTYPE, 1);
    click(panels.pConn, CONN_BTN_TRY);
    ASSERT_EQ(dimmed(panels.pConn, CONN_BTN_ACCEPT), 0) << lastText(panels.pHandle, MAIN_STATUS);
    click(panels.pConn, CONN_BTN_ACCEPT);
    EXPECT_EQ(connectionChoice().comtype, 1);
    EXPECT_EQ(sensorLink().port, 1);
    EXPECT_FALSE(panelShown(panels.pConn));
    EXPECT_EQ(value(panels.pHandle, MAIN_TOGGLE_CONNECT), 0);
}

TEST_F(ConnectionPanel, BaudRateChangeTellsTheSensorAndReopensAtTheNewSpeed) {
    PanelHandles& panels = panelHandles();

    struct Case {
        int index;
    };
    // The second case changes to the index already in use: the command still goes out.
    int round = 0;
    for (const Case& c : {Case{4}, Case{4}}) {
        SCOPED_TRACE(testing::Message() << "change " << ++round);
        sim_->clearReceived();
        SetCtrlVal(panels.pConn, CONN_RING_BAUDRATE, c.index);
        ASSERT_TRUE(pressChangeBaudRate(*sim_)) << "no dummy frame";
        ASSERT_EQ(framesWithCommand(*sim_, 0), 1) << hexBytes(receivedFrameBytes());
        ASSERT_EQ(framesWithCommand(*sim_, 190), 1) << hexBytes(receivedFrameBytes());
        EXPECT_EQ(word(sim_->receivedFrames().back(), 4), c.index);
        EXPECT_EQ(lastText(panels.pHandle, MAIN_STATUS), "Baudrate-change OK!");
        EXPECT_EQ(lastText(panels.pConn, CONN_STATUS), "Baudrate-change OK!");
        EXPECT_EQ(sim_->engine([](kvorsim::Engine& e) { return e.baudIndex(); }), c.index);
        EXPECT_EQ(sensorLink().baudIndex, c.index);
        // The reopened port has its receive callback: an echo check passes.
        EXPECT_EQ(fromSession([] { return CheckComLine(sensorLink().port); }), 1);
    }
}

// Once the sensor has switched, the new speed is the one in effect: Discard keeps it on the
// panel and in baudIndex, and the settings file saved at close holds it for the next start.
TEST_F(ConnectionPanel, DiscardAfterABaudRateChange_KeepsTheNewSpeedAndTheSettingsFileSavesIt) {
    SensorLink& line = sensorLink();
    PanelHandles& panels = panelHandles();

    openPanel();
    SetCtrlVal(panels.pConn, CONN_RING_BAUDRATE, 4);
    ASSERT_TRUE(pressChangeBaudRate(*sim_)) << "no dummy frame";
    ASSERT_EQ(lastText(panels.pConn, CONN_STATUS), "Baudrate-change OK!");
    ASSERT_EQ(sim_->engine([](kvorsim::Engine& e) { return e.baudIndex(); }), 4);

    click(panels.pConn, CONN_BTN_DISCARD);
    EXPECT_FALSE(panelShown(panels.pConn));
    EXPECT_EQ(value(panels.pConn, CONN_RING_BAUDRATE), 4);
    EXPECT_EQ(line.baudIndex, 4);
    EXPECT_EQ(line.port, 1);
    EXPECT_EQ(fromSession([] { return CheckComLine(sensorLink().port); }), 1)
        << "the port stays open at the new speed";

    Inspect_Panel(panels.pHandle)->close();
    settle();
    QFile file(projectPath("QX-DU-Zirir.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string saved = file.readAll().toStdString();
    EXPECT_NE(saved.find("BAUDRATE = 4"), std::string::npos) << saved;
}

TEST_F(ConnectionPanel, BaudRateChangeWithoutAnswerKeepsThePortAtTheOldSpeed) {
    PanelHandles& panels = panelHandles();

    kvorsim::FaultSettings fault;
    fault.kind = kvorsim::Fault::Silence;
    fault.command = 190;
    sim_->setFault(fault);
    SetCtrlVal(panels.pConn, CONN_RING_BAUDRATE, 3);
    click(panels.pConn, CONN_BTN_CHANGE_BAUD);
    EXPECT_EQ(lastText(panels.pHandle, MAIN_STATUS), "Timeout: changing RS-232-baudrate...");
    EXPECT_EQ(sensorLink().baudIndex, 3) << "the index is taken although the sensor did not answer";
    sim_->setFault(kvorsim::FaultSettings{});
    EXPECT_EQ(fromSession([] { return CheckComLine(sensorLink().port); }), 1)
        << "the port stays open";
}

TEST_F(ConnectionPanel, LeftClickOnItsButtonsStopsARunningLoop) {
    PanelHandles& panels = panelHandles();
    const auto running = [] { acquisition().runState = RUN_GOING; };
    const auto runState = [] { return static_cast<int>(acquisition().runState); };

    for (int control : {CONN_BTN_TRY, CONN_BTN_ACCEPT, CONN_BTN_DISCARD, CONN_BTN_CHANGE_BAUD}) {
        onSession(running);
        QTest::mousePress(Inspect_Control(panels.pConn, control), Qt::LeftButton);
        settle();
        EXPECT_EQ(fromSession(runState), 1) << "control " << control;
        QTest::mouseRelease(Inspect_Control(panels.pConn, control), Qt::LeftButton);
        settle();
    }
    onSession(running);
    QTest::mousePress(Inspect_Control(panels.pHandle, MAIN_TOGGLE_CONNECT), Qt::LeftButton);
    settle();
    EXPECT_EQ(fromSession(runState), 1);
}

// The program started against a sensor that answers nothing: the echo check fails and the
// connection panel is offered.
class SilentSensorAtStart : public SerialTest {
  protected:
    kvorsim::Options simOptions() const override {
        kvorsim::Options options = SerialTest::simOptions();
        options.fault.kind = kvorsim::Fault::Silence;
        return options;
    }
};

// The child panel the user sees where two child panels of the main panel overlap; 0 when
// neither.
int panelInFront(int first, int second) {
    const QRect overlap = Inspect_Panel(first)->geometry() & Inspect_Panel(second)->geometry();
    const QWidget* seen = Inspect_Panel(panelHandles().pHandle)->childAt(overlap.center());
    for (int panel : {first, second}) {
        const QWidget* w = Inspect_Panel(panel);
        if (seen == w || w->isAncestorOf(seen))
            return panel;
    }
    return 0;
}

// What a press lands on, inside a child panel.
enum class Spot { Background, Label, Field, DimmedControl };

const char* spotName(Spot spot) {
    switch (spot) {
    case Spot::Background:
        return "its background";
    case Spot::Label:
        return "a label";
    case Spot::Field:
        return "a field";
    case Spot::DimmedControl:
        return "a dimmed control";
    }
    return "";
}

// Fields are pressed rather than buttons, which would start what they stand for.
bool isSpot(const QWidget* seen, Spot spot) {
    switch (spot) {
    case Spot::Background:
        return seen == nullptr;
    case Spot::Label:
        return qobject_cast<const QLabel*>(seen) != nullptr;
    case Spot::Field:
        return qobject_cast<const QLineEdit*>(seen) && seen->isEnabled();
    case Spot::DimmedControl:
        return seen && !qobject_cast<const QLabel*>(seen) && !seen->isEnabled();
    }
    return false;
}

// A click on a spot of `panel` that `other` does not cover, as a user clicks a panel that lies
// partly behind another one.
void clickUncoveredPart(int panel, int other, Spot spot = Spot::Background) {
    QWidget* w = Inspect_Panel(panel);
    const QRect covered = Inspect_Panel(other)->geometry();
    for (int y = 5; y < w->height(); y += 5) {
        for (int x = 5; x < w->width(); x += 5) {
            QWidget* seen = w->childAt(x, y);
            if (covered.contains(w->mapToParent(QPoint(x, y))) || !isSpot(seen, spot))
                continue;
            QWidget* target = seen ? seen : w;
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(w, QPoint(x, y)));
            return;
        }
    }
    ADD_FAILURE() << "panel " << panel << " shows no " << spotName(spot) << " outside panel "
                  << other;
}

TEST_F(SilentSensorAtStart, ConnectionPanelOfferedAtStartIsInFrontOfPara0) {
    PanelHandles& panels = panelHandles();

    ASSERT_TRUE(panelShown(panels.pConn));
    ASSERT_TRUE(panelShown(panels.pPara0));
    EXPECT_EQ(panelInFront(panels.pConn, panels.pPara0), panels.pConn)
        << "PARA0 hides the connection panel";
}

TEST_F(ConnectionPanel, AChildPanelPressedAnywhereComesInFrontOfTheOthers) {
    PanelHandles& panels = panelHandles();

    openPanel();
    ASSERT_TRUE(panelShown(panels.pPara0));
    ASSERT_EQ(panelInFront(panels.pConn, panels.pPara0), panels.pConn);
    for (Spot spot : {Spot::Background, Spot::Label, Spot::Field, Spot::DimmedControl}) {
        SCOPED_TRACE(spotName(spot));
        clickUncoveredPart(panels.pPara0, panels.pConn, spot);
        EXPECT_EQ(panelInFront(panels.pConn, panels.pPara0), panels.pPara0);
        clickUncoveredPart(panels.pConn, panels.pPara0, spot);
        EXPECT_EQ(panelInFront(panels.pConn, panels.pPara0), panels.pConn);
    }
    EXPECT_TRUE(panelShown(panels.pConn)) << "a press closed the connection panel";
}

// The panel toggles still choose the panel in front of the shared place, over the connection
// panel that a press brought forward, and leave that panel open.
TEST_F(ConnectionPanel, PanelTogglesStillShowTheirPanelInFront) {
    PanelHandles& panels = panelHandles();

    openPanel();
    clickUncoveredPart(panels.pPara0, panels.pConn);
    clickUncoveredPart(panels.pConn, panels.pPara0);
    ASSERT_EQ(panelInFront(panels.pConn, panels.pPara0), panels.pConn);
    click(panels.pHandle, MAIN_TOGGLE_PARA1);
    EXPECT_FALSE(panelShown(panels.pPara0));
    EXPECT_EQ(panelInFront(panels.pConn, panels.pPara1), panels.pPara1);
    clickUncoveredPart(panels.pConn, panels.pPara1, Spot::Label);
    EXPECT_EQ(panelInFront(panels.pConn, panels.pPara1), panels.pConn);
    click(panels.pHandle, MAIN_TOGGLE_REC);
    EXPECT_EQ(panelInFront(panels.pConn, panels.pRec), panels.pRec);
    EXPECT_TRUE(panelShown(panels.pConn));
    EXPECT_EQ(value(panels.pHandle, MAIN_TOGGLE_CONNECT), 1);
}

} // namespace
