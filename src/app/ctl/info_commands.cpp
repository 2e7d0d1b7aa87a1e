// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that tell about ports and controllers: ports and identify.
#include <cstdio>
#include <map>
#include <string>

#include "app/ctl/ctl_commands.h"
#include "app/ctl/exit_status.h"
#include "app/ctl/port_lines.h"
#include "app/ctl/result_output.h"
#include "app/ctl/sensor_session.h"
#include "device/link/com232.h"
#include "device/model/identification.h"
#include "platform/services/com_port_map.h"
#include "platform/services/rs232.h"

namespace {

constexpr int MAX_LISTED = 256;

struct Field {
    const char* name;
    unsigned short value;
};

// `usbLatencyMs`: the USB adapter's latency timer, negative when not known.
std::string identificationText(bool json, bool served, int usbLatencyMs) {
    SensorModel& model = sensorModel();

    const Field fields[] = {{"softversion", model.softversion},
                            {"ccdtype", model.ccdtype},
                            {"ccdmaxpixel", model.ccdmaxpixel},
                            {"ccdvirtpixel", model.ccdvirtpixel},
                            {"ccdsubpixel", model.ccdsubpixel},
                            {"hwtype", model.hwtype},
                            {"adcmax", model.adcmax}};
    const bool known = usbLatencyMs >= 0;
    std::string text;
    if (json) {
        text = "{\"firmware\":" + JsonString(model.szVersion);
        for (const Field& f : fields)
            text += std::string(",\"") + f.name + "\":" + std::to_string(f.value);
        text += ",\"usb_latency_ms\":" + (known ? std::to_string(usbLatencyMs) : "null");
        return text + ",\"served\":" + (served ? "true" : "false") + "}\n";
    }
    text = std::string("firmware\t") + model.szVersion + "\n";
    for (const Field& f : fields)
        text += std::string(f.name) + "\t" + std::to_string(f.value) + "\n";
    text += "usb_latency_ms\t" + (known ? std::to_string(usbLatencyMs) : "unknown") + "\n";
    return text + "served\t" + (served ? "yes" : "no") + "\n";
}

// The port map's entries: COM number and device.
using MapEntries = std::map<int, std::string>;

// The COM number a found device is opened under: the map's entry that names it, else the one
// the defaults give it unless the map gives that number to another device; "-" for none.
std::string comNumberOf(const DetectedSerialPort& p, const MapEntries& entries) {
    for (const auto& [port, device] : entries) {
        if (device == p.device || device == p.stableName)
            return "COM" + std::to_string(port);
    }
    const int fallback = DefaultComPortOfDevice(p.device);
    if (fallback == 0 || entries.count(fallback) != 0)
        return "-";
    return "COM" + std::to_string(fallback);
}

} // namespace

int RunPortsCommand(const CommandLine&, ConsoleEvents&) {
    std::string text;
    int ports[MAX_LISTED];
    const int mapped = ComPortMapEntries(ports, MAX_LISTED);
    MapEntries entries;
    for (int i = 0; i < mapped; ++i) {
        char device[MAX_PATHNAME_LEN] = "";
        ComPortDevice(ports[i], device, sizeof device);
        entries[ports[i]] = device;
        text += "COM" + std::to_string(ports[i]) + "\t" + device + "\n";
    }
    static DetectedSerialPort found[MAX_LISTED];
    const int count = FindSerialPorts(found, MAX_LISTED);
    // Stable names first: they survive re-plugging, so scripts should use them.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; ++i) {
            const DetectedSerialPort& p = found[i];
            const bool stable = p.stableName[0] != '\0';
            if (stable != (pass == 0))
                continue;
            text += std::string(stable ? p.stableName : p.device) + "\t" + p.device + "\t" +
                    comNumberOf(p, entries) + "\t" + p.description + "\n";
        }
    }
    return WriteResult({}, text);
}

int RunIdentifyCommand(const CommandLine& line, ConsoleEvents& events) {
    const int opened = OpenSessionPort(line, events);
    if (opened != EXIT_DONE)
        return opened;
    const int status = IdentifyController(events);
    // Known while the port is open only.
    const int usbLatencyMs = GetComUsbLatency(sensorLink().port);
    EndSession();
    // Without the hardware description the record would be made of zeros.
    if (!events.hardwareWasDescribed)
        return status;
    const bool json = line.has("--json");
    std::string text = identificationText(json, status == EXIT_DONE, usbLatencyMs);
    if (!line.portLabel.empty())
        text =
            json ? PortJsonLines(line.portLabel, text) : PortFieldLines(line.portLabel, text, '\t');
    const int written = WriteResult({}, text);
    return status != EXIT_DONE ? status : written;
}
