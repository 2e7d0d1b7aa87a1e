// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the COM port with the sensor link's line settings, installing the receive callback,
// and the status texts of the serial services' error codes.
#include "device/device_events.h"
#include "device/device_session.h"
#include "device/link/answer_match.h"
#include "device/link/com232.h"
#include "device/link/port_access_hint.h"
#include "device/status_line.h"
#include "platform/services/rs232.h"
#include "protocol/commands.h"

namespace {

constexpr int QUEUE_SIZE = 4096;
constexpr int NO_PARITY = 0;
constexpr int DATA_BITS = 8;
constexpr int STOP_BITS = 1;
constexpr int NO_HANDSHAKE = 0;
// The event character is required by the call; only the receive event is used.
constexpr int EVENT_CHARACTER = 0x55;

struct ErrorText {
    int code;
    const char* text;
};

const ErrorText kErrorTexts[] = {
    {-1, "Unknown system error"}, {-2, "Invalid port number"},
    {-3, "Port is not open"},     {-4, "Unknown I/0 error"},
    {-6, "No serial port found"}, {-7, "Cannot open port"},
    {-13, "Invalid parameter"},   {-99, "Timeout"},
};

void prepareOpenPort(int port) {
    ForgetUnaskedBytes();
    SetComTime(port, TIMEOUT);
    FlushInQ(port);
    FlushOutQ(port);
    SetCTSMode(port, NO_HANDSHAKE);
    InstallReceiveCallback(port);
    FlushInQ(port);
    FlushOutQ(port);
}

} // namespace

void InstallReceiveCallback(unsigned short port) {
    // The callback finds its session by this pointer, whichever session is in use when the
    // port's bytes come.
    InstallComCallback(port, eventMask, kvor::FRAME_SIZE, EVENT_CHARACTER, RX_Receive_Function,
                       &deviceSession());
}

const char* Rs232ErrorText(int code) {
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code == code)
            return entry.text;
    }
    return code < 0 ? "RS-232 error!" : "";
}

const char* PortOpenFailureText(unsigned short port, int code) {
    switch (GetComOpenFailure(port)) {
    case COM_OPEN_BAD_ADDRESS:
    case COM_OPEN_NO_CONNECTION:
    case COM_OPEN_NO_COM_PORT_OPTION:
    case COM_OPEN_NO_ANSWER: {
        // A network port fails for reasons the codes cannot tell apart (unknown host, refused
        // connection, a server without the COM-port option): the sentence names the address.
        DeviceSession& session = deviceSession();
        GetComOpenFailureText(port, session.openFailureText, sizeof session.openFailureText);
        return session.openFailureText;
    }
    default:
        return Rs232ErrorText(code);
    }
}

int OpenSensorPort(unsigned short port, unsigned short baudIndex) {
    return OpenSensorPortOn(port, baudIndex, "");
}

int OpenSensorPortOn(unsigned short port, unsigned short baudIndex, const char* device) {
    const long baudRate = kvor::baudForIndex(baudIndex);
    const int result = OpenComConfig(port, device, baudRate, NO_PARITY, DATA_BITS, STOP_BITS,
                                     QUEUE_SIZE, QUEUE_SIZE);
    if (result >= 0) {
        prepareOpenPort(port);
        sensorLink().adapterLatencyHinted = false;
    }
    ShowPortAccessHint(port);
    return result;
}

int InitRS232(unsigned short port, unsigned short baudIndex) {
    deviceEvents().portOpening(port);
    const int result = OpenSensorPort(port, baudIndex);
    if (result >= 0) {
        SetStatus("RS232-Init successful!");
    } else {
        SetStatus(PortOpenFailureText(port, result));
    }
    ShowStatusBoth();
    return result;
}
