// SPDX-License-Identifier: GPL-3.0-or-later
// The library's listener on the device layer: it prints nothing and keeps what a call needs to
// judge its outcome (time-outs, broken answers, the identification's result) and hands each
// measurement frame to the run in progress.
#pragma once

#include <functional>
#include <string>

#include "device/device_events.h"

class LibraryEvents final : public IgnoringDeviceEvents {
  public:
    // Called for each measurement frame RUN took, and between two exchanges of a mode.
    std::function<void()> onFrame;
    std::function<void()> onBetweenExchanges;
    // Called when VIDEO stored both profiles, and when DATA stored its buffers.
    std::function<void()> onProfiles;
    std::function<void()> onScans;
    // Called when a recording wrote its n-th row.
    std::function<void(int)> onRowWritten;
    // While set, X-FLASH programming is told to it: the status texts, each page's start, and
    // the table's words written so far.
    std::function<void(const std::string&)> onFlashStatus;
    std::function<void()> onFlashPage;
    std::function<void(int)> onFlashProgress;

    bool timeoutSeen = false;
    // A wait ran out after the controller sent something that was not the answer.
    bool badAnswerSeen = false;
    bool parametersWereRead = false;
    bool hardwareWasDescribed = false;
    bool sensorServed = false;
    std::string incompatibleText;
    std::string accessHint;

    // Forgets what was seen, before the exchanges a call judges by it.
    void forget();

    void statusShown(const char* text, StatusPlace place) override;
    void portAccessHint(const char* hint) override { accessHint = hint; }
    void hardwareDescribed(unsigned short) override { hardwareWasDescribed = true; }
    void sensorButtonsUsable(bool usable) override { sensorServed = usable; }
    void incompatibleHardware(const char* text) override { incompatibleText = text; }
    void parametersRead() override { parametersWereRead = true; }
    void measurementFrameTaken() override;
    void betweenExchanges() override;
    void videoProfilesStored() override;
    void scanBuffersStored(bool) override;
    void recorderRowWritten(int rows) override;
    void xflashPageStarted(unsigned short) override;
    void xflashProgress(unsigned short, int words) override;
    void answerTimedOut(unsigned short command, int wrongFrames, int bytesQueued) override;
};
