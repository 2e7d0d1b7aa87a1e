// SPDX-License-Identifier: GPL-3.0-or-later
// Maps COM port numbers to serial devices. On Windows COMn is the device itself; elsewhere the
// port map file "com-ports.ini" in the project directory decides ([PORTS], COM<n> = <path> or
// a network address, see ComDeviceKind), and without an entry COM1-32 are /dev/ttyS0-31,
// COM33-64 /dev/ttyUSB0-31 and COM65-96 /dev/ttyACM0-31.
#pragma once

#include <cstddef>

#include "platform/services/files.h"

inline constexpr const char* COM_PORT_MAP_FILE = "com-ports.ini";

// Writes the device path of `port` into `device`. 0 on success; RS232_INVALID_PORT_NUMBER for a
// port outside 1..255; RS232_NO_SERIAL_PORT_FOUND when no device is known for it.
int ComPortDevice(int port, char* device, std::size_t size);
// Writes (or, with a null device, removes) the map entry of `port`, under the map's lock and
// keeping every other line of the file. 0 on success; RS232_INVALID_PARAMETER for an empty
// device, one with a line break, or a network address that ComDeviceKind finds bad;
// RS232_UNKNOWN_SYSTEM_ERROR when the map cannot be read, locked or written.
int SetComPortDevice(int port, const char* device);

// Names the device of `port` for this process only, ahead of the port map file, which is not
// touched (a front-end given a device path on its command line); a null device forgets it. 0 on
// success; RS232_INVALID_PORT_NUMBER, or RS232_INVALID_PARAMETER as for SetComPortDevice.
int SetProcessComPortDevice(int port, const char* device);

// Writes into `ports` (at most `maxPorts`) the COM numbers the port map file names a device
// for, in increasing order; returns how many. 0 without a map file.
int ComPortMapEntries(int* ports, int maxPorts);
// The COM number the defaults give `device` (COM33 for /dev/ttyUSB0), 0 when they give it none
// (on Windows "COMn" itself is the device). Whether the port map names another device for that
// number is not looked at.
int DefaultComPortOfDevice(const char* device);

// What a device text names. Besides device paths the map takes serial ports on a device
// server: "tcp://HOST:PORT" (the line's bytes over a plain TCP connection) and
// "rfc2217://HOST:PORT" (telnet with the COM-port option, which also sets the remote line);
// HOST is a host name, a dotted IPv4 address or an IPv6 address in brackets, PORT 1-65535, the
// scheme in any case. Any other text with "://" is a bad address.
enum ComDeviceKindValue {
    COM_DEVICE_SERIAL = 0,
    COM_DEVICE_TCP,
    COM_DEVICE_RFC2217,
    COM_DEVICE_BAD_ADDRESS,
};
int ComDeviceKind(const char* device);

// Lists the serial devices the system reports, one per line as "<device>  <description>",
// cut to fit `size`; returns how many there are.
int ListSerialPorts(char* text, std::size_t size);

// A serial device found on the system. Its stable name is the link under the by-id directory
// that points at it (USB adapters have one, named after the adapter and its serial number, that
// survives re-plugging); empty when there is none.
struct DetectedSerialPort {
    char device[MAX_PATHNAME_LEN];
    char stableName[MAX_PATHNAME_LEN];
    char description[72];
};

// Fills up to `maxPorts` entries with the serial devices the system reports and those the
// by-id directory links to; returns how many were filled.
int FindSerialPorts(DetectedSerialPort* ports, int maxPorts);
// The directory of stable device names; "/dev/serial/by-id" unless set. Null restores it.
void SetSerialByIdDirectory(const char* directory);
