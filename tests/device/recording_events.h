// SPDX-License-Identifier: GPL-3.0-or-later
// A DeviceEvents that writes down every event as a line of text, and can act on one (a stop
// after so many frames), for tests that drive the device layer without any panel.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "device/device_events.h"

class RecordingEvents final : public DeviceEvents {
  public:
    std::vector<std::string> lines;
    // Called after each event with its line, e.g. to end a mode from inside it.
    std::function<void(const std::string&)> onEvent;

    std::size_t count(const std::string& line) const;
    bool has(const std::string& line) const { return count(line) > 0; }
    std::string all() const;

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

  private:
    void note(std::string line);
};
