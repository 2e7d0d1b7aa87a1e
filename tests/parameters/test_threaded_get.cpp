// SPDX-License-Identifier: GPL-3.0-or-later
// The GET button with the window's session on a thread of its own: the button's callback runs
// there as a job, its panel calls are carried to the window's thread, its exchanges go to the
// controller from the session's thread, and what the session reports is drawn on the window's
// thread from the session's state. The window does not take its session there yet; this shows
// that the pieces for it work together with the real panels.
#include <gtest/gtest.h>

#include "device/device_session.h"
#include "device/link/com232.h"
#include "device/session_thread.h"
#include "parameter_exchange_fixture.h"
#include "platform/gui/ui.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"
#include "ui/parameters/send_get_buttons.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"
#include "ui/shell/session_events_relay.h"
#include "ui/shell/window_events.h"

namespace {

double shown(int panel, int control) {
    double value = -1;
    GetCtrlVal(panel, control, &value);
    return value;
}

// Processes the window thread's events until the session thread has nothing to do, then takes
// in what it reported last.
void drainJobs(const SessionThread& session) {
    const double start = Timer();
    while (!session.idle() && Timer() - start < 20)
        ProcessSystemEventsFor(0.01);
    ProcessSystemEventsFor(0.05);
}

using ThreadedGet = ParameterExchange;

TEST_F(ThreadedGet, GetButtonAsASessionJob_ReadsTheBlocksAndRefreshesThePanels) {
    PanelHandles& panels = panelHandles();
    setSensorWord(0, 0, 2);    // Eval-Mode
    setSensorWord(2, 3, 2222); // Teach-Value-B
    setSensorHeader(1, 8192, 30000);
    DeviceSession& windowSession = deviceSession();
    const unsigned short port = sensorLink().port;
    const unsigned short baudIndex = sensorLink().baudIndex;
    // The port moves to the session's thread, which opens it again there; the program's own
    // session, where it has a thread of its own, closes it there.
    onSession([port] { CloseCom(port); });
    sim_->clearReceived();
    SessionEventsRelay relay(WindowDeviceEvents(), windowSession, [] {});
    SessionThread session(port);
    int opened = -1;
    session.post([&] {
        deviceSession().model = windowSession.model;
        SetDeviceEvents(&relay);
        opened = InitRS232(port, baudIndex);
    });
    session.post([&] {
        CC_BTNGet(panels.pHandle, MAIN_BTN_GET, EVENT_COMMIT, nullptr, 0, 0);
        SetDeviceEvents(nullptr);
    });
    drainJobs(session);

    ASSERT_EQ(opened, 0);
    EXPECT_EQ(commands(), (std::vector<int>{2, 2, 2, 104, 104})) << wire();
    EXPECT_EQ(shown(panels.pPara0, PARA0_EVAL_MODE), 2);
    EXPECT_EQ(shown(panels.pPara2, PARA_TEACH_VALUE), 2222);
    unsigned int range = 0;
    GetCtrlVal(panels.pCalib, CALIB_RANGE_A, &range);
    EXPECT_EQ(range, 8192u);
    EXPECT_EQ(lastStatus(), "Calibration-frame1 received! - Line Ok!");
    EXPECT_FLOAT_EQ(windowSession.model.umSlopeA, 2.0f)
        << "the window thread's session holds the state the session reported";
}

} // namespace
