// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing and giving back the COM numbers of the open sensors.
#include "app/lib/port_numbers.h"

#include <mutex>
#include <set>

#include "app/port_argument.h"
#include "kvor/error.h"
#include "platform/services/com_port_map.h"
#include "platform/services/files.h"

namespace {

// Hands out COM numbers so that no two open sensors of the process share one. A text that names a
// number gets that number or an error; a device text gets the highest free number, which is then
// mapped to the device. The set of numbers in use is the shared state, read and changed under
// numbersLock, and each number taken stays there until it is released.
constexpr int HIGHEST_PORT = 255;

// Sensors are opened and closed on several threads: the numbers in use are taken and given back
// under this lock.
std::mutex numbersLock;

// The numbers of the open sensors.
std::set<int>& numbersInUse() {
    static std::set<int> numbers;
    return numbers;
}

int freeNumber() {
    // With 255 in use and 254 free, the result is 254; 0 means none is left. The caller holds
    // numbersLock.
    for (int n = HIGHEST_PORT; n >= 1; --n) {
        if (numbersInUse().count(n) == 0)
            return n;
    }
    return 0;
}

} // namespace

PortNumber TakePortNumber(const std::string& text) {
    const std::lock_guard<std::mutex> lock(numbersLock);
    PortArgument argument;
    if (!ParsePortArgument(text, argument))
        throw kvor::UsageError("bad port " + text +
                               " (COM1..COM255, a device path, or tcp:// or rfc2217://HOST:PORT)");
    PortNumber port;
    if (argument.number != 0) {
        if (numbersInUse().count(argument.number) != 0)
            throw kvor::PortError("COM" + std::to_string(argument.number) +
                                  " is already open in this program");
        port.number = static_cast<unsigned short>(argument.number);
    } else {
        const int number = freeNumber();
        if (number == 0)
            throw kvor::PortError("no COM number left for " + text);
        if (SetProcessComPortDevice(number, argument.device.c_str()) != 0)
            throw kvor::UsageError("bad port " + text);
        port.number = static_cast<unsigned short>(number);
        port.mapped = true;
    }
    // Entered last, so a port refused above leaves no number marked as in use.
    numbersInUse().insert(port.number);
    return port;
}

void ReleasePortNumber(const PortNumber& port) {
    // A default PortNumber was never taken, so there is nothing to give back.
    if (port.number == 0)
        return;
    const std::lock_guard<std::mutex> lock(numbersLock);
    // The mapping goes before the number is freed, and under the same lock, so a new owner's
    // mapping cannot be wiped here.
    if (port.mapped)
        SetProcessComPortDevice(port.number, nullptr);
    numbersInUse().erase(port.number);
}

std::string PortNumberName(const PortNumber& port) {
    char device[MAX_PATHNAME_LEN] = "";
    const std::string number = "COM" + std::to_string(port.number);
    if (ComPortDevice(port.number, device, sizeof device) != 0)
        return number;
    return port.mapped ? std::string(device) : number + " (" + device + ")";
}
