// SPDX-License-Identifier: GPL-3.0-or-later
// kvor-ctl's listener on the device layer: progress and status texts go to standard error
// (unless quiet), and what a command needs to judge its outcome is kept: time-outs seen, the
// identification's result, the X-FLASH pages that failed.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "device/device_events.h"

class ConsoleEvents final : public IgnoringDeviceEvents {
  public:
    explicit ConsoleEvents(bool quiet) : quiet_(quiet) {}

    // Called for each measurement frame RUN took, and between two exchanges of a mode.
    std::function<void()> onFrame;
    std::function<void()> onBetweenExchanges;
    // Called when VIDEO stored both profiles, and when DATA stored its buffers.
    std::function<void()> onProfiles;
    std::function<void()> onScans;

    bool timeoutSeen = false;
    // A wait ran out after the controller sent something that was not the answer: frames with
    // another answer code, or part of a frame.
    bool badAnswerSeen = false;
    bool parametersWereRead = false;
    bool sensorServed = false;
    std::string incompatibleText;
    std::string accessHint;
    // While set, status texts are not written as progress (their flags are still noted).
    bool statusHeld = false;
    // X-FLASH page numbers (as the status texts count them) whose clear or write failed, and
    // those whose write was started.
    std::set<int> failedPages;
    std::set<int> writtenPages;

    // Writes a line to standard error unless quiet; messages (failures) are never silenced.
    void progress(const std::string& text) const;
    static void message(const std::string& text);
    // Forgets the time-outs and broken answers seen so far, before the exchanges a command
    // judges by them.
    void forgetFailures();
    // Starts counting X-FLASH pages for a channel's table, whose first page number is `first`.
    void beginFlash(int firstPage);

    void statusShown(const char* text, StatusPlace place) override;
    void portAccessHint(const char* hint) override { accessHint = hint; }
    void sensorButtonsUsable(bool usable) override { sensorServed = usable; }
    void incompatibleHardware(const char* text) override;
    void parametersRead() override { parametersWereRead = true; }
    void measurementFrameTaken() override;
    void videoProfilesStored() override;
    void scanBuffersStored(bool) override;
    void recorderRowWritten(int rows) override;
    void xflashPageStarted(unsigned short channel) override;
    void xflashProgress(unsigned short channel, int words) override;
    void betweenExchanges() override;
    // The exit status already tells a time-out; what came instead of the answer is named.
    void answerTimedOut(unsigned short command, int wrongFrames, int bytesQueued) override;

  private:
    void notePageStatus(const std::string& text);

    bool quiet_;
    bool flashing_ = false;
    int firstPage_ = 0;
    int clearsSeen_ = 0;
    int currentPage_ = -1;
};
