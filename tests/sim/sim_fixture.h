// SPDX-License-Identifier: GPL-3.0-or-later
// Test fixture that owns a simulator on a pty and a PC-side client already connected to it.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "protocol/commands.h"
#include "pty_client.h"
#include "pty_simulator.h"

namespace kvorsim::test {

// Options for tests that do not look at line timing: no pacing.
inline Options unpaced() {
    Options options;
    options.pace = false;
    return options;
}

class SimOnPty : public testing::Test {
  protected:
    void startSim(const Options& options) {
        sim = std::make_unique<PtySimulator>(options);
        ASSERT_TRUE(sim->start()) << sim->errorText();
        pc = std::make_unique<PtyClient>(sim->devicePath());
        ASSERT_TRUE(pc->isOpen()) << sim->devicePath();
        pc->setSpeed(kvor::baudForIndex(options.baudIndex));
    }

    // Declared in this order so the client closes before the simulator stops.
    std::unique_ptr<PtySimulator> sim;
    std::unique_ptr<PtyClient> pc;
};

} // namespace kvorsim::test
