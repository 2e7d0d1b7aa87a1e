// SPDX-License-Identifier: GPL-3.0-or-later
// Telnet encoding and the decoding state machine.
#include "platform/services/telnet_codec.h"

namespace telnet {

// Writes telnet streams and takes them apart. The append functions build on each other: a COM-port
// command becomes the payload of a subnegotiation, and that payload goes through the IAC doubling
// of appendData. Decoder::decode works the other way, with one state for what the next byte may
// mean, and calls the listener in stream order. Its progress is kept in members, so a command may
// be split between two calls. Refusals stands apart and remembers which requests were already
// turned down.
void appendData(Bytes& out, std::span<const std::uint8_t> data) {
    for (std::uint8_t byte : data) {
        out.push_back(byte);
        if (byte == IAC)
            out.push_back(IAC);
    }
}

void appendNegotiation(Bytes& out, std::uint8_t verb, std::uint8_t option) {
    out.insert(out.end(), {IAC, verb, option});
}

// The option byte is written as it is; doubling covers the payload, so that an IAC in it cannot be
// read as the start of the closing IAC SE.
void appendSubnegotiation(Bytes& out, std::uint8_t option, std::span<const std::uint8_t> payload) {
    out.insert(out.end(), {IAC, SB, option});
    appendData(out, payload);
    out.insert(out.end(), {IAC, SE});
}

void appendComPortCommand(Bytes& out, std::uint8_t command, std::uint32_t value, int size) {
    Bytes payload{command};
    // Highest byte first: 9600 in 4 bytes takes the shifts 24, 16, 8, 0 and gives 0, 0, 37, 128.
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        payload.push_back(static_cast<std::uint8_t>(value >> shift));
    appendSubnegotiation(out, OPTION_COM_PORT, payload);
}

std::optional<std::uint32_t> comPortValue(std::span<const std::uint8_t> payload) {
    if (payload.size() != 2 && payload.size() != 5)
        return std::nullopt;
    std::uint32_t value = 0;
    // Starts behind the command byte; 0, 0, 37, 128 gives 37 * 256 + 128 = 9600.
    for (std::size_t i = 1; i < payload.size(); ++i)
        value = value << 8 | payload[i];
    return value;
}

void Decoder::reset() {
    state_ = State::Data;
    subLength_ = 0;
    subTooLong_ = false;
}

void Decoder::endSubnegotiation(Listener& listener) {
    // The first stored byte is the option, which leaves at most 63 for the payload. An empty
    // subnegotiation has no option to report and is dropped.
    if (!subTooLong_ && subLength_ > 0)
        listener.onSubnegotiation(sub_[0], std::span(sub_).subspan(1, subLength_ - 1));
    subLength_ = 0;
    subTooLong_ = false;
}

void Decoder::decode(std::span<const std::uint8_t> bytes, Listener& listener) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (state_ == State::Data) {
            // Data comes in runs between commands; each run goes out in one piece.
            std::size_t end = i;
            while (end < bytes.size() && bytes[end] != IAC)
                ++end;
            if (end > i)
                listener.onData(bytes.subspan(i, end - i));
            if (end < bytes.size())
                state_ = State::Command;
            // Steps over the IAC at `end`; without one, i lands one past the size and the loop
            // ends.
            i = end + 1;
            continue;
        }
        const std::uint8_t byte = bytes[i++];
        switch (state_) {
        case State::Command:
            if (byte == IAC) {
                // A doubled IAC is one data byte in a call of its own: 65, 255, 255, 66 arrives as
                // 65, then 255, then 66.
                listener.onData(std::span(&IAC, 1));
                state_ = State::Data;
            } else if (byte >= WILL) {
                verb_ = byte;
                state_ = State::Option;
            } else if (byte == SB) {
                subLength_ = 0;
                subTooLong_ = false;
                state_ = State::Subnegotiation;
            } else {
                state_ = State::Data;
            }
            break;
        case State::Option:
            state_ = State::Data;
            listener.onNegotiation(verb_, byte);
            break;
        case State::Subnegotiation:
            if (byte == IAC) {
                state_ = State::SubnegotiationCommand;
            } else if (subLength_ < sub_.size()) {
                sub_[subLength_++] = byte;
            } else {
                subTooLong_ = true;
            }
            break;
        case State::SubnegotiationCommand:
            if (byte == IAC) {
                if (subLength_ < sub_.size())
                    sub_[subLength_++] = IAC;
                else
                    subTooLong_ = true;
                state_ = State::Subnegotiation;
            } else if (byte == SE) {
                state_ = State::Data;
                endSubnegotiation(listener);
            } else {
                // IAC and anything but SE or IAC inside a subnegotiation breaks it off; the
                // byte is taken as the command that follows IAC.
                subLength_ = 0;
                subTooLong_ = false;
                state_ = State::Command;
                // Gives the byte back for the Command state to read: IAC SB 44 IAC WILL 0 loses
                // the subnegotiation but still reports WILL 0.
                --i;
            }
            break;
        case State::Data:
            break;
        }
    }
}

std::optional<std::uint8_t> Refusals::refuse(std::uint8_t verb, std::uint8_t option) {
    std::bitset<256>* refused = verb == WILL ? &refusedWill_ : verb == DO ? &refusedDo_ : nullptr;
    if (refused == nullptr || refused->test(option))
        return std::nullopt;
    refused->set(option);
    return verb == WILL ? DONT : WONT;
}

void Refusals::reset() {
    refusedWill_.reset();
    refusedDo_.reset();
}

} // namespace telnet
