// SPDX-License-Identifier: GPL-3.0-or-later
// The telnet layer of network serial ports: IAC doubling, negotiations and subnegotiations
// taken apart in portions of any size, what is dropped, and the once-only refusals.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services/telnet_codec.h"

namespace {

using telnet::Bytes;

// Feeds hand-written byte streams to telnet::Decoder and compares what it reports through its
// Listener, written down as text lines by Transcript, with the lines expected. The append
// functions are checked the other way round, as bytes built into a buffer, and one test sends all
// byte values through both directions. Decoder and Refusals carry state from call to call, so each
// stream gets a decoder of its own, while the refusal steps share one object and depend on their
// order. Bytes are compared or shown as hex text, which makes a mismatch readable.
std::string hex(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Two digits, the blank and the terminating null fill the four chars exactly.
    char byte[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(byte, sizeof byte, "%02X ", b);
        text += byte;
    }
    // An empty span leaves no trailing blank to remove, and pop_back on an empty string is
    // undefined.
    if (!text.empty())
        text.pop_back();
    return text;
}

// Writes what the decoder reports as one line each: "data 01 02", "neg FB 01", "sub 2C: 65 00".
// Data runs that follow each other are merged, so the result does not depend on the portions.
class Transcript : public telnet::Listener {
  public:
    void onData(std::span<const std::uint8_t> data) override {
        // rfind with position 0 tests only the start of the line. Runs 01 and then 02 03 become
        // "data 01 02 03"; a "neg" or "sub" line in between makes the next run start a new "data"
        // line.
        if (lines.empty() || lines.back().rfind("data", 0) != 0)
            lines.push_back("data");
        lines.back() += " " + hex(data);
    }
    void onNegotiation(std::uint8_t verb, std::uint8_t option) override {
        lines.push_back("neg " + hex(Bytes{verb, option}));
    }
    void onSubnegotiation(std::uint8_t option, std::span<const std::uint8_t> payload) override {
        lines.push_back("sub " + hex(Bytes{option}) + ": " + hex(payload));
    }
    std::vector<std::string> lines;
};

// The parentheses choose the constructor taking a count and a value; braces would be read as a
// list of two elements.
Bytes repeated(std::uint8_t byte, std::size_t count) {
    return Bytes(count, byte);
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(TelnetCodec, Decode_SplitsDataAndCommands_InAnyPortions) {
    struct Case {
        const char* what;
        Bytes stream;
        std::vector<std::string> expected;
    };
    // In the doubled IAC case inside a subnegotiation, the first four FF give two payload bytes
    // and the fifth belongs to the closing FF F0. In the last case FF FB ends the open
    // subnegotiation without a "sub" line, yet is itself decoded as a negotiation, so 07 is plain
    // data again.
    const Case cases[] = {
        {"plain data", {0x01, 0x02, 0x03}, {"data 01 02 03"}},
        {"doubled IAC is one data byte",
         {0x41, 0xFF, 0xFF, 0xFF, 0xFF, 0x42},
         {"data 41 FF FF 42"}},
        {"negotiations", {0xFF, 0xFB, 0x01, 0xFF, 0xFE, 0x2C}, {"neg FB 01", "neg FE 2C"}},
        {"COM-port answer",
         {0xFF, 0xFA, 0x2C, 0x65, 0x00, 0x01, 0xC2, 0x00, 0xFF, 0xF0},
         {"sub 2C: 65 00 01 C2 00"}},
        {"doubled IAC inside a subnegotiation",
         {0xFF, 0xFA, 0x2C, 0x65, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0},
         {"sub 2C: 65 00 00 FF FF"}},
        {"NOP, GA and a stray SE are dropped",
         {0x01, 0xFF, 0xF1, 0x02, 0xFF, 0xF9, 0x03, 0xFF, 0xF0, 0x04},
         {"data 01 02 03 04"}},
        {"data around a negotiation",
         {0xAA, 0xFF, 0xFD, 0x03, 0xBB},
         {"data AA", "neg FD 03", "data BB"}},
        {"a subnegotiation longer than the limit is dropped whole",
         joined({{0x10, 0xFF, 0xFA, 0x2C}, repeated(0x11, 5000), {0xFF, 0xF0, 0x12}}),
         {"data 10 12"}},
        {"a subnegotiation broken off by another command",
         {0xFF, 0xFA, 0x2C, 0x01, 0xFF, 0xFB, 0x03, 0x07},
         {"neg FB 03", "data 07"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transcript whole;
        telnet::Decoder wholeDecoder;
        wholeDecoder.decode(c.stream, whole);
        EXPECT_EQ(whole.lines, c.expected) << hex(c.stream);

        Transcript byteWise;
        telnet::Decoder byteDecoder;
        // One byte per call puts a portion boundary at every place, also between an IAC and the
        // byte that gives it its meaning, so the decoder has to remember where it stopped. The
        // expected lines stay the same because Transcript merges the single data bytes.
        for (std::uint8_t byte : c.stream)
            byteDecoder.decode(Bytes{byte}, byteWise);
        EXPECT_EQ(byteWise.lines, c.expected) << "byte by byte: " << hex(c.stream);
    }
}

TEST(TelnetCodec, Encode_DoublesIacInDataAndInSubnegotiationValues) {
    struct Case {
        const char* what;
        Bytes encoded;
        Bytes expected;
    };
    Bytes data;
    // Only FF is doubled: the three FF make five bytes into eight, and F0 stays single because it
    // means something only after an IAC.
    telnet::appendData(data, Bytes{0xFF, 0x00, 0xFF, 0xFF, 0xF0});
    Bytes baud;
    // 115200 is 0x0001C200, sent in four bytes with the high byte first: 00 01 C2 00.
    telnet::appendComPortCommand(baud, telnet::SET_BAUDRATE, 115200, 4);
    Bytes baudWithIac;
    // The width of 4 counts value bytes before doubling, so the two FF in the value put six bytes
    // on the line.
    telnet::appendComPortCommand(baudWithIac, telnet::SET_BAUDRATE, 0x00FF00FF, 4);
    Bytes parity;
    telnet::appendComPortCommand(parity, telnet::SET_PARITY, telnet::PARITY_NONE, 1);
    Bytes negotiation;
    telnet::appendNegotiation(negotiation, telnet::WILL, telnet::OPTION_COM_PORT);
    const Case cases[] = {
        {"data", data, {0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0}},
        {"SET-BAUDRATE 115200", baud, {0xFF, 0xFA, 0x2C, 0x01, 0x00, 0x01, 0xC2, 0x00, 0xFF, 0xF0}},
        {"a value with FF bytes",
         baudWithIac,
         {0xFF, 0xFA, 0x2C, 0x01, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xF0}},
        {"SET-PARITY none", parity, {0xFF, 0xFA, 0x2C, 0x03, 0x01, 0xFF, 0xF0}},
        {"WILL COM-PORT-OPTION", negotiation, {0xFF, 0xFB, 0x2C}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex(c.encoded), hex(c.expected)) << c.what;

    // The input is a payload as the decoder hands it over: the command code first, then the value
    // with its IACs already single. Code 65 needs four value bytes and gives no value with two,
    // while 67 is content with one.
    EXPECT_EQ(telnet::comPortValue(Bytes{0x65, 0x00, 0xFF, 0x00, 0xFF}), 0x00FF00FFu);
    EXPECT_EQ(telnet::comPortValue(Bytes{0x67, 0x01}), 1u);
    EXPECT_FALSE(telnet::comPortValue(Bytes{0x65, 0x00, 0x01}));
}

TEST(TelnetCodec, EveryByteValue_SurvivesEncodeAndDecode) {
    // The second round lets an FF be followed by 00 as well as stand at the very end of the
    // stream.
    Bytes all;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 256; ++i)
            all.push_back(static_cast<std::uint8_t>(i));
    Bytes encoded;
    telnet::appendData(encoded, all);
    // Each round holds one FF, so 512 bytes become 514.
    EXPECT_EQ(encoded.size(), all.size() + 2);
    Transcript decoded;
    telnet::Decoder decoder;
    decoder.decode(encoded, decoded);
    // A single line means that no byte was taken for a command; the assertion also guards the
    // access to lines[0].
    ASSERT_EQ(decoded.lines.size(), 1u);
    EXPECT_EQ(decoded.lines[0], "data " + hex(all));
}

TEST(TelnetCodec, Refusals_AnswerEachRequestOnce) {
    telnet::Refusals refusals;
    struct Step {
        std::uint8_t verb, option;
        std::optional<std::uint8_t> answer;
    };
    // The steps run on one object, in order. WILL is answered with DONT and DO with WONT,
    // remembered separately for the same option, so the DO for echo still gets its answer after
    // the WILL. WONT and DONT ask for nothing and get no answer.
    const Step steps[] = {
        {telnet::WILL, telnet::OPTION_ECHO, telnet::DONT},
        {telnet::WILL, telnet::OPTION_ECHO, std::nullopt},
        {telnet::DO, telnet::OPTION_ECHO, telnet::WONT},
        {telnet::DO, telnet::OPTION_ECHO, std::nullopt},
        {telnet::DO, 24, telnet::WONT},
        {telnet::WONT, 24, std::nullopt},
        {telnet::DONT, 3, std::nullopt},
    };
    for (const Step& s : steps)
        EXPECT_EQ(refusals.refuse(s.verb, s.option), s.answer)
            << int(s.verb) << " " << int(s.option);
    // After a reset the first request counts as new and is answered again.
    refusals.reset();
    EXPECT_EQ(refusals.refuse(telnet::WILL, telnet::OPTION_ECHO), telnet::DONT);
}

} // namespace
