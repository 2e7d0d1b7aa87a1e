// SPDX-License-Identifier: GPL-3.0-or-later
// The program started against the virtual controller on a pty.
#include "sensor_fixture.h"

#include <cstdlib>
#include <cstring>

#include "app/program.h"
#include "device/device_session.h"
#include "device/link/com232.h"
#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "platform/services/com_port_map.h"
#include "platform/services/files.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_decls.h"
#include "ui/shell/window_session_thread.h"
#include "window_session_settle.h"

kvorsim::Options SensorTest::simOptions() const {
    kvorsim::Options options;
    options.pace = false;
    return options;
}

void SensorTest::SetUp() {
    projectDir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(projectDir_->isValid());
    SetProjectDirOverride(projectDir_->path().toLatin1().constData());
    sim_ = std::make_unique<kvorsim::PtySimulator>(simOptions());
    ASSERT_TRUE(sim_->start()) << sim_->errorText();
    ASSERT_EQ(SetComPortDevice(1, sim_->devicePath().c_str()), 0);
    PopupSeam_SetScripted(true);
    PopupSeam_Clear();
    RegisterPanels();
    if (startProgramInSetUp()) {
        startProgram();
        // The start-up's identification is its own tests' business; every other test sees
        // only the frames it causes.
        sim_->clearReceived();
    }
}

std::unique_ptr<WindowSessionThread> SensorTest::sessionThread_;

bool SensorTest::windowSessionThreaded() {
    const char* value = std::getenv("KVOR_TEST_WINDOW_THREAD");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

void SensorTest::settle() {
    if (!sessionThread_)
        return;
    // A press made from inside another settle (an action armed for a running loop) waits only
    // until the running operation took it; the outer settle waits for the operation's end.
    static int depth = 0;
    ++depth;
    if (depth > 1)
        SettleHandedOver(*sessionThread_);
    else
        SettleWindowSession(*sessionThread_);
    --depth;
}

void SensorTest::onSession(const std::function<void()>& job) {
    if (!sessionThread_) {
        job();
        return;
    }
    sessionThread_->post(job);
    settle();
}

void SensorTest::startProgram() {
    if (windowSessionThreaded()) {
        sessionThread_ = std::make_unique<WindowSessionThread>(deviceSession());
        ASSERT_EQ(StartProgram(WindowOptions{}, *sessionThread_), 0);
        settle();
    } else {
        ASSERT_EQ(StartProgram(), 0);
    }
    programStarted_ = true;
}

void SensorTest::endProgramNow() {
    if (programStarted_ && sessionThread_) {
        EndProgram(*sessionThread_);
        sessionThread_.reset();
    } else if (programStarted_) {
        EndProgram();
    }
    programStarted_ = false;
}

void SensorTest::TearDown() {
    endProgramNow();
    sim_->stop();
    SetProjectDirOverride(nullptr);
}

void SensorTest::processFor(double seconds) {
    const double end = Timer() + seconds;
    while (Timer() < end)
        ProcessSystemEvents();
}

void SensorTest::usePeerAsSensor(const PtyPair& peer, unsigned short port) {
    ASSERT_TRUE(peer.ok());
    ASSERT_EQ(SetComPortDevice(port, peer.slavePath().c_str()), 0);
    int opened = -1;
    onSession([&] {
        opened = InitRS232(port, 1);
        sensorLink().port = port;
    });
    ASSERT_EQ(opened, 0);
}

void SensorTest::useSensorAgain(unsigned short peerPort) {
    onSession([peerPort] {
        CloseCom(peerPort);
        sensorLink().port = 1;
    });
}

QString SensorTest::projectPath(const char* fileName) const {
    return projectDir_->filePath(QString::fromLatin1(fileName));
}
