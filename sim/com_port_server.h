// SPDX-License-Identifier: GPL-3.0-or-later
// The device server's side of a serial line reached over TCP, without I/O. On a plain TCP line
// the bytes pass as they are. With the COM-port option of RFC 2217 it answers the client's
// telnet negotiation (BINARY both ways, COM-PORT-OPTION; every other option refused), takes the
// line settings the client sets and answers each, undoubles IAC in the client's data and
// doubles it in the controller's. One instance serves one connection.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "network_options.h"
#include "platform/services/telnet_codec.h"

namespace kvorsim {

using Bytes = std::vector<std::uint8_t>;

// The remote port's settings as the client set them; 0 where it set nothing.
struct RemoteLine {
    std::uint32_t baudRate = 0;
    std::uint8_t dataSize = 0;
    std::uint8_t parity = 0;   // RFC 2217 value: 1 none, 2 odd, 3 even, 4 mark, 5 space
    std::uint8_t stopSize = 0; // 1, 2, or 3 for 1.5
    std::uint8_t control = 0;  // 1 no flow control, 2 XON/XOFF, 3 hardware
    bool operator==(const RemoteLine&) const = default;
};

class ComPortServer : private telnet::Listener {
  public:
    // At most this many of the client's negotiations are kept for negotiations().
    static constexpr std::size_t MAX_LOGGED_NEGOTIATIONS = 256;

    ComPortServer(bool telnet, Negotiation negotiation);

    // Bytes from the client: its data bytes are added to `data`, the answers to send back to
    // `replies`.
    void receive(std::span<const std::uint8_t> bytes, Bytes& data, Bytes& replies);
    // Adds the controller's bytes to `out` as they go to the client.
    void send(std::span<const std::uint8_t> bytes, Bytes& out) const;

    RemoteLine remoteLine() const { return line_; }
    // The client's negotiations (verb, option) in order, the first MAX_LOGGED_NEGOTIATIONS.
    const std::vector<std::pair<std::uint8_t, std::uint8_t>>& negotiations() const {
        return negotiations_;
    }

  private:
    void onData(std::span<const std::uint8_t> data) override;
    void onNegotiation(std::uint8_t verb, std::uint8_t option) override;
    void onSubnegotiation(std::uint8_t option, std::span<const std::uint8_t> payload) override;
    bool agree(std::uint8_t verb, std::uint8_t option);
    std::uint32_t setting(std::uint8_t command, std::uint32_t value);

    bool telnet_;
    Negotiation negotiation_;
    telnet::Decoder decoder_;
    telnet::Refusals refusals_;
    // Options in effect: WILL (the client sends) and DO (the server sends), by option.
    bool clientBinary_ = false;
    bool serverBinary_ = false;
    bool comPort_ = false;
    RemoteLine line_;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> negotiations_;
    // Where receive() puts what it finds while the decoder runs.
    Bytes* data_ = nullptr;
    Bytes* replies_ = nullptr;
};

} // namespace kvorsim
