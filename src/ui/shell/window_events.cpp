// SPDX-License-Identifier: GPL-3.0-or-later
// Shows what the device layer reports on the panels.
#include "ui/shell/window_events.h"

#include "device/device_events.h"
#include "device/model/parameter_model.h"
#include "platform/gui/ui.h"
#include "ui/acquisition/mode_views.h"
#include "ui/monitor/line_monitor_window.h"
#include "ui/parameters/parameter_panels.h"
#include "ui/recorder/recorder_buttons.h"
#include "ui/serial/connection_panel.h"
#include "ui/serial/hardware_view.h"
#include "ui/serial/stale_values.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/exchange_gate.h"
#include "ui/shell/panel_ids.h"
#include "ui/shell/window_session_thread.h"
#include "ui/workbench/workbench.h"
#include "ui/xflash/xflash_buttons.h"

namespace {

// Shows device events on the panels, mostly by handing them to the view functions of the other ui
// parts. One windowEvents object is both the listener and the holder of the workbench, which is
// attached to the main panel at installation, told of RUN frames whether drawn or only kept, and
// detached before the panels go. With a session thread the events arrive through its relay;
// otherwise the device layer calls this object directly.
class WindowEvents final : public DeviceEvents {
  public:
    void statusShown(const char* text, StatusPlace place) override {
        SetCtrlVal(panelHandles().pHandle, MAIN_STATUS, text);
        // For any other place the connection panel keeps the text it had.
        if (place == StatusPlace::MainAndConnection)
            SetCtrlVal(panelHandles().pConn, CONN_STATUS, text);
    }
    void portOpening(unsigned short port) override {
        SetCtrlVal(panelHandles().pHandle, MAIN_NUM_COMPORT, static_cast<int>(port));
    }
    void portAccessHint(const char* hint) override {
        ResetTextBox(panelHandles().pConn, CONN_ACCESS_HINT, hint);
        // An empty hint hides the box, so "" withdraws an earlier hint; the first character is
        // read, so `hint` must not be null.
        SetCtrlAttribute(panelHandles().pConn, CONN_ACCESS_HINT, ATTR_VISIBLE,
                         hint[0] != '\0' ? 1 : 0);
    }
    void connectionOffered() override { OfferConnectionPanel(); }
    // The flag is inverted: usable buttons pass 0, unusable ones 1.
    void sensorButtonsUsable(bool usable) override { DimmButtons(usable ? 0 : 1); }
    void incompatibleHardware(const char* text) override { MessagePopup("Attention !!!", text); }
    void hardwareDescribed(unsigned short reportedLine) override {
        ShowHardwareDescription(reportedLine);
    }
    void parametersRead() override { ShowReadParameters(); }
    void modeStarted(AcquisitionMode mode) override {
        if (mode == AcquisitionMode::Run)
            ValuesCurrent();
        ShowModeView(mode);
    }
    // The next request is on its way: the time to repaint, while its answer is on the line.
    void measurementFrameTaken() override {
        // The frame is drawn and counted first, so the paints released last come after both.
        DrawMeasurementFrame();
        workbench.frameTaken();
        ReleaseDuePaints();
    }
    void videoProfilesStored() override { DrawVideoProfiles(); }
    void scanBuffersStored(bool normalised) override { DrawScanBuffers(normalised); }
    void modeStopped() override { EnableAfterStop(); }
    void modeEnded(AcquisitionMode mode) override { EnableAfterMode(mode); }
    void calibrationHeaderRead(unsigned short channel) override { SetCalibPanelValues(channel); }
    void millimetreScaleRead() override {
        // The range comes from the session in use on this thread; behind the relay, the event's
        // view has already been put there.
        SetAxisScalingMode(panelHandles().pHandle, MAIN_STRIPCHART, VAL_LEFT_YAXIS, VAL_MANUAL,
                           sensorModel().mmYMIN, sensorModel().mmYMAX);
        ShowStripChartInMillimetres();
    }
    void recordingStarted() override { ShowRecordingStarted(); }
    void recordingStep(const char* text) override { ShowRecordingStep(text); }
    void recorderSampleTaken() override { ShowRecorderSample(); }
    void recorderRowWritten(int rows) override { ShowRecorderRows(rows); }
    void recordingElapsed(int seconds) override { ShowRecordingElapsed(seconds); }
    void recordingEnded(int end) override { ShowRecordingEnded(end); }
    void xflashPageStarted(unsigned short channel) override { ShowXflashPageStarted(channel); }
    void xflashProgress(unsigned short channel, int words) override {
        ShowXflashProgress(channel, words);
    }
    // With a session thread the relay runs its own safe point there; this override serves a
    // session that reports here directly.
    void betweenExchanges() override { RunQueuedExchanges(); }
    void answerTimedOut(unsigned short command, int, int) override { NoteLineTimeout(command); }

    // The views beside the panels: export, strip-chart times and statistics.
    Workbench workbench;
};

// Static, because the device layer and the relay hold on to its address.
WindowEvents windowEvents;

} // namespace

void InstallWindowEvents() {
    // On the window's session thread the relay carries the events to the window's thread.
    DeviceEvents* relay = SessionThreadListener();
    // The answer depends on the calling thread: on the session's thread this sets the relay, on
    // the window's thread SessionThreadListener gives null and windowEvents is set.
    SetDeviceEvents(relay != nullptr ? relay : &windowEvents);
    windowEvents.workbench.attach(panelHandles().pHandle);
}

void RemoveWindowViews() {
    windowEvents.workbench.detach();
}

DeviceEvents& WindowDeviceEvents() {
    return windowEvents;
}

Workbench& WindowWorkbench() {
    return windowEvents.workbench;
}

// Does the bookkeeping of measurementFrameTaken without drawing or releasing paints. With three
// frames waiting, two come here and the newest is drawn, so the workbench still counts three.
void KeepWindowMeasurementFrame() {
    KeepMeasurementFrame();
    windowEvents.workbench.frameTaken();
}
