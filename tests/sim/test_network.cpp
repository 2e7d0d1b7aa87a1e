// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's TCP front on 127.0.0.1 as a client sees it on the wire: the telnet
// negotiation of each kind of server, the line settings of RFC 2217, IAC doubled both ways,
// raw TCP passing every byte, one client at a time, a dropped line and the listening address.
#include <memory>

#include <gtest/gtest.h>

#include "platform/services/telnet_codec.h"
#include "pty_client.h"
#include "sim_fixture.h"
#include "tcp_simulator.h"

namespace kvorsim::test {
namespace {

// Talks to the simulator's TCP front over a real local connection and compares the raw bytes in
// both directions. The fixture starts a server with the wanted network options and connects one
// client to the port it reports. In RFC 2217 tests the client first sends its option requests and
// reads the replies, then sends settings or escaped frames; in raw tests the frames go out
// unchanged. Expected bytes are built with the telnet codec's own append functions, so these tests
// check the server's behaviour against that codec. The last test needs no connection and checks
// just the parsing of a listening address.
Bytes negotiations(std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> list) {
    Bytes bytes;
    for (const auto& [verb, option] : list)
        telnet::appendNegotiation(bytes, verb, option);
    return bytes;
}

// Gives data the form it has on a telnet line, each 0xFF doubled, so the result may be longer than
// the input.
Bytes escaped(const Bytes& data) {
    Bytes bytes;
    telnet::appendData(bytes, data);
    return bytes;
}

// Binary is asked for in both directions: WILL covers what the client sends, DO what the server
// sends.
const Bytes kClientRequests = negotiations({{telnet::WILL, telnet::OPTION_BINARY},
                                            {telnet::DO, telnet::OPTION_BINARY},
                                            {telnet::WILL, telnet::OPTION_COM_PORT}});

// Data words with 0xFF in every place the telnet layer could trip over.
const Words15 kIacWords = {0xFFFF, 0xFF00, 0x00FF, 0xFFFA, 0xF0FF, 0xFFF0, 0xFFFF, 0x2CFF,
                           0xFF2C, 0x0101, 0xFFFB, 0xFFFD, 0xFEFF, 0xFFFF, 0x00FF};

class SimOnTcp : public testing::Test {
  protected:
    // The port is read back from the running simulator, so the client can connect whatever port
    // was given. The simulator must be started before the client is made.
    void startSim(NetworkOptions network, Options options = unpaced()) {
        sim = std::make_unique<TcpSimulator>(options, network);
        ASSERT_TRUE(sim->start()) << sim->errorText();
        ASSERT_GT(sim->port(), 0);
        pc = std::make_unique<TcpClient>(sim->port());
        ASSERT_TRUE(pc->isOpen());
    }

    static NetworkOptions rfc2217(Negotiation negotiation = Negotiation::Answer) {
        NetworkOptions network;
        network.rfc2217 = true;
        network.negotiation = negotiation;
        return network;
    }

    // Declared in this order so the client closes before the simulator stops.
    std::unique_ptr<TcpSimulator> sim;
    std::unique_ptr<TcpClient> pc;
};

TEST_F(SimOnTcp, Negotiation_IsAnsweredAsEachKindOfServerDoes) {
    struct Case {
        const char* what;
        Negotiation negotiation;
        Bytes expected;
    };
    const Case cases[] = {
        {"answer", Negotiation::Answer,
         negotiations({{telnet::DO, telnet::OPTION_BINARY},
                       {telnet::WILL, telnet::OPTION_BINARY},
                       {telnet::DO, telnet::OPTION_COM_PORT}})},
        {"refuse-com-port", Negotiation::RefuseComPort,
         negotiations({{telnet::DO, telnet::OPTION_BINARY},
                       {telnet::WILL, telnet::OPTION_BINARY},
                       {telnet::DONT, telnet::OPTION_COM_PORT}})},
        {"silent", Negotiation::Silent, {}},
    };
    // All kinds run within one test, so the trace names the row that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startSim(rfc2217(c.negotiation));
        pc->send(kClientRequests);
        EXPECT_EQ(hex(pc->readFor(200ms)), hex(c.expected));
        // Asking again for what is in effect, or for an option the server does not serve
        // twice, brings one refusal and nothing else.
        pc->send(kClientRequests);
        pc->send(negotiations(
            {{telnet::WILL, telnet::OPTION_ECHO}, {telnet::WILL, telnet::OPTION_ECHO}}));
        // ECHO was offered twice, yet one DONT is expected: after the first refusal the option is
        // already off and the second offer changes nothing. The repeated client requests add no
        // bytes either.
        const Bytes again = c.negotiation == Negotiation::Silent
                                ? Bytes{}
                                : negotiations({{telnet::DONT, telnet::OPTION_ECHO}});
        EXPECT_EQ(hex(pc->readFor(200ms)), hex(again));
        // The client goes first, as in the fixture's own teardown. startSim replaces sim before
        // pc, so without these two lines the old simulator would be destroyed while its client was
        // still connected.
        pc.reset();
        sim.reset();
    }
}

TEST_F(SimOnTcp, Rfc2217_TakesTheLineSettingsAndAnswersEach) {
    startSim(rfc2217());
    pc->send(kClientRequests);
    // Takes the negotiation replies off the line; left there, they would come before the answers
    // to the settings and spoil the comparison.
    pc->readFor(100ms);
    Bytes settings;
    // The last argument is the width of the value in bytes: a speed takes 4, since 115200 does not
    // fit in 2, and the other settings take 1.
    telnet::appendComPortCommand(settings, telnet::SET_BAUDRATE, 115200, 4);
    telnet::appendComPortCommand(settings, telnet::SET_DATASIZE, 8, 1);
    telnet::appendComPortCommand(settings, telnet::SET_PARITY, telnet::PARITY_NONE, 1);
    telnet::appendComPortCommand(settings, telnet::SET_STOPSIZE, 1, 1);
    telnet::appendComPortCommand(settings, telnet::SET_CONTROL, telnet::CONTROL_NO_FLOW, 1);
    // A value 0 only asks for the speed in effect.
    telnet::appendComPortCommand(settings, telnet::SET_BAUDRATE, 0, 4);
    pc->send(settings);

    Bytes answers;
    // In RFC 2217 the server answers with the client's command code plus 100, so SET_BAUDRATE, 1,
    // comes back as 101. The answers must keep the order of the requests.
    telnet::appendComPortCommand(answers, 101, 115200, 4);
    telnet::appendComPortCommand(answers, 102, 8, 1);
    telnet::appendComPortCommand(answers, 103, telnet::PARITY_NONE, 1);
    telnet::appendComPortCommand(answers, 104, 1, 1);
    telnet::appendComPortCommand(answers, 105, telnet::CONTROL_NO_FLOW, 1);
    // Answers the request with value 0: it reports the 115200 set before, and the remote line
    // checked below must still have that speed.
    telnet::appendComPortCommand(answers, 101, 115200, 4);
    EXPECT_EQ(hex(pc->read(answers.size(), 2000ms)), hex(answers));
    const RemoteLine expected{115200, 8, telnet::PARITY_NONE, 1, telnet::CONTROL_NO_FLOW};
    EXPECT_TRUE(sim->remoteLine() == expected);
}

TEST_F(SimOnTcp, Rfc2217_UndoublesIacFromThePc_AndDoublesItInTheAnswers) {
    startSim(rfc2217());
    pc->send(kClientRequests);
    pc->readFor(100ms);
    const Bytes command = commandFrame(5, 0xFFFF, kIacWords);
    pc->send(escaped(command));
    // The length to read is that of the escaped answer. The 15 data words alone hold 17 bytes of
    // 0xFF, each sent as two, so reading the unescaped length would cut the answer short.
    const Bytes answer = escaped(ordinaryAnswer(5, 0xFFFF, kIacWords));
    EXPECT_EQ(hex(pc->read(answer.size(), 2000ms)), hex(answer));
    const auto taken = sim->receivedFrames();
    ASSERT_EQ(taken.size(), 1u);
    // The simulator's record holds the frame after undoubling, so it is compared with the plain
    // command and not with the bytes sent.
    EXPECT_EQ(hex(Bytes(taken[0].begin(), taken[0].end())), hex(command));
}

TEST_F(SimOnTcp, RawTcp_PassesEveryByteAsItIs) {
    startSim(NetworkOptions{});
    // Telnet commands are data on a raw line: nothing answers them.
    const Bytes lookAlike = kClientRequests;
    pc->send(lookAlike);
    EXPECT_EQ(hex(pc->readFor(200ms)), hex({}));
    EXPECT_EQ(hex(sim->receivedBytes()), hex(lookAlike));
    // Empties the record, so that the last check sees the command alone. The 9 bytes of
    // negotiation sent before must not keep the frame from being recognised.
    sim->clearReceived();

    const Bytes command = commandFrame(5, 0xFFFF, kIacWords);
    pc->send(command);
    const Bytes answer = ordinaryAnswer(5, 0xFFFF, kIacWords);
    // One byte more than the answer is asked for, so a doubled 0xFF or any other extra byte would
    // show.
    EXPECT_EQ(hex(pc->read(answer.size() + 1, 500ms)), hex(answer));
    EXPECT_EQ(hex(sim->receivedBytes()), hex(command));
}

TEST_F(SimOnTcp, NewClient_TakesTheLineOverFromTheOneBefore) {
    startSim(NetworkOptions{});
    ASSERT_EQ(hex(pc->exchange(5, 1, {1})), hex(ordinaryAnswer(5, 1, {1})));
    TcpClient second(sim->port());
    ASSERT_TRUE(second.isOpen());
    EXPECT_TRUE(pc->lineClosed(2000ms));
    EXPECT_EQ(hex(second.exchange(5, 2, {2})), hex(ordinaryAnswer(5, 2, {2})));
    // Counts connections taken since the start, not those open now: the first client's line is
    // closed by this point.
    EXPECT_EQ(sim->connections(), 2);
    EXPECT_TRUE(sim->lineOpen());
}

TEST_F(SimOnTcp, DropAndUnplug_CloseTheConnectionAfterWhatWasSent_AndTheServerListensOn) {
    Options options = unpaced();
    options.fault.kind = Fault::Drop;
    options.fault.dropAfter = 1;
    startSim(NetworkOptions{}, options);
    // The drop comes after one answer, which must still arrive whole before the client sees the
    // line close.
    EXPECT_EQ(hex(pc->exchange(5, 1, {7})), hex(ordinaryAnswer(5, 1, {7})));
    EXPECT_TRUE(pc->lineClosed(2000ms));

    // Clears the fault on the running simulator before the next client connects, so that the later
    // close can be put down to unplug alone.
    options.fault = {};
    sim->setOptions(options);
    TcpClient next(sim->port());
    ASSERT_TRUE(next.isOpen());
    EXPECT_EQ(hex(next.exchange(5, 2, {})), hex(ordinaryAnswer(5, 2, {})));
    EXPECT_TRUE(sim->lineOpen());
    sim->unplug();
    EXPECT_FALSE(sim->lineOpen());
    EXPECT_TRUE(next.lineClosed(2000ms));
}

// Port 0 is taken, as are ports up to 65535. An IPv6 address needs brackets, which are stripped
// from the result, while brackets around an IPv4 address are refused. So are host names and the
// short form 127.1.
TEST(SimListenAddress, OnlyNumericAddressesWithAPortAreTaken) {
    struct Case {
        const char* text;
        bool ok;
        const char* address;
        int port;
    };
    const Case cases[] = {
        {"127.0.0.1:4001", true, "127.0.0.1", 4001},
        {"127.0.0.1:0", true, "127.0.0.1", 0},
        {"[::1]:65535", true, "::1", 65535},
        {"localhost:4001", false, "", 0},
        {"127.0.0.1", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:-1", false, "", 0},
        {"127.1:4001", false, "", 0},
        {"::1:4001", false, "", 0},
        {"[::1]", false, "", 0},
        {"[127.0.0.1]:4001", false, "", 0},
    };
    for (const Case& c : cases) {
        // Fresh options for each row, so an address or port from an earlier row cannot make a
        // later one pass.
        NetworkOptions options;
        EXPECT_EQ(parseListenAddress(c.text, options), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(options.address, c.address) << c.text;
            EXPECT_EQ(options.port, c.port) << c.text;
        }
    }
}

} // namespace
} // namespace kvorsim::test
