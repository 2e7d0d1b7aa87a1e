// SPDX-License-Identifier: GPL-3.0-or-later
// Copies the parts of a session the window shows, one way or the other.
#include "ui/shell/session_view.h"

SessionView TakeSessionView(const DeviceSession& session) {
    SessionView view;
    view.model = session.model;
    view.acquisition = session.acquisition;
    view.status = session.status;
    view.recorder = session.recorder;
    view.port = session.link.rs232port;
    view.baudIndex = session.link.rs232baudrate;
    view.portBefore = session.link.rs232portOld;
    view.baudIndexBefore = session.link.rs232baudrateOld;
    view.adapterLatencyHinted = session.link.adapterLatencyHinted;
    view.recordingActive = session.recordingActive;
    return view;
}

void ShowSessionView(const SessionView& view, DeviceSession& shown) {
    shown.model = view.model;
    shown.acquisition = view.acquisition;
    shown.status = view.status;
    shown.recorder = view.recorder;
    shown.link.rs232port = view.port;
    shown.link.rs232baudrate = view.baudIndex;
    shown.link.rs232portOld = view.portBefore;
    shown.link.rs232baudrateOld = view.baudIndexBefore;
    shown.link.adapterLatencyHinted = view.adapterLatencyHinted;
    shown.recordingActive = view.recordingActive;
}
