// SPDX-License-Identifier: GPL-3.0-or-later
// The RS-232 services on serial ports of a device server: the virtual controller served on
// 127.0.0.1 as raw TCP (tcp://) and with the telnet COM-port option (rfc2217://), registered as
// a COM port. Bytes both ways (0xFF included), the receive callback, the queues, a connection
// that drops, servers that refuse or never answer the negotiation, hostile telnet, and the
// port map entries that are refused.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "event_pump.h"
#include "platform/services/com_port_map.h"
#include "platform/services/files.h"
#include "platform/services/port_thread.h"
#include "platform/services/rs232.h"
#include "platform/services/telnet_codec.h"
#include "platform/services/timing.h"
#include "pty_pair.h"
#include "tcp_simulator.h"

namespace {

using kvorsim::Negotiation;
using kvorsim::RemoteLine;
using Bytes = std::vector<std::uint8_t>;

constexpr int PORT = 11;
constexpr int FRAME = 36;
constexpr std::uint16_t CMD_ECHO = 5;
constexpr std::uint16_t CMD_FIRMWARE = 7;

enum class Kind { Tcp, Rfc2217 };

void PrintTo(Kind kind, std::ostream* os) {
    *os << (kind == Kind::Tcp ? "tcp://" : "rfc2217://");
}

std::string text(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

// A frame of 16-bit words, high byte first: sync, code, argument, then the data words.
Bytes frame(std::uint16_t sync, std::uint16_t code, std::uint16_t argument,
            const std::vector<std::uint16_t>& data) {
    Bytes bytes;
    for (std::uint16_t word : {sync, code, argument}) {
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
        bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    }
    for (std::size_t k = 0; k < 15; ++k) {
        const std::uint16_t word = k < data.size() ? data[k] : 0;
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
        bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    }
    return bytes;
}

// Data words full of 0xFF, the telnet escape byte, also next to the bytes of SB and SE.
const std::vector<std::uint16_t> kIacWords = {0xFFFF, 0xFF00, 0x00FF, 0xFFFA, 0xF0FF,
                                              0xFFF0, 0xFFFF, 0x2CFF, 0xFF2C, 0x0101,
                                              0xFFFB, 0xFFFD, 0xFEFF, 0xFFFF, 0x00FF};

struct CallbackLog {
    int calls = 0;
    int queuedAtFirstCall = -1;
    Bytes received;
};
CallbackLog callbackLog;

void readFrameCallback(int port, int, void*) {
    if (callbackLog.calls++ == 0)
        callbackLog.queuedAtFirstCall = GetInQLen(port);
    char buffer[FRAME];
    const int n = ComRd(port, buffer, FRAME);
    if (n > 0)
        callbackLog.received.insert(callbackLog.received.end(), buffer, buffer + n);
}

int openPort(long baud = 19200, int parity = 0, int stopBits = 1, int inputQueue = 4096) {
    return OpenComConfig(PORT, "", baud, parity, 8, stopBits, inputQueue, 4096);
}

std::string failureText() {
    char buffer[200] = "unchanged";
    GetComOpenFailureText(PORT, buffer, sizeof buffer);
    return buffer;
}

class NetworkPortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(projectDir_.isValid());
        SetProjectDirOverride(projectDir_.path().toLatin1().constData());
        callbackLog = CallbackLog{};
    }

    void TearDown() override {
        CloseCom(PORT);
        sim_.reset();
        SetProjectDirOverride(nullptr);
    }

    // The controller on 127.0.0.1, registered as COM PORT; unpaced unless `pace`.
    void startSim(Kind kind, Negotiation negotiation = Negotiation::Answer, bool pace = false,
                  int baudIndex = 1) {
        kvorsim::Options options;
        options.pace = pace;
        options.baudIndex = baudIndex;
        kvorsim::NetworkOptions network;
        network.rfc2217 = kind == Kind::Rfc2217;
        network.negotiation = negotiation;
        sim_ = std::make_unique<kvorsim::TcpSimulator>(options, network);
        ASSERT_TRUE(sim_->start()) << sim_->errorText();
        ASSERT_EQ(SetComPortDevice(PORT, sim_->url().c_str()), 0) << sim_->url();
    }

    bool waitForSimBytes(std::size_t count) {
        return pumpEventsUntil([&] { return sim_->receivedBytes().size() >= count; }, 3.0);
    }

    static bool waitForQueued(int count) {
        return pumpEventsUntil([count] { return GetInQLen(PORT) >= count; }, 3.0);
    }

    static int write(const Bytes& bytes) {
        return ComWrt(PORT, reinterpret_cast<const char*>(bytes.data()),
                      static_cast<int>(bytes.size()));
    }

    static Bytes read(int count) {
        Bytes bytes(static_cast<std::size_t>(count));
        const int n = ComRd(PORT, reinterpret_cast<char*>(bytes.data()), count);
        bytes.resize(static_cast<std::size_t>(std::max(n, 0)));
        return bytes;
    }

    // The raw bytes that put `data` on the connection as the server's data.
    Bytes onTheWire(Kind kind, const Bytes& data) const {
        if (kind == Kind::Tcp)
            return data;
        Bytes encoded;
        telnet::appendData(encoded, data);
        return encoded;
    }

    QTemporaryDir projectDir_;
    std::unique_ptr<kvorsim::TcpSimulator> sim_;
};

class NetworkPort : public NetworkPortTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(NetworkPort, ComWrt_EveryByteValueReachesTheControllerUnchanged) {
    startSim(GetParam());
    ASSERT_EQ(openPort(), 0) << failureText();
    Bytes bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i));
    // What a telnet peer would take for commands if the escape bytes were not doubled.
    const Bytes commands = {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFA, 0x2C, 0x01, 0xFF, 0xFB, 0x01};
    bytes.insert(bytes.end(), commands.begin(), commands.end());
    EXPECT_EQ(write(bytes), static_cast<int>(bytes.size()));
    ASSERT_TRUE(waitForSimBytes(bytes.size()));
    pumpEventsFor(0.1);
    const Bytes arrived = sim_->receivedBytes();
    EXPECT_EQ(hexBytes(text(arrived)), hexBytes(text(bytes)));
}

TEST_P(NetworkPort, AnswerFullOfFF_ReachesTheCallbackWholeOnceAFrameIsQueued) {
    // Paced, so that the answer trickles in and a callback that counted the escaped bytes on
    // the wire instead of the data bytes would come too early.
    startSim(GetParam(), Negotiation::Answer, true, 4);
    ASSERT_EQ(openPort(115200), 0) << failureText();
    ASSERT_EQ(InstallComCallback(PORT, 0x8006, FRAME, 0x55, readFrameCallback, nullptr), 0);
    const Bytes command = frame(0x0055, CMD_ECHO, 0xFF07, kIacWords);
    ASSERT_EQ(write(command), FRAME);
    EXPECT_TRUE(pumpEventsUntil([] { return callbackLog.calls > 0; }, 3.0));
    pumpEventsFor(0.1);

    const auto taken = sim_->receivedFrames();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(hexBytes(text(Bytes(taken[0].begin(), taken[0].end()))), hexBytes(text(command)));
    EXPECT_EQ(callbackLog.calls, 1);
    EXPECT_GE(callbackLog.queuedAtFirstCall, FRAME);
    const Bytes answer = frame(0x00AA, CMD_ECHO, 0xFF07, kIacWords);
    EXPECT_EQ(hexBytes(text(callbackLog.received)), hexBytes(text(answer)));
    EXPECT_EQ(GetInQLen(PORT), 0);
}

TEST_P(NetworkPort, Queues_FlushInQDropsWhatCame_ComRdEndsAtTheTimeOutWithWhatCame) {
    startSim(GetParam());
    ASSERT_EQ(openPort(), 0) << failureText();
    ASSERT_EQ(write(frame(0x0055, CMD_ECHO, 1, {0x1111})), FRAME);
    ASSERT_TRUE(waitForQueued(FRAME));
    EXPECT_EQ(GetInQLen(PORT), FRAME);
    EXPECT_EQ(FlushInQ(PORT), 0);
    EXPECT_EQ(GetInQLen(PORT), 0);
    EXPECT_EQ(FlushOutQ(PORT), 0);

    ASSERT_EQ(write(frame(0x0055, CMD_ECHO, 2, {0xFFFF})), FRAME);
    EXPECT_EQ(hexBytes(text(read(FRAME))), hexBytes(text(frame(0x00AA, CMD_ECHO, 2, {0xFFFF}))));

    // Nothing more comes: the read returns empty-handed once the time-out has passed.
    ASSERT_EQ(SetComTime(PORT, 0.2), 0);
    EXPECT_TRUE(read(10).empty());
}

// A wait's wake count holds nothing back from the caller: an answer shorter than the count is
// counted and read like any other.
TEST_P(NetworkPort, WakeCount_AnswerBelowTheCount_IsCountedAndRead) {
    startSim(GetParam());
    ASSERT_EQ(openPort(), 0) << failureText();
    ASSERT_EQ(SetComWakeCount(PORT, 128), 0);
    ASSERT_EQ(write(frame(0x0055, CMD_ECHO, 3, {0xFFFF})), FRAME);
    ASSERT_TRUE(waitForQueued(FRAME));
    EXPECT_EQ(GetInQLen(PORT), FRAME);
    EXPECT_EQ(hexBytes(text(read(FRAME))), hexBytes(text(frame(0x00AA, CMD_ECHO, 3, {0xFFFF}))));
    EXPECT_EQ(GetInQLen(PORT), 0);
}

TEST_P(NetworkPort, ServerClosesMidAnswer_PortClosesAtOnceWithALineError_AndOpensAgain) {
    // 9600 baud: a 72-byte firmware text takes 75 ms on the line.
    startSim(GetParam(), Negotiation::Answer, true, 0);
    ASSERT_EQ(openPort(9600), 0) << failureText();
    ASSERT_EQ(InstallComCallback(PORT, 0x8006, 1000, 0x55, readFrameCallback, nullptr), 0);
    // Three texts back to back: the connection goes while they are on their way.
    Bytes requests;
    for (int i = 0; i < 3; ++i) {
        const Bytes request = frame(0x0055, CMD_FIRMWARE, 0, {});
        requests.insert(requests.end(), request.begin(), request.end());
    }
    ASSERT_EQ(write(requests), 3 * FRAME);
    ASSERT_TRUE(waitForQueued(1));
    sim_->unplug();
    EXPECT_TRUE(pumpEventsUntil([] { return GetComLineError(PORT) < 0; }, 3.0));

    EXPECT_EQ(GetComLineError(PORT), RS232_UNKNOWN_IO_ERROR);
    EXPECT_EQ(GetInQLen(PORT), RS232_PORT_NOT_OPEN);
    EXPECT_EQ(ComWrt(PORT, "x", 1), RS232_PORT_NOT_OPEN);
    EXPECT_EQ(callbackLog.calls, 0);
    char device[MAX_PATHNAME_LEN] = "";
    ASSERT_EQ(GetComDevice(PORT, device, sizeof device), 0);
    EXPECT_EQ(std::string(device), sim_->url());

    // The server listens on: a new open connects again and clears the line error.
    ASSERT_EQ(openPort(9600), 0) << failureText();
    EXPECT_EQ(GetComLineError(PORT), 0);
    ASSERT_EQ(write(frame(0x0055, CMD_ECHO, 3, {0x00FF})), FRAME);
    EXPECT_EQ(hexBytes(text(read(FRAME))), hexBytes(text(frame(0x00AA, CMD_ECHO, 3, {0x00FF}))));
    EXPECT_EQ(sim_->connections(), 2);
}

TEST_P(NetworkPort, NoServerListening_OpenFailsWithNoConnection) {
    startSim(GetParam());
    sim_->stop();
    EXPECT_EQ(openPort(), RS232_CANNOT_OPEN_PORT);
    EXPECT_EQ(GetComOpenFailure(PORT), COM_OPEN_NO_CONNECTION);
    EXPECT_EQ(failureText().rfind("No connection to " + sim_->url() + ": ", 0), 0u)
        << failureText();
    EXPECT_EQ(GetInQLen(PORT), RS232_PORT_NOT_OPEN);
}

// A host name is looked up within the open's time-out. localhost may stand for ::1 as well as
// 127.0.0.1, where alone the server listens: the open tries each address in turn.
TEST_P(NetworkPort, HostName_IsLookedUp_AndEachOfItsAddressesTried) {
    startSim(GetParam());
    const std::string scheme = GetParam() == Kind::Tcp ? "tcp://" : "rfc2217://";
    const std::string byName = scheme + "localhost:" + std::to_string(sim_->port());
    ASSERT_EQ(SetComPortDevice(PORT, byName.c_str()), 0);
    ASSERT_EQ(openPort(), 0) << failureText();
    ASSERT_EQ(write(frame(0x0055, CMD_ECHO, 3, {0x00FF})), FRAME);
    EXPECT_EQ(hexBytes(text(read(FRAME))), hexBytes(text(frame(0x00AA, CMD_ECHO, 3, {0x00FF}))));
}

// The watch for a lost device asks again and again without waiting: the first look at an
// address only starts a connection attempt, a later one tells that the server accepted it.
TEST_P(NetworkPort, DeviceReady_ServerListening_IsToldByALaterLook) {
    startSim(GetParam());
    const std::string url = sim_->url();
    EXPECT_EQ(ComDeviceReady(url.c_str()), 0);
    // A ready server is told once: the look is made again only after a look that told it.
    bool told = false;
    EXPECT_TRUE(
        pumpEventsUntil([&] { return told = told || ComDeviceReady(url.c_str()) == 1; }, 3.0));
    // Gone again: the later looks tell.
    sim_->stop();
    EXPECT_TRUE(pumpEventsUntil([&] { return ComDeviceReady(url.c_str()) == 0; }, 3.0));
    pumpEventsFor(2.0);
    EXPECT_EQ(ComDeviceReady(url.c_str()), 0);
}

// The watch may ask on a thread whose events nobody processes (a session on a thread of its
// own): the server's answer reaches it there as well.
TEST_P(NetworkPort, DeviceReady_AskedWhereNoEventsAreProcessed_IsToldAsWell) {
    startSim(GetParam());
    const std::string url = sim_->url();
    int ready = 0;
    PortThread asker([&] {
        const double end = Timer() + 3.0;
        while ((ready = ComDeviceReady(url.c_str())) == 0 && Timer() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    asker.join();
    EXPECT_EQ(ready, 1);
}

TEST_P(NetworkPort, Flood_InputQueueStaysAtItsSize_AndNoByteIsLost) {
    startSim(GetParam());
    constexpr int QUEUE = 4096;
    ASSERT_EQ(openPort(19200, 0, 1, QUEUE), 0) << failureText();
    Bytes flood;
    for (int i = 0; i < 200 * 1024; ++i)
        flood.push_back(static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF));
    sim_->sendRaw(onTheWire(GetParam(), flood));
    ASSERT_TRUE(waitForQueued(QUEUE));
    pumpEventsFor(0.2);
    EXPECT_EQ(GetInQLen(PORT), QUEUE);

    Bytes received;
    while (received.size() < flood.size()) {
        const Bytes chunk = read(QUEUE);
        if (chunk.empty())
            break;
        received.insert(received.end(), chunk.begin(), chunk.end());
    }
    ASSERT_EQ(received.size(), flood.size());
    EXPECT_TRUE(received == flood);
}

TEST_P(NetworkPort, SetCTSMode_RawTcpTakesNoHandshake_Rfc2217SetsTheRemoteFlowControl) {
    startSim(GetParam());
    ASSERT_EQ(openPort(), 0) << failureText();
    EXPECT_EQ(SetCTSMode(PORT, 0), 0);
    if (GetParam() == Kind::Tcp) {
        EXPECT_EQ(SetCTSMode(PORT, 1), RS232_INVALID_PARAMETER);
        return;
    }
    struct Step {
        int mode;
        std::uint8_t control;
    };
    for (const Step& step :
         {Step{1, telnet::CONTROL_HARDWARE_FLOW}, Step{0, telnet::CONTROL_NO_FLOW}}) {
        EXPECT_EQ(SetCTSMode(PORT, step.mode), 0);
        EXPECT_TRUE(pumpEventsUntil([&] { return sim_->remoteLine().control == step.control; }, 3))
            << "mode " << step.mode;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NetworkPort, ::testing::Values(Kind::Tcp, Kind::Rfc2217),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return info.param == Kind::Tcp ? "Tcp" : "Rfc2217";
                         });

using Rfc2217Port = NetworkPortTest;

TEST_F(Rfc2217Port, Open_SetsTheRemoteLine_AndEachOpenSetsItAgain) {
    startSim(Kind::Rfc2217);
    struct Case {
        long baud;
        int parity, stopBits;
        RemoteLine expected;
    };
    const Case cases[] = {
        {19200, 0, 1, {19200, 8, 1, 1, 1}},
        {115200, 0, 1, {115200, 8, 1, 1, 1}},
        {9600, 2, 2, {9600, 8, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        ASSERT_EQ(openPort(c.baud, c.parity, c.stopBits), 0) << failureText();
        const RemoteLine line = sim_->remoteLine();
        EXPECT_EQ(line.baudRate, c.expected.baudRate);
        EXPECT_EQ(line.dataSize, c.expected.dataSize);
        EXPECT_EQ(line.parity, c.expected.parity);
        EXPECT_EQ(line.stopSize, c.expected.stopSize);
        EXPECT_EQ(line.control, c.expected.control);
        EXPECT_EQ(ComCanSetBaudRate(PORT), 1);
        CloseCom(PORT);
    }
    const auto asked = sim_->negotiations();
    const std::vector<std::pair<std::uint8_t, std::uint8_t>> expected = {
        {telnet::WILL, telnet::OPTION_BINARY},
        {telnet::DO, telnet::OPTION_BINARY},
        {telnet::WILL, telnet::OPTION_COM_PORT}};
    EXPECT_EQ(asked, expected);
}

TEST_F(Rfc2217Port, ServerRefusesTheComPortOption_OpenFailsAndSaysSo) {
    startSim(Kind::Rfc2217, Negotiation::RefuseComPort);
    EXPECT_EQ(openPort(), RS232_CANNOT_OPEN_PORT);
    EXPECT_EQ(GetComOpenFailure(PORT), COM_OPEN_NO_COM_PORT_OPTION);
    EXPECT_EQ(failureText(), sim_->url() + " refuses the COM-port option (RFC 2217)");
    EXPECT_EQ(GetInQLen(PORT), RS232_PORT_NOT_OPEN);
}

TEST_F(Rfc2217Port, ServerNeverAnswersTheNegotiation_OpenFailsWithATimeOut) {
    startSim(Kind::Rfc2217, Negotiation::Silent);
    EXPECT_EQ(openPort(), RS232_TIMEOUT);
    EXPECT_EQ(GetComOpenFailure(PORT), COM_OPEN_NO_ANSWER);
    EXPECT_EQ(failureText(), "No answer from " + sim_->url() + " to the telnet negotiation");
    EXPECT_EQ(GetInQLen(PORT), RS232_PORT_NOT_OPEN);

    // A later open that works forgets the failure.
    startSim(Kind::Rfc2217);
    ASSERT_EQ(openPort(), 0) << failureText();
    EXPECT_EQ(GetComOpenFailure(PORT), COM_OPEN_OK);
    EXPECT_EQ(failureText(), "");
}

TEST_F(Rfc2217Port, OtherOptionsAreRefusedOnce_AndTelnetNoiseNeverReachesTheData) {
    startSim(Kind::Rfc2217);
    ASSERT_EQ(openPort(), 0) << failureText();
    const std::uint8_t TERMINAL_TYPE = 24;
    Bytes noise = {telnet::IAC, telnet::WILL,  telnet::OPTION_ECHO,
                   telnet::IAC, telnet::WILL,  telnet::OPTION_ECHO,
                   telnet::IAC, telnet::DO,    TERMINAL_TYPE,
                   telnet::IAC, 241,           telnet::IAC,
                   telnet::SB,  TERMINAL_TYPE, 1,
                   telnet::IAC, telnet::SE};
    // A subnegotiation that runs on and on before it ends, then the data.
    noise.insert(noise.end(), {telnet::IAC, telnet::SB, telnet::OPTION_COM_PORT});
    noise.insert(noise.end(), 100 * 1024, 0x41);
    noise.insert(noise.end(), {telnet::IAC, telnet::SE, 0xAB, telnet::IAC, telnet::IAC, 0xCD});
    sim_->sendRaw(noise);
    ASSERT_TRUE(waitForQueued(3));
    pumpEventsFor(0.1);
    EXPECT_EQ(hexBytes(text(read(GetInQLen(PORT)))), "AB FF CD");

    auto answers = sim_->negotiations();
    answers.erase(answers.begin(), answers.begin() + 3); // the client's own requests
    const std::vector<std::pair<std::uint8_t, std::uint8_t>> expected = {
        {telnet::DONT, telnet::OPTION_ECHO}, {telnet::WONT, TERMINAL_TYPE}};
    EXPECT_EQ(answers, expected);
}

TEST_F(NetworkPortTest, ComCanSetBaudRate_OnlyRawTcpCannot) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    struct Case {
        const char* device;
        int expected;
    };
    const Case cases[] = {
        {"tcp://127.0.0.1:4001", 0},
        {"rfc2217://127.0.0.1:4001", 1},
        {pty.slavePath().c_str(), 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(SetComPortDevice(PORT, c.device), 0) << c.device;
        EXPECT_EQ(ComCanSetBaudRate(PORT), c.expected) << c.device;
    }
    EXPECT_EQ(ComCanSetBaudRate(0), RS232_INVALID_PORT_NUMBER);

    startSim(Kind::Tcp);
    ASSERT_EQ(openPort(), 0) << failureText();
    EXPECT_EQ(ComCanSetBaudRate(PORT), 0);
}

TEST_F(NetworkPortTest, Open_BadAddressWrittenByHand_IsRefusedLikeAMissingDevice) {
    // The failure text quotes the entry; the port that was open before stays open.
    startSim(Kind::Tcp);
    ASSERT_EQ(openPort(), 0) << failureText();
    {
        QFile map(projectDir_.filePath(COM_PORT_MAP_FILE));
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        map.write("[PORTS]\nCOM11 = tcp://127.0.0.1:99999\n");
    }
    EXPECT_EQ(openPort(), RS232_NO_SERIAL_PORT_FOUND);
    EXPECT_EQ(GetComOpenFailure(PORT), COM_OPEN_BAD_ADDRESS);
    EXPECT_EQ(failureText(), "Not a network port address: tcp://127.0.0.1:99999");
    EXPECT_EQ(GetInQLen(PORT), 0);
}

} // namespace
