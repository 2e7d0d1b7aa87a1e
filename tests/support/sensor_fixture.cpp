// SPDX-License-Identifier: GPL-3.0-or-later
// The program started against the virtual controller on a pty.
#include "sensor_fixture.h"

#include "device/device_session.h"
#include "device/link/com232.h"
#include "platform/services/com_port_map.h"
#include "platform/services/rs232.h"

kvorsim::Options SensorTest::simOptions() const {
    kvorsim::Options options;
    options.pace = false;
    return options;
}

void SensorTest::SetUp() {
    WindowProgramTest::SetUp();
    if (HasFatalFailure())
        return;
    sim_ = std::make_unique<kvorsim::PtySimulator>(simOptions());
    ASSERT_TRUE(sim_->start()) << sim_->errorText();
    ASSERT_EQ(SetComPortDevice(1, sim_->devicePath().c_str()), 0);
    if (startProgramInSetUp()) {
        startProgram();
        // The start-up's identification is its own tests' business; every other test sees
        // only the frames it causes.
        sim_->clearReceived();
    }
}

void SensorTest::TearDown() {
    WindowProgramTest::TearDown();
    if (sim_)
        sim_->stop();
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
