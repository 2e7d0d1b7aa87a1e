// SPDX-License-Identifier: GPL-3.0-or-later
// Serial lines reached over the network, as the port map names them: "tcp://HOST:PORT" (the
// line's bytes over a plain TCP connection) and "rfc2217://HOST:PORT" (telnet with the COM-port
// option, which also sets the remote port's line settings). Internal to the platform layer.
#pragma once

#include <QString>

namespace platform {

struct NetworkAddress {
    // A host name, or an IPv4 or IPv6 literal (without the brackets of the written form).
    QString host;
    quint16 port = 0;
    // True for rfc2217://, false for tcp://.
    bool telnet = false;
};

// True when `device` is written as an address ("scheme://..."), valid or not; device paths are
// never written so.
bool isNetworkDevice(const QString& device);
// Parses "tcp://HOST:PORT" or "rfc2217://HOST:PORT" (the scheme in any case): HOST a host name
// (letters, digits and hyphens in dot-separated labels), a dotted IPv4 address or an IPv6
// address in brackets; PORT 1-65535. False for anything else.
bool parseNetworkAddress(const QString& device, NetworkAddress* address);

} // namespace platform
