// SPDX-License-Identifier: GPL-3.0-or-later
// The program started against the virtual controller on a pty.
#include "sensor_fixture.h"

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

void SensorTest::startProgram() {
    ASSERT_EQ(startWindowProgram(), 0);
    programStarted_ = true;
}

void SensorTest::endProgramNow() {
    if (programStarted_)
        endWindowProgram();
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
