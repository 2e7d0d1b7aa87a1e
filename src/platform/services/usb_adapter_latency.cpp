// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a USB-serial adapter's latency timer where the system shows it.
#include "platform/services/usb_adapter_latency.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

namespace {

constexpr const char* DEFAULT_SYSFS_ROOT = "/sys";
// Links followed from the device given to the kernel's name; more means a loop.
constexpr int MAX_LINKS = 16;
// The timer is a byte in the adapters' registers.
constexpr int MAX_LATENCY_MS = 255;

QString sysfsRoot = QString::fromLatin1(DEFAULT_SYSFS_ROOT);

// The kernel's name of the tty behind `device` ("ttyUSB0"), following links such as the
// stable by-id names; the target need not exist.
QString kernelName(const QString& device) {
    QString path = device;
    for (int hop = 0; hop < MAX_LINKS; ++hop) {
        const QFileInfo info(path);
        if (!info.isSymLink())
            break;
        path = info.symLinkTarget();
    }
    return QFileInfo(path).fileName();
}

} // namespace

int UsbAdapterLatencyMs(const char* device) {
    if (device == nullptr || *device == '\0')
        return -1;
    const QString name = kernelName(QString::fromLatin1(device));
    // A file name has no slash; these two would leave the tty's own directory.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return -1;
    QFile timer(sysfsRoot + QStringLiteral("/class/tty/") + name +
                QStringLiteral("/device/latency_timer"));
    if (!timer.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const int ms = timer.read(16).trimmed().toInt(&ok);
    return ok && ms >= 0 && ms <= MAX_LATENCY_MS ? ms : -1;
}

void SetSysfsRoot(const char* directory) {
    sysfsRoot = QString::fromLatin1(directory ? directory : DEFAULT_SYSFS_ROOT);
}
