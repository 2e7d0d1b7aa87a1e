// SPDX-License-Identifier: GPL-3.0-or-later
// The telnet layer of a serial line reached over the network (RFC 854/855, with the COM-port
// option of RFC 2217): data bytes with IAC doubled, option negotiation and subnegotiation, taken
// apart and put together. Plain C++ without I/O, so that the program's network port and the
// virtual controller's network front speak it from the same code.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace telnet {

using Bytes = std::vector<std::uint8_t>;

// Commands (RFC 854).
inline constexpr std::uint8_t SE = 240;
inline constexpr std::uint8_t SB = 250;
inline constexpr std::uint8_t WILL = 251;
inline constexpr std::uint8_t WONT = 252;
inline constexpr std::uint8_t DO = 253;
inline constexpr std::uint8_t DONT = 254;
inline constexpr std::uint8_t IAC = 255;

// Options.
inline constexpr std::uint8_t OPTION_BINARY = 0;
inline constexpr std::uint8_t OPTION_ECHO = 1;
inline constexpr std::uint8_t OPTION_COM_PORT = 44;

// COM-port option commands (RFC 2217), client to server; the server's answer to each carries
// the same code plus SERVER_OFFSET and the value it actually set.
inline constexpr std::uint8_t SET_BAUDRATE = 1; // 4 bytes, network order
inline constexpr std::uint8_t SET_DATASIZE = 2; // 1 byte: 5..8
inline constexpr std::uint8_t SET_PARITY = 3;   // 1 byte: PARITY_*
inline constexpr std::uint8_t SET_STOPSIZE = 4; // 1 byte: 1, 2 (or 3 = 1.5)
inline constexpr std::uint8_t SET_CONTROL = 5;  // 1 byte: CONTROL_*
inline constexpr std::uint8_t PURGE_DATA = 12;  // 1 byte
inline constexpr std::uint8_t SERVER_OFFSET = 100;

// SET-PARITY values: the program's parity numbers 0..4 (none, odd, even, mark, space) plus 1.
inline constexpr std::uint8_t PARITY_NONE = 1;
inline constexpr std::uint8_t CONTROL_NO_FLOW = 1;
inline constexpr std::uint8_t CONTROL_HARDWARE_FLOW = 3;

// Appends `data` with every IAC byte doubled.
void appendData(Bytes& out, std::span<const std::uint8_t> data);
// Appends IAC <verb> <option>.
void appendNegotiation(Bytes& out, std::uint8_t verb, std::uint8_t option);
// Appends IAC SB <option> <payload, IAC doubled> IAC SE.
void appendSubnegotiation(Bytes& out, std::uint8_t option, std::span<const std::uint8_t> payload);
// Appends a COM-port command or answer whose value takes `size` bytes (1 or 4), network order.
void appendComPortCommand(Bytes& out, std::uint8_t command, std::uint32_t value, int size);
// The value of a COM-port command or answer payload (command byte first); nothing when the
// payload is not 2 or 5 bytes long.
std::optional<std::uint32_t> comPortValue(std::span<const std::uint8_t> payload);

// What a decoded stream holds, in order.
class Listener {
  public:
    virtual void onData(std::span<const std::uint8_t> data) = 0;
    virtual void onNegotiation(std::uint8_t verb, std::uint8_t option) = 0;
    // Only subnegotiations that ended with IAC SE and fit MAX_SUBNEGOTIATION bytes.
    virtual void onSubnegotiation(std::uint8_t option, std::span<const std::uint8_t> payload) = 0;

  protected:
    ~Listener() = default;
};

// Takes a telnet stream apart, in portions of any size. Its memory is fixed: a subnegotiation
// longer than MAX_SUBNEGOTIATION bytes is dropped whole however long it goes on, and commands
// other than the negotiations (NOP, GA, ...) are dropped.
class Decoder {
  public:
    static constexpr std::size_t MAX_SUBNEGOTIATION = 64;

    void decode(std::span<const std::uint8_t> bytes, Listener& listener);
    void reset();

  private:
    enum class State { Data, Command, Option, Subnegotiation, SubnegotiationCommand };
    void endSubnegotiation(Listener& listener);

    State state_ = State::Data;
    std::uint8_t verb_ = 0;
    std::array<std::uint8_t, MAX_SUBNEGOTIATION> sub_{};
    std::size_t subLength_ = 0;
    bool subTooLong_ = false;
};

// The refusals of options a side does not take: WILL is answered DONT and DO is answered WONT,
// once per option and direction, so that a peer that keeps asking cannot make the other side
// send without end.
class Refusals {
  public:
    // The verb to answer `verb` `option` with, or nothing (already refused, or nothing to refuse).
    std::optional<std::uint8_t> refuse(std::uint8_t verb, std::uint8_t option);
    void reset();

  private:
    std::bitset<256> refusedWill_;
    std::bitset<256> refusedDo_;
};

} // namespace telnet
