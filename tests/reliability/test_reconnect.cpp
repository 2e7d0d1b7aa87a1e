// SPDX-License-Identifier: GPL-3.0-or-later
// A device that goes and comes back: the controller closes its pty and makes a new one under
// the same stable link (as a USB adapter pulled and plugged in again reappears under its
// /dev/serial/by-id name). The values on screen turn grey, the program opens the device again
// by itself and identifies the controller anew; a RUN that the loss ended stays ended.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "fault_fixture.h"
#include "platform/gui/ui.h"
#include "platform/services/com_port_map.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "ui/serial/stale_values.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

// Command and argument of each frame of an identification, in order.
const std::vector<std::pair<int, int>> kIdentification = {
    {kvor::CMD_DUMMY, 0},     {kvor::CMD_ECHO, 0},     {kvor::CMD_FIRMWARE, 0},
    {kvor::CMD_HARDWARE, 0},  {kvor::CMD_UM_TEACH, 0}, {kvor::CMD_READ_RAM, 0},
    {kvor::CMD_READ_RAM, 1},  {kvor::CMD_READ_RAM, 2}, {kvor::CMD_READ_CALIB, 1},
    {kvor::CMD_READ_CALIB, 0}};

class Reconnect : public FaultTest {
  protected:
    bool startProgramInSetUp() const override { return false; }
    void SetUp() override {
        FaultTest::SetUp();
        // Short, so that the status texts that name it are not cut.
        link_ = projectPath("usb0").toStdString();
        ASSERT_TRUE(sim_->setStableLink(link_));
        ASSERT_EQ(SetComPortDevice(1, link_.c_str()), 0);
        startProgram();
        sim_->clearReceived();
    }

    // Processes events until `done` holds or `seconds` have passed; true when it held.
    static bool processUntil(const std::function<bool()>& done, double seconds) {
        const double end = Timer() + seconds;
        while (!done()) {
            if (Timer() > end)
                return false;
            ProcessSystemEvents();
        }
        return true;
    }
    static bool statusStartsWith(const std::string& prefix) {
        return lastStatus().rfind(prefix, 0) == 0;
    }
    std::string removedText() const { return "Serial port closed: device removed (" + link_ + ")"; }
    std::vector<std::pair<int, int>> commandsSent() const {
        std::vector<std::pair<int, int>> sent;
        for (const WireFrame& f : wireFrames(*sim_))
            sent.emplace_back(f.command(), f.argument());
        return sent;
    }
    static int background(int control) {
        int colour = -1;
        GetCtrlAttribute(panelHandles().pHandle, control, ATTR_TEXT_BGCOLOR, &colour);
        return colour;
    }
    // Pulls the device and waits until the program noticed.
    void unplugAndWaitForTheLoss() {
        sim_->unplug();
        ASSERT_TRUE(processUntil([] { return ValuesAreStale(); }, 3)) << lastStatus();
        // The greying and the status text are drawn one after the other: both are there once
        // the program is done with the loss.
        settle();
        EXPECT_EQ(lastStatus(), removedText());
    }
    void replugAndWaitForTheReconnect() {
        sim_->clearReceived();
        clearStatusHistory();
        ASSERT_TRUE(sim_->replug()) << sim_->errorText();
        ASSERT_TRUE(processUntil([] { return statusStartsWith("Reconnected - "); }, 6))
            << lastStatus() << "\n"
            << wire();
        settle();
    }

    std::string link_;
};

TEST_F(Reconnect, PtyClosedAndMadeAgainUnderTheSameLink_EndsInAFreshIdentification) {
    unplugAndWaitForTheLoss();
    replugAndWaitForTheReconnect();

    EXPECT_EQ(commandsSent(), kIdentification) << wire();
    const std::vector<WireFrame> frames = wireFrames(*sim_);
    ASSERT_FALSE(frames.empty());
    std::string dummy = "00 55 ";
    for (int i = 0; i < 34; ++i)
        dummy += "00 ";
    EXPECT_EQ(frames.front().hex(), dummy);
    const std::vector<std::string> history = statusHistory();
    EXPECT_NE(std::find(history.begin(), history.end(),
                        ("Device back - reconnecting " + link_ + " ...").substr(0, 72)),
              history.end())
        << wire();
    EXPECT_TRUE(statusStartsWith("Reconnected - K-VOR-QX-55")) << lastStatus();
    EXPECT_EQ(dimmedButtons(), "");
}

TEST_F(Reconnect, LostDevice_GreysTheValues_UntilARunShowsLiveOnesAgain) {
    unplugAndWaitForTheLoss();
    EXPECT_EQ(background(MAIN_NUM_MVALUE), VAL_LT_GRAY);
    EXPECT_EQ(background(MAIN_NUM_POS_A), VAL_LT_GRAY);
    replugAndWaitForTheReconnect();
    // Values from before the loss are still old ones.
    EXPECT_EQ(background(MAIN_NUM_MVALUE), VAL_LT_GRAY);

    sim_->clearReceived();
    whenInsideLoop([this] { return sim_->receivedFrames().size() >= 3; },
                   [] { click(panelHandles().pHandle, MAIN_BTN_STOP); }, 10,
                   [] { click(panelHandles().pHandle, MAIN_BTN_STOP); });
    click(panelHandles().pHandle, MAIN_BTN_RUN);
    ASSERT_GE(wireFrames(*sim_).size(), 3u) << "RUN did not run";
    EXPECT_EQ(wireFrames(*sim_).back().command(), kvor::CMD_MEASURE) << wire();
    EXPECT_FALSE(ValuesAreStale());
    EXPECT_NE(background(MAIN_NUM_MVALUE), VAL_LT_GRAY);
}

TEST_F(Reconnect, RunEndedByTheLoss_IsNotStartedAgain) {
    whenInsideLoop([this] { return sim_->receivedFrames().size() >= 3; },
                   [this] { sim_->unplug(); }, 10,
                   [] { click(panelHandles().pHandle, MAIN_BTN_STOP); });
    click(panelHandles().pHandle, MAIN_BTN_RUN);
    ASSERT_NE(acquisition().runState, 0);
    ASSERT_TRUE(processUntil([] { return ValuesAreStale(); }, 3)) << lastStatus();

    replugAndWaitForTheReconnect();
    processFor(1.5);
    EXPECT_EQ(commandsSent(), kIdentification) << wire();
}

TEST_F(Reconnect, DeviceStillAway_NothingIsSent_AndTheWatchGoesOn) {
    unplugAndWaitForTheLoss();
    processFor(2.5);
    EXPECT_EQ(lastStatus(), removedText());
    EXPECT_TRUE(ValuesAreStale());
    // Back later than the first looks: still found.
    replugAndWaitForTheReconnect();
    EXPECT_EQ(commandsSent(), kIdentification) << wire();
}

} // namespace
