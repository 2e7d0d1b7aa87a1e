// SPDX-License-Identifier: GPL-3.0-or-later
// Starting the window's session thread, handing it the panels' events, and the way back.
#include "ui/shell/window_session_thread.h"

#include <atomic>
#include <future>

#include "device/acquisition/acquisition_modes.h"
#include "device/device_events.h"
#include "device/device_session.h"
#include "platform/gui/ui.h"
#include "ui/acquisition/mode_buttons.h"
#include "ui/recorder/recorder_buttons.h"
#include "ui/shell/callback_table.h"
#include "ui/shell/exchange_gate.h"
#include "ui/shell/window_events.h"

namespace {

std::atomic<WindowSessionThread*> active{nullptr};

} // namespace

WindowSessionThread::WindowSessionThread(DeviceSession& windowSession)
    : relay_(
          WindowDeviceEvents(), windowSession,
          [] {
              // A running mode's safe point: what was pressed since runs now, a command through
              // the gate's queue, before the mode's next request.
              SessionThread::runPostedJobs();
              RunQueuedExchanges();
          },
          KeepWindowMeasurementFrame) {
    // What the window's thread itself reports (a refused press, a file dialog's failure) is
    // drawn at once there.
    SetDeviceEvents(&WindowDeviceEvents());
    // Closing the window ends a running operation at once, as stopped, before the window's
    // loop has even returned.
    waiter_.cancelWhen([] { return UserInterfaceQuitPending() != 0; });
    std::promise<std::thread::id> started;
    thread_.post([this, &started] {
        deviceSession().waiter = &waiter_;
        started.set_value(std::this_thread::get_id());
    });
    sessionThreadId_ = started.get_future().get();
    active = this;
    SetEventRoute(this);
}

WindowSessionThread::~WindowSessionThread() {
    SetEventRoute(nullptr);
    active = nullptr;
    cancelWaits();
    // A job still running or queued (a reconnect look handed over while the program ended) may
    // make panel calls, which wait for this thread: its events are taken until the session's
    // thread has nothing left, so that ending the thread never waits on a call it must serve.
    while (!thread_.idle())
        ProcessSystemEventsFor(0.005);
}

void WindowSessionThread::requestStop() {
    RequestStop(thread_.session());
}

void WindowSessionThread::post(std::function<void()> job) {
    thread_.post(std::move(job));
}

int WindowSessionThread::runAndWait(const std::function<int()>& job) {
    int result = 0;
    thread_.post([&result, &job] { result = job(); });
    while (!thread_.idle())
        ProcessSystemEventsFor(0.005);
    return result;
}

void WindowSessionThread::controlEvent(CtrlCallbackPtr callback, int panel, int control, int event,
                                       void* callbackData, int eventData1, int eventData2) {
    if (!RunsOnSessionThread(callback)) {
        callback(panel, control, event, callbackData, eventData1, eventData2);
        return;
    }
    // STOP (or the recorder's STOP) going down ends a running mode or recording from this
    // moment on: it sends no request it decides on later, even before the press itself reaches
    // the session's thread.
    if ((callback == CC_BTNStop || callback == CC_BTNStopRecord) &&
        (event == EVENT_LEFT_CLICK || event == EVENT_KEYPRESS))
        requestStop();
    thread_.post([=] { callback(panel, control, event, callbackData, eventData1, eventData2); });
}

void WindowSessionThread::panelEvent(PanelCallbackPtr callback, int panel, int event) {
    if (!RunsOnSessionThread(callback)) {
        callback(panel, event, nullptr, 0, 0);
        return;
    }
    thread_.post([=] { callback(panel, event, nullptr, 0, 0); });
}

void RunOnSessionThread(const std::function<void()>& job) {
    WindowSessionThread* thread = active.load();
    if (thread != nullptr && !thread->onSessionThread())
        thread->post(job);
    else
        job();
}

DeviceEvents* SessionThreadListener() {
    WindowSessionThread* thread = active.load();
    return thread != nullptr && thread->onSessionThread() ? &thread->sessionListener() : nullptr;
}
