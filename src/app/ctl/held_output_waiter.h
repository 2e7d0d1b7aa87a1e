// SPDX-License-Identifier: GPL-3.0-or-later
// The waits of a command that holds its output back (run, result_output.h): the session's own
// waiter, with the held lines written out between waits once they are due, so that they go out
// within about 0.1 s also while no new line comes.
#pragma once

#include "device/link/line_waiter.h"

class DeviceSession;

class HeldOutputWaiter final : public LineWaiter {
  public:
    // Becomes the waiter of the session in use; the one before comes back when it ends.
    HeldOutputWaiter();
    ~HeldOutputWaiter() override;
    HeldOutputWaiter(const HeldOutputWaiter&) = delete;
    HeldOutputWaiter& operator=(const HeldOutputWaiter&) = delete;

    void waitForLine(unsigned short port, int count, double maxSeconds) override;
    bool cancelled() override { return inner_.cancelled(); }

  private:
    DeviceSession& session_;
    LineWaiter& inner_;
};
