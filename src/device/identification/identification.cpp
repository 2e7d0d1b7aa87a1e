// SPDX-License-Identifier: GPL-3.0-or-later
// Identifying the controller once the port is open: line check, firmware text and model,
// hardware description, firmware version, and then the sensor's settings onto the panels.
#include "device/model/identification.h"
#include "device/link/line_loss.h"

#include <initializer_list>

#include "device/device_events.h"
#include "device/link/adapter_latency_hint.h"
#include "device/link/com232.h"
#include "device/link/exchange.h"
#include "device/parameters/parameter_transfer.h"
#include "device/status_line.h"
#include "platform/services/timing.h"

namespace {

// Pause between the steps, in seconds.
constexpr double STEP_PAUSE = 0.05;

// The echo check failed: the connection panel comes up so that the user can choose another
// port, with what is chosen now kept as the previous settings.
void offerConnectionPanel() {
    deviceEvents().connectionOffered();
    deviceEvents().sensorButtonsUsable(false);
}

bool firmwareServed() {
    if (sensorModel().softversion >= LOWEST_SOFTVERSION)
        return true;
    deviceEvents().incompatibleHardware("Incompatible hardware detected!\nPlease use "
                                        "K-VOR-HJ-ZD-Zirir software version 3.0x !");
    SetStatus("Please use K-VOR-HJ-ZD-Zirir Version 3.0x !");
    deviceEvents().sensorButtonsUsable(false);
    return false;
}

// Every read must succeed before the next is made: 1 when all came.
int readSensorSettings() {
    Delay(STEP_PAUSE);
    // The µm values also set the measurement axis; the chain goes on whatever they gave.
    PushBINSWPixel();
    for (unsigned short block = 0; block <= 2; ++block) {
        Delay(STEP_PAUSE);
        if (PushGET(1, block) != 1)
            return 0;
    }
    for (unsigned short channel : {1, 0}) {
        Delay(STEP_PAUSE);
        if (PushGETCALIB(channel) != 1)
            return 0;
    }
    return 1;
}

void showSensorSettings() {
    SetStatus(sensorModel().szVersion);
    deviceEvents().parametersRead();
}

// The steps after the line check; returns the sequence's result. `served` tells whether the
// controller was served and its settings read.
int identify(unsigned short port, int lineResult, bool* served) {
    Delay(STEP_PAUSE);
    if (GetVERSIONInfo(port) < VERSION_TEXT_SIZE) {
        SetStatus(lineFailureText("Error reading firmware-info!"));
        return lineResult;
    }
    if (CheckFirmwareModel() != 1)
        return lineResult;
    Delay(STEP_PAUSE);
    const int result = GetHARDWAREInfo(port);
    if (result == 0) {
        SetStatus(lineFailureText("Error reading HARDWARE-info!"));
        return result;
    }
    *served = firmwareServed() && readSensorSettings() == 1;
    if (*served)
        showSensorSettings();
    return result;
}

} // namespace

int InitRS232DataExchange(unsigned short port) {
    WriteDummyFrame(port);
    Delay(STEP_PAUSE);
    int result = checkComLineBehindQueuedOutput(port);
    bool served = false;
    if (result != 1)
        offerConnectionPanel();
    else
        result = identify(port, result, &served);
    ShowStatusBoth();
    if (served)
        ShowAdapterLatencyHint(port);
    return result;
}
