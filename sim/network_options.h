// SPDX-License-Identifier: GPL-3.0-or-later
// Where and how the virtual controller is served over TCP: the one address it listens on,
// raw TCP or the telnet COM-port option of RFC 2217, and how it answers the negotiation.
#pragma once

#include <cstdint>
#include <string>

namespace kvorsim {

// How the server answers the telnet negotiation, for tests of servers that do not serve.
enum class Negotiation {
    Answer,        // as a device server does
    RefuseComPort, // answers, but refuses the COM-port option
    Silent,        // never answers anything
};

struct NetworkOptions {
    // An IPv4 or IPv6 literal; only this address is listened on, nothing else is ever used.
    std::string address = "127.0.0.1";
    // 0 takes any free port.
    std::uint16_t port = 0;
    bool rfc2217 = false;
    Negotiation negotiation = Negotiation::Answer;
};

// Parses "ADDRESS:PORT" with ADDRESS a dotted IPv4 literal or an IPv6 literal in brackets and
// PORT 0-65535 into `options`. False for anything else, host names included.
bool parseListenAddress(const std::string& text, NetworkOptions& options);
// Parses "answer", "refuse-com-port" or "silent".
bool parseNegotiation(const std::string& name, Negotiation& out);

} // namespace kvorsim
