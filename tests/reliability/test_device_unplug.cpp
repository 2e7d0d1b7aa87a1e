// SPDX-License-Identifier: GPL-3.0-or-later
// A device pulled out: a sensor-driven recording, which sends no request that could time out,
// ends on the port's error alone, and the status names the device that was open.
#include <gtest/gtest.h>

#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "fault_fixture.h"
#include "platform/gui/ui.h"
#include "platform/services/com_port_map.h"
#include "platform/services/timing.h"
#include "ui/recorder/recorder_setup.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

class DeviceUnplug : public FaultTest {
  protected:
    kvorsim::Options simOptions() const override {
        kvorsim::Options options = FaultTest::simOptions();
        options.recorderIntervalMs = 100;
        return options;
    }
};

TEST_F(DeviceUnplug, SensorDrivenRecording_EndsAtOnce_WithTheDeviceNamed_AndKeepsItsRows) {
    PanelHandles& panels = panelHandles();

    // The sensor's own RS-232 mode (PARA0 word 9) makes it send samples unasked.
    sim_->engine([](kvorsim::Engine& e) {
        kvorsim::Block common = e.ramBlock(0);
        common[9] = 1;
        e.setRamBlock(0, common);
        return 0;
    });
    SetCtrlVal(panels.pRec, REC_NUM_SAMPLES, 1000);
    SetCtrlVal(panels.pRec, REC_RS232_MODE, 1);
    char device[MAX_PATHNAME_LEN] = "";
    ComPortDevice(sensorLink().port, device, sizeof device);
    double unpluggedAt = 0;
    whenInsideLoop(
        [] {
            int rows = 0;
            GetCtrlVal(panelHandles().pRec, REC_NUM_SAMPLE_COUNT, &rows);
            return rows >= 2;
        },
        [&] {
            unpluggedAt = Timer();
            sim_->unplug();
        },
        10, [] { click(panelHandles().pRec, REC_BTN_STOP); });
    clearStatusHistory();

    click(panels.pRec, REC_BTN_START);
    const double endedAt = Timer();

    ASSERT_GT(unpluggedAt, 0) << "no rows came before the unplug";
    EXPECT_LT(endedAt - unpluggedAt, 1.0);
    EXPECT_EQ(lastStatus(), std::string("Serial port closed: device removed (") + device + ")");
    EXPECT_EQ(acquisition().runState, 3);
    EXPECT_EQ(dimmedButtons(), "");
    std::size_t rows = 0;
    std::string bad;
    EXPECT_TRUE(wellFormedRecorderRows(fileBytes(recorderFile().rec_fname), rows, bad)) << bad;
    EXPECT_GE(rows, 2u);
}

// The text names the device that was open, also when its COM number maps to no device any more
// (kvor-sim removes its map entry when it stops, a user may edit the map): a lookup by number
// would name the default device of COM1 instead.
TEST_F(DeviceUnplug, DeviceRemovedText_NamesTheDeviceThatWasOpen_AfterItsMapEntryWent) {
    char device[MAX_PATHNAME_LEN] = "";
    ASSERT_EQ(ComPortDevice(sensorLink().port, device, sizeof device), 0);
    sim_->unplug();
    ASSERT_EQ(SetComPortDevice(sensorLink().port, nullptr), 0);
    clearStatusHistory();

    click(panelHandles().pHandle, MAIN_BTN_TEACH);

    EXPECT_EQ(lastStatus(), std::string("Serial port closed: device removed (") + device + ")");
}

} // namespace
