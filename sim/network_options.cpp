// SPDX-License-Identifier: GPL-3.0-or-later
// Parsing of the listening address and the negotiation behaviour.
#include "network_options.h"

#include <arpa/inet.h>
#include <charconv>

namespace kvorsim {

bool parseListenAddress(const std::string& text, NetworkOptions& options) {
    // The last colon is the separator, so those inside an IPv6 literal stay with the address:
    // "[::1]:5000" gives "::1" and 5000.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return false;
    std::string address = text.substr(0, colon);
    const std::string port = text.substr(colon + 1);
    const bool bracketed = address.size() > 2 && address.front() == '[' && address.back() == ']';
    if (bracketed)
        address = address.substr(1, address.size() - 2);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The whole text must be digits, so "80x" fails, and the range is checked before the value is
    // narrowed to 16 bits.
    if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value > 65535)
        return false;
    in_addr v4{};
    in6_addr v6{};
    // An IPv6 literal without brackets goes to the IPv4 parser and fails there.
    const bool valid = bracketed ? ::inet_pton(AF_INET6, address.c_str(), &v6) == 1
                                 : ::inet_pton(AF_INET, address.c_str(), &v4) == 1;
    if (!valid)
        return false;
    // Written only after all checks, so a failed parse leaves `options` as it was.
    options.address = address;
    options.port = static_cast<std::uint16_t>(value);
    return true;
}

// Names must match exactly, case included; an unknown one leaves `out` unchanged.
bool parseNegotiation(const std::string& name, Negotiation& out) {
    if (name == "answer")
        out = Negotiation::Answer;
    else if (name == "refuse-com-port")
        out = Negotiation::RefuseComPort;
    else if (name == "silent")
        out = Negotiation::Silent;
    else
        return false;
    return true;
}

} // namespace kvorsim
