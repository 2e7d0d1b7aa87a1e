// SPDX-License-Identifier: GPL-3.0-or-later
// The window's sensor session on a thread of its own, so that the window's thread never waits
// for the line. The session's thread runs what the controls start: every callback of the panel
// declarations that reads or changes the session (the exchanges, the parameter fields, the
// connection, the recorder and X-FLASH choices, closing the window) is handed to it as a job, in
// the order of the presses; a job that waits for the line takes the jobs handed over meanwhile
// inside its waits, so a press during RUN, X-FLASH or a recording reaches the running operation
// within a few milliseconds and the exchange gate decides about it as before. What only changes
// the view (the panel toggles, help texts, the line monitor window, the workbench) runs on the
// window's thread.
//
// The session's events come back through a SessionEventsRelay: each is drawn on the window's
// thread from a view of the session taken when it happened, put into `windowSession`, the
// session in use on the window's thread, which never opens a port. Panel calls made on the
// session's thread run on the window's thread while the session's thread waits for them.
#pragma once

#include <functional>
#include <thread>

#include "device/session_thread.h"
#include "platform/gui/panel_decl.h"
#include "ui/shell/session_events_relay.h"

class DeviceSession;

class WindowSessionThread final : public EventRoute {
  public:
    // Starts the session's thread and routes the panels' events; `windowSession` is the session
    // in use on the calling thread, the window's, and outlives this object.
    explicit WindowSessionThread(DeviceSession& windowSession);
    // Ends the session's waits, lets the running job end and ends the thread, which closes the
    // port; the panels' events run on the window's thread again.
    ~WindowSessionThread() override;
    WindowSessionThread(const WindowSessionThread&) = delete;
    WindowSessionThread& operator=(const WindowSessionThread&) = delete;

    // Queues `job` for the session's thread and returns at once.
    void post(std::function<void()> job);
    // Runs `job` on the session's thread and returns its result; the window's thread takes its
    // events meanwhile, which serves the job's panel calls.
    int runAndWait(const std::function<int()>& job);
    // True when the session's thread has nothing queued or running.
    bool idle() const { return thread_.idle(); }
    // Ends every wait of the session for good: the running operation ends as stopped.
    void cancelWaits() { waiter_.cancel(); }
    // Asks the running mode or recording to stop, as STOP going down does.
    void requestStop();

    void controlEvent(CtrlCallbackPtr callback, int panel, int control, int event,
                      void* callbackData, int eventData1, int eventData2) override;
    void panelEvent(PanelCallbackPtr callback, int panel, int event) override;

    // The session's listener: the relay, for the session in use on the session's thread.
    DeviceEvents& sessionListener() { return relay_; }
    bool onSessionThread() const { return std::this_thread::get_id() == sessionThreadId_; }

  private:
    SessionEventsRelay relay_;
    JobServingLineWaiter waiter_;
    std::thread::id sessionThreadId_;
    // Last, so that it ends first: its jobs use the members above.
    SessionThread thread_;
};

// Runs `job` where the window's session lives: handed to its thread when the window has one,
// else at once.
void RunOnSessionThread(const std::function<void()>& job);
// The relay when called on the window's session thread, else null.
DeviceEvents* SessionThreadListener();
