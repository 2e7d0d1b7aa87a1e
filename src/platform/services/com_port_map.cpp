// SPDX-License-Identifier: GPL-3.0-or-later
// COM port numbers to device paths: the port map file in the project directory first, then the
// usual device names of the platform. The map is read and changed through port_map_file.h,
// which kvor-sim shares, so that both take an entry alike and never write over each other.
#include "platform/services/com_port_map.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QtGlobal>

#include "platform/services/files.h"
#include "platform/services/network_address.h"
#include "platform/services/path_text.h"
#include "platform/services/port_map_file.h"
#include "platform/services/rs232.h"

namespace {

constexpr int FIRST_PORT = portmap::FIRST_COM;
constexpr int LAST_PORT = portmap::LAST_COM;
constexpr const char* DEFAULT_BY_ID_DIRECTORY = "/dev/serial/by-id";

QString byIdDirectory = QString::fromLatin1(DEFAULT_BY_ID_DIRECTORY);

// Devices named for this process only, by COM number. Threads that each use a port of their
// own name and look up their devices at the same time, hence the lock.
std::mutex processDevicesLock;
std::map<int, std::string>& processDevices() {
    static std::map<int, std::string> devices;
    return devices;
}

std::optional<std::string> processDevice(int port) {
    const std::lock_guard<std::mutex> lock(processDevicesLock);
    const auto named = processDevices().find(port);
    if (named == processDevices().end())
        return std::nullopt;
    return named->second;
}

bool acceptedDevice(const char* device) {
    return *device != '\0' && !std::strpbrk(device, "\r\n") &&
           ComDeviceKind(device) != COM_DEVICE_BAD_ADDRESS;
}

bool validPort(int port) {
    return port >= FIRST_PORT && port <= LAST_PORT;
}

// The path of the port map file as the file system names it; false when the project
// directory is unknown.
bool mapFilePath(std::string* path) {
    char directory[MAX_PATHNAME_LEN];
    char file[MAX_PATHNAME_LEN];
    if (GetProjectDir(directory, sizeof directory) < 0 ||
        MakePathname(directory, COM_PORT_MAP_FILE, file, sizeof file) < 0)
        return false;
    *path = QFile::encodeName(platform::pathFromText(file)).toStdString();
    return true;
}

// The map file's text; an empty map when there is none or it cannot be read.
portmap::PortMapText readMap() {
    portmap::PortMapText map;
    std::string path;
    std::string error;
    if (!mapFilePath(&path) || !portmap::readPortMap(path, map, error))
        return {};
    return map;
}

bool copyText(const std::string& text, char* buffer, std::size_t size) {
    if (text.size() >= size)
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

void copyBounded(const QString& text, char* buffer, std::size_t size) {
    const QByteArray bytes = text.toLatin1();
    const std::size_t n = std::min(static_cast<std::size_t>(bytes.size()), size - 1);
    std::memcpy(buffer, bytes.constData(), n);
    buffer[n] = '\0';
}

// A device listed twice (under its own name and through a link) is the same file.
QString canonical(const QString& path) {
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

#ifndef Q_OS_WIN
// Without a map entry: COM1-32 the on-board UARTs, COM33-64 USB adapters, COM65-96 USB CDC
// devices.
struct DefaultRange {
    int first;
    const char* prefix;
};
constexpr DefaultRange DEFAULT_RANGES[] = {
    {1, "/dev/ttyS"},
    {33, "/dev/ttyUSB"},
    {65, "/dev/ttyACM"},
};
constexpr int RANGE_LENGTH = 32;

std::string defaultDevice(int port) {
    for (const DefaultRange& range : DEFAULT_RANGES) {
        if (port >= range.first && port < range.first + RANGE_LENGTH)
            return range.prefix + std::to_string(port - range.first);
    }
    return {};
}
#endif

// The number after `prefix` in a device name as the system makes it ("/dev/ttyUSB3": 3), below
// `limit`; -1 for any other text.
int deviceNumber(const std::string& path, const std::string& prefix, int limit) {
    if (path.size() <= prefix.size() || path.size() > prefix.size() + 3 ||
        path.compare(0, prefix.size(), prefix) != 0)
        return -1;
    const std::string digits = path.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        (digits.size() > 1 && digits[0] == '0'))
        return -1;
    const int number = std::stoi(digits);
    return number < limit ? number : -1;
}

} // namespace

int ComPortDevice(int port, char* device, std::size_t size) {
    if (!validPort(port))
        return RS232_INVALID_PORT_NUMBER;
    if (device == nullptr || size == 0)
        return RS232_INVALID_PARAMETER;
    device[0] = '\0';
    if (const std::optional<std::string> named = processDevice(port))
        return copyText(*named, device, size) ? 0 : RS232_INVALID_PARAMETER;
#ifdef Q_OS_WIN
    // The Win32 device namespace reaches COM10 and above too.
    const std::string path = "\\\\.\\COM" + std::to_string(port);
#else
    std::string path = readMap().device(port).value_or(std::string());
    if (path.empty())
        path = defaultDevice(port);
#endif
    if (path.empty())
        return RS232_NO_SERIAL_PORT_FOUND;
    return copyText(path, device, size) ? 0 : RS232_INVALID_PARAMETER;
}

int ComDeviceKind(const char* device) {
    const QString text = QString::fromLatin1(device != nullptr ? device : "");
    if (!platform::isNetworkDevice(text))
        return COM_DEVICE_SERIAL;
    platform::NetworkAddress address;
    if (!platform::parseNetworkAddress(text, &address))
        return COM_DEVICE_BAD_ADDRESS;
    return address.telnet ? COM_DEVICE_RFC2217 : COM_DEVICE_TCP;
}

int SetComPortDevice(int port, const char* device) {
    if (!validPort(port))
        return RS232_INVALID_PORT_NUMBER;
    if (device != nullptr && !acceptedDevice(device))
        return RS232_INVALID_PARAMETER;
    std::string mapFile;
    if (!mapFilePath(&mapFile))
        return RS232_UNKNOWN_SYSTEM_ERROR;
    // A missing map file starts empty; every other line of an existing one is kept, so one
    // that exists but cannot be read is not replaced.
    std::string error;
    const bool written = portmap::editPortMap(
        mapFile,
        [&](portmap::PortMapText& map) {
            if (device == nullptr)
                map.remove(port);
            else
                map.set(port, device);
            return true;
        },
        error);
    return written ? 0 : RS232_UNKNOWN_SYSTEM_ERROR;
}

int SetProcessComPortDevice(int port, const char* device) {
    if (!validPort(port))
        return RS232_INVALID_PORT_NUMBER;
    if (device != nullptr && !acceptedDevice(device))
        return RS232_INVALID_PARAMETER;
    const std::lock_guard<std::mutex> lock(processDevicesLock);
    if (device == nullptr)
        processDevices().erase(port);
    else
        processDevices()[port] = device;
    return 0;
}

int ComPortMapEntries(int* ports, int maxPorts) {
    if (ports == nullptr || maxPorts <= 0)
        return 0;
    int count = 0;
    for (const int port : readMap().numbers()) {
        if (count == maxPorts)
            break;
        ports[count++] = port;
    }
    return count;
}

int DefaultComPortOfDevice(const char* device) {
    const std::string path = device != nullptr ? device : "";
#ifdef Q_OS_WIN
    const int port = deviceNumber(path, "COM", LAST_PORT + 1);
    return validPort(port) ? port : 0;
#else
    for (const DefaultRange& range : DEFAULT_RANGES) {
        const int index = deviceNumber(path, range.prefix, RANGE_LENGTH);
        if (index >= 0)
            return range.first + index;
    }
    return 0;
#endif
}

int ListSerialPorts(char* text, std::size_t size) {
    const QList<QSerialPortInfo> found = QSerialPortInfo::availablePorts();
    std::string lines;
    for (const QSerialPortInfo& info : found) {
        lines += info.systemLocation().toLatin1().toStdString();
        if (!info.description().isEmpty())
            lines += "  " + info.description().toLatin1().toStdString();
        lines += '\n';
    }
    if (text != nullptr && size > 0) {
        const std::size_t n = std::min(lines.size(), size - 1);
        std::memcpy(text, lines.data(), n);
        text[n] = '\0';
    }
    return static_cast<int>(found.size());
}

int FindSerialPorts(DetectedSerialPort* ports, int maxPorts) {
    if (ports == nullptr || maxPorts <= 0)
        return 0;
    int count = 0;
    QStringList canonicalPaths;
    auto add = [&](const QString& device, const QString& description) -> DetectedSerialPort* {
        if (count >= maxPorts)
            return nullptr;
        DetectedSerialPort& entry = ports[count++];
        copyBounded(device, entry.device, sizeof entry.device);
        copyBounded(QString(), entry.stableName, sizeof entry.stableName);
        copyBounded(description, entry.description, sizeof entry.description);
        canonicalPaths.append(canonical(device));
        return &entry;
    };
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        add(info.systemLocation(), info.description());
    // Links whose device the system did not report (a pseudo-terminal, a driver Qt does not
    // enumerate) are listed too: the link's target exists, so it can be opened.
    const QDir byId(byIdDirectory);
    const QFileInfoList links =
        byId.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& link : links) {
        const QString target = link.canonicalFilePath();
        if (target.isEmpty())
            continue;
        const qsizetype known = canonicalPaths.indexOf(target);
        DetectedSerialPort* entry = known >= 0 ? &ports[known] : add(target, QString());
        if (entry != nullptr)
            copyBounded(link.absoluteFilePath(), entry->stableName, sizeof entry->stableName);
    }
    return count;
}

void SetSerialByIdDirectory(const char* directory) {
    byIdDirectory = QString::fromLatin1(directory ? directory : DEFAULT_BY_ID_DIRECTORY);
}
