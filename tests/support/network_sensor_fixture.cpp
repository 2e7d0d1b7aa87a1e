// SPDX-License-Identifier: GPL-3.0-or-later
// The program started against the virtual controller behind a serial device server.
#include "network_sensor_fixture.h"

#include <QTest>

#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/com_port_map.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

// Brings up a network-served controller and the program in a fixed order: the simulator starts
// first, its address is mapped to COM1, and only then does the program start and find it there.
// The press helpers drive the panels, while the frame helpers read what sim_ has recorded.
// Teardown runs the other way, with the simulator stopping last.
std::string networkKindName(const ::testing::TestParamInfo<NetworkKind>& info) {
    return info.param == NetworkKind::Tcp ? "Tcp" : "Rfc2217";
}

void PrintTo(NetworkKind kind, std::ostream* os) {
    *os << (kind == NetworkKind::Tcp ? "tcp://" : "rfc2217://");
}

kvorsim::Options NetworkSensorTest::simOptions() const {
    kvorsim::Options options;
    options.pace = false;
    return options;
}

void NetworkSensorTest::SetUp() {
    WindowProgramTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so it is checked here.
    if (HasFatalFailure())
        return;
    kvorsim::NetworkOptions network;
    network.rfc2217 = kind() == NetworkKind::Rfc2217;
    sim_ = std::make_unique<kvorsim::TcpSimulator>(simOptions(), network);
    ASSERT_TRUE(sim_->start()) << sim_->errorText();
    ASSERT_EQ(SetComPortDevice(1, sim_->url().c_str()), 0) << sim_->url();
    startProgram();
}

void NetworkSensorTest::TearDown() {
    // Pending timers hold lambdas that use sim_ and the main panel, so they go before the program
    // ends.
    loop_.clear();
    WindowProgramTest::TearDown();
    if (sim_)
        sim_->stop();
}

void NetworkSensorTest::click(int panel, int control) {
    QTest::mouseClick(Inspect_Control(panel, control), Qt::LeftButton);
    settle();
}

void NetworkSensorTest::stopAfterFrames(std::size_t frames) {
    const auto stop = [] { click(panelHandles().pHandle, MAIN_BTN_STOP); };
    // The same click is action and fallback, so the program's loop is stopped even when the frames
    // never come.
    loop_.whenInsideLoop([this, frames] { return sim_->receivedFrames().size() >= frames; }, stop,
                         10, stop);
}

std::vector<WireFrame> NetworkSensorTest::frames() const {
    std::vector<WireFrame> out;
    for (const auto& f : sim_->receivedFrames())
        out.push_back({std::vector<std::uint8_t>(f.begin(), f.end())});
    return out;
}

std::string NetworkSensorTest::wire() const {
    return wireText(frames());
}

std::string NetworkSensorTest::lastStatus() {
    const auto history = Inspect_TextHistory(panelHandles().pHandle, MAIN_STATUS);
    return history.empty() ? std::string() : history.back();
}
