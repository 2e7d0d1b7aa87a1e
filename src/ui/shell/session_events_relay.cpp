// SPDX-License-Identifier: GPL-3.0-or-later
// Every event but the safe point becomes a queued call on the window's thread that carries the
// session's view and the event's arguments, texts copied.
#include "ui/shell/session_events_relay.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "device/device_session.h"
#include "platform/gui/ui.h"
#include "platform/services/timing.h"
#include "ui/acquisition/display_curves.h"
#include "ui/shell/session_view.h"

// Carries session events to the window's thread, where the recorded view is first shown in the
// window's session and the event then passed to the receiver. Ordinary events are posted one by
// one through carry. Measurement frames can arrive faster than they need drawing, so they gather
// in a list guarded by framesLock_ and leave it as a batch, by a later frame, by the timer or
// ahead of another event. Queued calls hold a weak reference to alive_ and do nothing once it has
// expired.
SessionEventsRelay::SessionEventsRelay(DeviceEvents& shown, DeviceSession& windowSession,
                                       std::function<void()> safePoint,
                                       std::function<void()> keepFrame)
    : shown_(shown), windowSession_(windowSession), safePoint_(std::move(safePoint)),
      keepFrame_(std::move(keepFrame)) {}

// Shows the views in order, oldest first. With a keepFrame_ function only the newest frame is
// drawn in full: of three frames the first two go to keepFrame_ and the third to
// measurementFrameTaken. Without one, each frame is drawn. An empty list draws nothing.
void SessionEventsRelay::drawFrames(const std::vector<std::shared_ptr<const SessionView>>& frames) {
    const std::lock_guard<std::recursive_mutex> held(displayCurvesLock());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ShowSessionView(*frames[i], windowSession_);
        if (keepFrame_ && i + 1 < frames.size())
            keepFrame_();
        else
            shown_.measurementFrameTaken();
    }
}

// The frames are taken and queued under the lock, so the window's thread either finds them
// gone or draws them before anything the session reports later.
void SessionEventsRelay::carryFrames() {
    const std::lock_guard<std::mutex> held(framesLock_);
    // Returning before the time is noted keeps an empty flush from delaying the next frame.
    if (waitingFrames_.empty())
        return;
    framesCarriedAt_ = Timer();
    PostToWindowThread(
        [this, alive = std::weak_ptr<const bool>(alive_), frames = std::move(waitingFrames_)] {
            if (!alive.expired())
                drawFrames(frames);
        });
    // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly
    // before new frames are added.
    waitingFrames_.clear();
}

// The timer's way out for frames that no later event has carried. The list may be empty by now,
// since carryFrames leaves the timer running.
void SessionEventsRelay::takeWaitingFrames() {
    std::vector<std::shared_ptr<const SessionView>> frames;
    {
        const std::lock_guard<std::mutex> held(framesLock_);
        // Swapping under the lock and drawing after it keeps the session from waiting for the
        // drawing when it reports the next frame.
        frames.swap(waitingFrames_);
        framesTimerArmed_ = false;
        framesTimer_.stop();
    }
    drawFrames(frames);
}

// Waiting frames are posted first, so the window sees them before this event. The view is taken
// now, in the caller, so the window shows the state at the time of the event even if the session
// has moved on when the call runs.
void SessionEventsRelay::carry(std::function<void(DeviceEvents&)> draw) {
    carryFrames();
    auto view = std::make_shared<const SessionView>(TakeSessionView(deviceSession()));
    PostToWindowThread(
        [this, alive = std::weak_ptr<const bool>(alive_), view, draw = std::move(draw)] {
            if (alive.expired())
                return;
            // The session's thread may be changing the display lines meanwhile.
            const std::lock_guard<std::recursive_mutex> held(displayCurvesLock());
            ShowSessionView(*view, windowSession_);
            draw(shown_);
        });
}

// The text is copied because the caller's buffer may have changed or gone when the queued call
// runs. It must not be null, as std::string cannot be built from a null pointer; this holds for
// the other text events too.
void SessionEventsRelay::statusShown(const char* text, StatusPlace place) {
    carry(
        [text = std::string(text), place](DeviceEvents& e) { e.statusShown(text.c_str(), place); });
}
void SessionEventsRelay::portOpening(unsigned short port) {
    carry([port](DeviceEvents& e) { e.portOpening(port); });
}
void SessionEventsRelay::portAccessHint(const char* hint) {
    carry([hint = std::string(hint)](DeviceEvents& e) { e.portAccessHint(hint.c_str()); });
}
void SessionEventsRelay::connectionOffered() {
    carry([](DeviceEvents& e) { e.connectionOffered(); });
}
void SessionEventsRelay::sensorButtonsUsable(bool usable) {
    carry([usable](DeviceEvents& e) { e.sensorButtonsUsable(usable); });
}
void SessionEventsRelay::incompatibleHardware(const char* text) {
    carry([text = std::string(text)](DeviceEvents& e) { e.incompatibleHardware(text.c_str()); });
}
void SessionEventsRelay::hardwareDescribed(unsigned short reportedLine) {
    carry([reportedLine](DeviceEvents& e) { e.hardwareDescribed(reportedLine); });
}
void SessionEventsRelay::parametersRead() {
    carry([](DeviceEvents& e) { e.parametersRead(); });
}
void SessionEventsRelay::modeStarted(AcquisitionMode mode) {
    carry([mode](DeviceEvents& e) { e.modeStarted(mode); });
}
void SessionEventsRelay::measurementFrameTaken() {
    auto view = std::make_shared<const SessionView>(TakeSessionView(deviceSession()));
    bool carryNow = false;
    {
        const std::lock_guard<std::mutex> held(framesLock_);
        waitingFrames_.push_back(std::move(view));
        // A frame that comes a full interval or more after the last carry takes the waiting ones
        // along at once. One that comes after half an interval waits and arms the timer, unless it
        // is armed already.
        carryNow = Timer() - framesCarriedAt_ >= FRAME_BATCH_SECONDS;
        if (!carryNow && !framesTimerArmed_) {
            framesTimerArmed_ = true;
            framesTimer_.start(FRAME_BATCH_SECONDS, [this] { takeWaitingFrames(); });
        }
    }
    // Called only after the block has released framesLock_, because carryFrames locks it again and
    // a std::mutex must not be locked twice by one thread.
    if (carryNow)
        carryFrames();
}
void SessionEventsRelay::videoProfilesStored() {
    carry([](DeviceEvents& e) { e.videoProfilesStored(); });
}
void SessionEventsRelay::scanBuffersStored(bool normalised) {
    carry([normalised](DeviceEvents& e) { e.scanBuffersStored(normalised); });
}
// Going through carry posts the last waiting frames ahead of the stop, so they are neither lost
// nor drawn after it.
void SessionEventsRelay::modeStopped() {
    carry([](DeviceEvents& e) { e.modeStopped(); });
}
void SessionEventsRelay::modeEnded(AcquisitionMode mode) {
    carry([mode](DeviceEvents& e) { e.modeEnded(mode); });
}
void SessionEventsRelay::calibrationHeaderRead(unsigned short channel) {
    carry([channel](DeviceEvents& e) { e.calibrationHeaderRead(channel); });
}
void SessionEventsRelay::millimetreScaleRead() {
    carry([](DeviceEvents& e) { e.millimetreScaleRead(); });
}
void SessionEventsRelay::recordingStarted() {
    carry([](DeviceEvents& e) { e.recordingStarted(); });
}
void SessionEventsRelay::recordingStep(const char* text) {
    carry([text = std::string(text)](DeviceEvents& e) { e.recordingStep(text.c_str()); });
}
// Not batched like measurement frames: each sample posts its own view.
void SessionEventsRelay::recorderSampleTaken() {
    carry([](DeviceEvents& e) { e.recorderSampleTaken(); });
}
void SessionEventsRelay::recorderRowWritten(int rows) {
    carry([rows](DeviceEvents& e) { e.recorderRowWritten(rows); });
}
void SessionEventsRelay::recordingElapsed(int seconds) {
    carry([seconds](DeviceEvents& e) { e.recordingElapsed(seconds); });
}
void SessionEventsRelay::recordingEnded(int end) {
    carry([end](DeviceEvents& e) { e.recordingEnded(end); });
}
void SessionEventsRelay::xflashPageStarted(unsigned short channel) {
    carry([channel](DeviceEvents& e) { e.xflashPageStarted(channel); });
}
void SessionEventsRelay::xflashProgress(unsigned short channel, int words) {
    carry([channel, words](DeviceEvents& e) { e.xflashProgress(channel, words); });
}
// Runs directly on the calling thread, without a view or a flush of waiting frames; an empty
// function is skipped.
void SessionEventsRelay::betweenExchanges() {
    if (safePoint_)
        safePoint_();
}
void SessionEventsRelay::answerTimedOut(unsigned short command, int wrongFrames, int bytesQueued) {
    carry([command, wrongFrames, bytesQueued](DeviceEvents& e) {
        e.answerTimedOut(command, wrongFrames, bytesQueued);
    });
}
