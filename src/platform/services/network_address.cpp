// SPDX-License-Identifier: GPL-3.0-or-later
// Parsing and checking of the port map's network addresses.
#include "platform/services/network_address.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace platform {

namespace {

constexpr int MAX_HOST_NAME = 253;

bool validHostName(const QString& host) {
    // RFC 1123 labels: 1-63 letters, digits and hyphens, no hyphen at either end.
    static const QRegularExpression label(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (host.isEmpty() || host.size() > MAX_HOST_NAME)
        return false;
    for (const QString& part : host.split(QLatin1Char('.'))) {
        if (!label.match(part).hasMatch())
            return false;
    }
    return true;
}

bool validIPv4(const QString& host) {
    static const QRegularExpression dotted(
        QStringLiteral("^(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])"
                       "(\\.(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])){3}$"));
    return dotted.match(host).hasMatch();
}

// A host of digits and dots only is meant as an IPv4 address and must be a whole one; a
// bracketed host must be an IPv6 address; anything else must be a host name.
bool parseHost(const QString& written, QString* host) {
    if (written.startsWith(QLatin1Char('['))) {
        if (!written.endsWith(QLatin1Char(']')))
            return false;
        const QString inner = written.mid(1, written.size() - 2);
        QHostAddress address;
        if (inner.contains(QLatin1Char('%')) || !address.setAddress(inner) ||
            address.protocol() != QAbstractSocket::IPv6Protocol)
            return false;
        *host = inner;
        return true;
    }
    static const QRegularExpression numeric(QStringLiteral("^[0-9.]+$"));
    const bool ok = numeric.match(written).hasMatch() ? validIPv4(written) : validHostName(written);
    if (ok)
        *host = written;
    return ok;
}

bool parsePort(const QString& written, quint16* port) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(written).hasMatch())
        return false;
    const int value = written.toInt();
    if (value < 1 || value > 65535)
        return false;
    *port = static_cast<quint16>(value);
    return true;
}

} // namespace

bool isNetworkDevice(const QString& device) {
    return device.contains(QLatin1String("://"));
}

bool parseNetworkAddress(const QString& device, NetworkAddress* address) {
    const qsizetype schemeEnd = device.indexOf(QLatin1String("://"));
    if (schemeEnd < 0)
        return false;
    const QString scheme = device.left(schemeEnd).toLower();
    NetworkAddress parsed;
    if (scheme == QLatin1String("rfc2217"))
        parsed.telnet = true;
    else if (scheme != QLatin1String("tcp"))
        return false;
    const QString rest = device.mid(schemeEnd + 3);
    // The port follows the last colon; an IPv6 host keeps its colons inside the brackets.
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    if (colon < 0 || !parseHost(rest.left(colon), &parsed.host) ||
        !parsePort(rest.mid(colon + 1), &parsed.port))
        return false;
    if (address != nullptr)
        *address = parsed;
    return true;
}

} // namespace platform
