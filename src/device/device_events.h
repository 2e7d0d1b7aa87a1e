// SPDX-License-Identifier: GPL-3.0-or-later
// How the device layer tells the layer above what happens on the line: the status texts, the
// frames and blocks it took, the progress of long operations, the end of a mode. The window
// implements it by drawing; a command-line front-end can print instead. The device layer calls
// it and never names a panel, a control or a drawing routine itself.
#pragma once

// Where a status text is shown: serial-link texts also go to the connection panel.
enum class StatusPlace { Main, MainAndConnection };

enum class AcquisitionMode { Run, Video, Data };

class DeviceEvents {
  public:
    virtual ~DeviceEvents() = default;

    // A status text to show: szStatus, or a text shown without changing it.
    virtual void statusShown(const char* text, StatusPlace place) = 0;

    // The port with this COM number is about to be opened.
    virtual void portOpening(unsigned short port) = 0;
    // After an open: the hint about the device's access rights, or an empty text.
    virtual void portAccessHint(const char* hint) = 0;
    // The echo check failed: the front-end offers the choice of another port.
    virtual void connectionOffered() = 0;
    // Whether the buttons that talk to the sensor may be used (a served model was identified).
    virtual void sensorButtonsUsable(bool usable) = 0;
    // The controller is of a model or version this program does not serve; `text` says which
    // program to use.
    virtual void incompatibleHardware(const char* text) = 0;
    // The hardware description is in the model; `reportedLine` is the line length the
    // controller reported (the model holds the one the program draws).
    virtual void hardwareDescribed(unsigned short reportedLine) = 0;
    // The three parameter blocks and both calibration headers were read into the model.
    virtual void parametersRead() = 0;

    // A mode begins: the front-end shows its view and keeps its buttons from starting another.
    virtual void modeStarted(AcquisitionMode mode) = 0;
    // RUN took a measurement frame into the model (bar graphs, indicators, strip chart).
    virtual void measurementFrameTaken() = 0;
    // VIDEO stored both profiles in the video buffers.
    virtual void videoProfilesStored() = 0;
    // DATA stored the normalised or both raw scan buffers.
    virtual void scanBuffersStored(bool normalised) = 0;
    // A mode ended by PushSTOP: the buttons it dimmed are usable again.
    virtual void modeStopped() = 0;
    // VIDEO after its stop, or DATA after its single pass, ended.
    virtual void modeEnded(AcquisitionMode mode) = 0;
    // A channel's calibration header was read into the model (1 MASTER, 0 SLAVE).
    virtual void calibrationHeaderRead(unsigned short channel) = 0;
    // The µm values came: the mm targets and range are in the model.
    virtual void millimetreScaleRead() = 0;
    // A recording begins, takes a step (the text says what it waits for), takes a sample into
    // the model, has written its n-th row, has run for whole seconds, and ends (runState's
    // RecordingEnd).
    virtual void recordingStarted() = 0;
    virtual void recordingStep(const char* text) = 0;
    virtual void recorderSampleTaken() = 0;
    virtual void recorderRowWritten(int rows) = 0;
    virtual void recordingElapsed(int seconds) = 0;
    virtual void recordingEnded(int end) = 0;
    // X-FLASH programming of a channel's table (1 MASTER, 0 SLAVE) begins a page, and has
    // written `words` words of the table.
    virtual void xflashPageStarted(unsigned short channel) = 0;
    virtual void xflashProgress(unsigned short channel, int words) = 0;
    // A mode is between two of its exchanges: commands that waited for the line may run now.
    virtual void betweenExchanges() = 0;
    // No answer to `command` came within its time-out (a line monitor shows it). What came
    // instead: `wrongFrames` whole frames with another answer code, which were dropped, and
    // `bytesQueued` bytes that made no whole frame (both 0: the controller said nothing).
    virtual void answerTimedOut(unsigned short command, int wrongFrames, int bytesQueued) = 0;
};

// A listener that ignores everything; a front-end that needs only some of the events derives
// from it and overrides those.
class IgnoringDeviceEvents : public DeviceEvents {
  public:
    void statusShown(const char*, StatusPlace) override {}
    void portOpening(unsigned short) override {}
    void portAccessHint(const char*) override {}
    void connectionOffered() override {}
    void sensorButtonsUsable(bool) override {}
    void incompatibleHardware(const char*) override {}
    void hardwareDescribed(unsigned short) override {}
    void parametersRead() override {}
    void modeStarted(AcquisitionMode) override {}
    void measurementFrameTaken() override {}
    void videoProfilesStored() override {}
    void scanBuffersStored(bool) override {}
    void modeStopped() override {}
    void modeEnded(AcquisitionMode) override {}
    void calibrationHeaderRead(unsigned short) override {}
    void millimetreScaleRead() override {}
    void recordingStarted() override {}
    void recordingStep(const char*) override {}
    void recorderSampleTaken() override {}
    void recorderRowWritten(int) override {}
    void recordingElapsed(int) override {}
    void recordingEnded(int) override {}
    void xflashPageStarted(unsigned short) override {}
    void xflashProgress(unsigned short, int) override {}
    void betweenExchanges() override {}
    void answerTimedOut(unsigned short, int, int) override {}
};

// The listener of the session in use, which the device layer reports to; one that ignores
// everything until the front-end installs its own (null takes it out again). The front-end
// keeps it alive while the session may call it.
DeviceEvents& deviceEvents();
void SetDeviceEvents(DeviceEvents* events);
