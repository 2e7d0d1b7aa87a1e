// SPDX-License-Identifier: GPL-3.0-or-later
// Copies the parts of a session the window shows, one way or the other.
#include "ui/shell/session_view.h"

// Moves the displayed state of a session between threads by plain member assignment:
// TakeSessionView fills a view from one session, ShowSessionView writes the same ten members into
// another. The two lists have to match, since a member taken but not put back would leave the
// window showing its old value. Neither takes a lock, so each belongs on the thread that owns its
// session.
SessionView TakeSessionView(const DeviceSession& session) {
    SessionView view;
    view.model = session.model;
    view.acquisition = session.acquisition;
    view.status = session.status;
    view.recorder = session.recorder;
    view.port = session.link.port;
    view.baudIndex = session.link.baudIndex;
    view.portBefore = session.link.portBefore;
    view.baudIndexBefore = session.link.baudIndexBefore;
    view.adapterLatencyHinted = session.link.adapterLatencyHinted;
    view.recordingActive = session.recordingActive;
    return view;
}

void ShowSessionView(const SessionView& view, DeviceSession& shown) {
    shown.model = view.model;
    shown.acquisition = view.acquisition;
    shown.status = view.status;
    shown.recorder = view.recorder;
    shown.link.port = view.port;
    shown.link.baudIndex = view.baudIndex;
    shown.link.portBefore = view.portBefore;
    shown.link.baudIndexBefore = view.baudIndexBefore;
    shown.link.adapterLatencyHinted = view.adapterLatencyHinted;
    shown.recordingActive = view.recordingActive;
}
