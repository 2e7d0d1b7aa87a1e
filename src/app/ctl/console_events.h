// SPDX-License-Identifier: GPL-3.0-or-later
// kvor-ctl's listener on the device layer: what goes to standard error at which verbosity,
// and what a command needs to judge its outcome: time-outs seen, the identification's result,
// the X-FLASH pages that failed.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/ctl/progress_meter.h"
#include "app/steps/xflash_table.h"
#include "device/device_events.h"

// How much goes to standard error besides the failures, which are always written.
enum class Verbosity {
    Quiet,   // nothing else
    Normal,  // the port and controller a command talks to, progress, a command's success line
    Verbose, // and every status text the window would show
};

class ConsoleEvents final : public IgnoringDeviceEvents {
  public:
    explicit ConsoleEvents(Verbosity verbosity) : verbosity_(verbosity) {}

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
    // The hardware description came: the model's hardware words are the controller's.
    bool hardwareWasDescribed = false;
    bool sensorServed = false;
    std::string incompatibleText;
    std::string accessHint;
    // While set, status texts are not written as progress (their flags are still noted).
    bool statusHeld = false;
    // Cleared when several ports share standard error: no meter is drawn there.
    bool progressShown = true;
    // The X-FLASH pages of the table being programmed: which failed or never began.
    XflashPages xflashPages;

    // Writes a line to standard error unless quiet; messages (failures) are never silenced.
    void note(const std::string& text) const;
    static void message(const std::string& text);
    // Lines the calling thread writes to standard error from now on name `port` first (a port
    // of several worked on at once); empty: none.
    static void namePort(const std::string& port);
    // Shows the progress of a recording of `samples` rows from now on (unless quiet).
    void beginRecording(int samples);
    // Forgets the time-outs and broken answers seen so far, before the exchanges a command
    // judges by them.
    void forgetFailures();
    // Starts counting X-FLASH pages for a channel's table (1 MASTER, 0 SLAVE), whose first
    // page number is `firstPage`, and shows its progress (unless quiet).
    void beginFlash(unsigned short channel, int firstPage);

    void statusShown(const char* text, StatusPlace place) override;
    void portAccessHint(const char* hint) override { accessHint = hint; }
    void hardwareDescribed(unsigned short) override { hardwareWasDescribed = true; }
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
    // A meter on standard error, a bar or a counter on a terminal.
    void startMeter(const std::string& label, int total, const std::string& unit,
                    ProgressMeter::Style style);

    Verbosity verbosity_;
    std::unique_ptr<ProgressMeter> meter_;
    // The status text written last: the device layer shows some texts in two places.
    std::string lastStatus_;
    bool flashing_ = false;
};
