// SPDX-License-Identifier: GPL-3.0-or-later
// Watches the port in use for a line failure (a pulled adapter, a closed pty, a dropped
// network connection) and, once one has closed it, for the same device to come back. Asked
// about once a second; each look costs a flag test, and while the device is gone a check
// that its path exists or that its server accepts a connection (ComDeviceReady).
#pragma once

#include "platform/services/files.h"

class LineWatch {
  public:
    enum class Change {
        None,
        Lost, // the port was closed by a line failure since the last look
        Back, // the lost device can be opened again (the port is still closed)
    };

    Change look();
    // True from Lost until the port is open again.
    bool waiting() const { return lost_; }
    // The device that was lost: the path or address it was opened on.
    const char* device() const { return device_; }

  private:
    bool lost_ = false;
    char device_[MAX_PATHNAME_LEN] = "";
};
