// SPDX-License-Identifier: GPL-3.0-or-later
// The engineer's tools around the main panel's views: saving the view in front as a picture or
// as CSV, the time axis of the strip chart and the statistics of the RUN frames. It listens to
// the frames the device layer reports (through the window's DeviceEvents) and never reaches
// into a mode loop.
#pragma once

#include <vector>

#include "ui/workbench/run_statistics.h"

class Workbench {
  public:
    Workbench();
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    // Binds the main panel's workbench buttons and opens the statistics window's panel
    // (hidden), with no frame taken yet; detach frees it again.
    void attach(int mainPanel);
    void detach();

    // A RUN frame was drawn: its time goes to the strip chart, its values to the statistics.
    void frameTaken();

    // What the controls do; public for the callbacks, which get the workbench as their data.
    void saveImage();
    void exportCsv();
    void showStatistics();
    void resetStatistics();

    const RunStatistics& statistics() const { return statistics_; }
    int statisticsPanel() const { return statsPanel_; }

  private:
    void showTable();
    bool refuseWhileRunning();

    int mainPanel_ = 0;
    int statsPanel_ = 0;
    // Times of the strip chart's frames (seconds of Timer), oldest first, like its history.
    std::vector<double> frameTimes_;
    RunStatistics statistics_;
    double lastShown_ = -1; // when the statistics window was last filled
};
