// SPDX-License-Identifier: GPL-3.0-or-later
// The window's listener on a session that runs on a thread of its own. Each event the session
// reports is carried to the window's thread with a view of the session taken at that moment
// (session_view.h): there the view goes into the window thread's session, and then the window's
// own listener draws the event as it would have drawn it on the session's thread. Events keep
// their order; the session's thread never waits for the window. The one event that belongs to
// the session's thread, a mode's safe point between two exchanges, runs there.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "device/device_events.h"
#include "platform/services/repeating_timer.h"

class DeviceSession;
struct SessionView;

class SessionEventsRelay final : public DeviceEvents {
  public:
    // `shown` draws on the window's thread into `windowSession`, the session in use there;
    // `safePoint` runs on the session's thread between two exchanges of a mode. `shown` and
    // `windowSession` must outlive the relay, which ends on the window's thread after the
    // session's thread: what it queued and had not run by then does nothing.
    // Of the RUN frames drawn together, all but the newest go to `keepFrame` instead of `shown`
    // when it is given (only the newest is seen), each still with its own view.
    SessionEventsRelay(DeviceEvents& shown, DeviceSession& windowSession,
                       std::function<void()> safePoint, std::function<void()> keepFrame = {});

    void statusShown(const char* text, StatusPlace place) override;
    void portOpening(unsigned short port) override;
    void portAccessHint(const char* hint) override;
    void connectionOffered() override;
    void sensorButtonsUsable(bool usable) override;
    void incompatibleHardware(const char* text) override;
    void hardwareDescribed(unsigned short reportedLine) override;
    void parametersRead() override;
    void modeStarted(AcquisitionMode mode) override;
    void measurementFrameTaken() override;
    void videoProfilesStored() override;
    void scanBuffersStored(bool normalised) override;
    void modeStopped() override;
    void modeEnded(AcquisitionMode mode) override;
    void calibrationHeaderRead(unsigned short channel) override;
    void millimetreScaleRead() override;
    void recordingStarted() override;
    void recordingStep(const char* text) override;
    void recorderSampleTaken() override;
    void recorderRowWritten(int rows) override;
    void recordingElapsed(int seconds) override;
    void recordingEnded(int end) override;
    void xflashPageStarted(unsigned short channel) override;
    void xflashProgress(unsigned short channel, int words) override;
    void betweenExchanges() override;
    void answerTimedOut(unsigned short command, int wrongFrames, int bytesQueued) override;

    // RUN's frames come a few hundred a second: the window's thread is woken for them about
    // this often and then takes every frame that came since, each from its own view, drawing the
    // newest. A frame that waits goes with the next event, or the window's thread takes it when
    // the time is up.
    static constexpr double FRAME_BATCH_SECONDS = 0.016;

  private:
    // Takes the view of the session in use now and queues `draw` with it for the window, after
    // the frames still waiting.
    void carry(std::function<void(DeviceEvents&)> draw);
    // Queues the frames waiting for the window (session's thread).
    void carryFrames();
    // Draws the frames still waiting once their time is up (window's thread).
    void takeWaitingFrames();
    void drawFrames(const std::vector<std::shared_ptr<const SessionView>>& frames);

    DeviceEvents& shown_;
    DeviceSession& windowSession_;
    std::function<void()> safePoint_;
    std::function<void()> keepFrame_;
    std::mutex framesLock_;
    std::vector<std::shared_ptr<const SessionView>> waitingFrames_;
    bool framesTimerArmed_ = false;
    double framesCarriedAt_ = -1;
    RepeatingTimer framesTimer_;
    // Gone with the relay: what it queued for the window's thread and had not run by then (the
    // relay ends on that thread) does nothing.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};
