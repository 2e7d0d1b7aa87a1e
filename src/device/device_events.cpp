// SPDX-License-Identifier: GPL-3.0-or-later
// The listener installed by the front-end, or one that ignores everything.
#include "device/device_events.h"

namespace {

class NoEvents final : public DeviceEvents {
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
    void answerTimedOut(unsigned short, int) override {}
};

NoEvents noEvents;
DeviceEvents* installed = &noEvents;

} // namespace

DeviceEvents& deviceEvents() {
    return *installed;
}

void SetDeviceEvents(DeviceEvents* events) {
    installed = events ? events : &noEvents;
}
