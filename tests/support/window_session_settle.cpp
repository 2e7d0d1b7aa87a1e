// SPDX-License-Identifier: GPL-3.0-or-later
// The session's reports reach the window's thread in order, so once a call queued after them has
// run, they have all been drawn. The window thread's session then takes a view of the session as
// it is now, so that a test reads the state the session reached, also where no report followed
// the last change.
#include "window_session_settle.h"

#include <atomic>
#include <memory>

#include "device/device_session.h"
#include "platform/gui/ui.h"
#include "platform/services/timing.h"
#include "ui/shell/session_view.h"
#include "ui/shell/window_session_thread.h"

namespace {

bool drawnUpToNow(double end) {
    auto reached = std::make_shared<bool>(false);
    PostToWindowThread([reached] { *reached = true; });
    while (!*reached && Timer() < end)
        ProcessSystemEventsFor(0.002);
    return *reached;
}

struct Marker {
    std::atomic<bool> reached{false};
    SessionView view;
};

// Hands the session a job that takes its view; null when it did not run in time.
std::shared_ptr<Marker> sessionTookUpToNow(WindowSessionThread& session, double end) {
    auto marker = std::make_shared<Marker>();
    session.post([marker] {
        marker->view = TakeSessionView(deviceSession());
        marker->reached = true;
    });
    while (!marker->reached && Timer() < end)
        ProcessSystemEventsFor(0.002);
    return marker->reached ? marker : nullptr;
}

void takeView(const std::shared_ptr<Marker>& marker, double end) {
    if (marker && drawnUpToNow(end))
        ShowSessionView(marker->view, deviceSession());
}

} // namespace

void SettleHandedOver(WindowSessionThread& session, double maxSeconds) {
    const double end = Timer() + maxSeconds;
    takeView(sessionTookUpToNow(session, end), end);
}

void SettleWindowSession(WindowSessionThread& session, double maxSeconds) {
    const double end = Timer() + maxSeconds;
    // A drawing may hand the session new work; the two are looked at until both are done.
    do {
        while (!session.idle() && Timer() < end)
            ProcessSystemEventsFor(0.002);
    } while (drawnUpToNow(end) && !session.idle() && Timer() < end);
    takeView(sessionTookUpToNow(session, end), end);
}
