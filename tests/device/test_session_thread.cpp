// SPDX-License-Identifier: GPL-3.0-or-later
// A session on a plain std::thread, which has no event dispatcher: its waits block on its own
// port, the receive callback runs inside them, and the identification, RUN, GET and VIDEO go
// over the wire exactly as they do on the window's thread. The thread's waits also serve
// Ctrl-C and end when the session's owner cancels them.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "device/acquisition/acquisition_modes.h"
#include "device/device_events.h"
#include "device/device_session.h"
#include "device/link/com232.h"
#include "device/link/exchange.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "device/parameters/parameter_transfer.h"
#include "platform/services/com_port_map.h"
#include "platform/services/files.h"
#include "platform/services/interrupt_request.h"
#include "platform/services/rs232.h"
#include "protocol/commands.h"
#include "protocol/frame_codec.h"
#include "pty_simulator.h"
#include "recording_events.h"
#include "tcp_simulator.h"
#include "wire_frame.h"

namespace {

// COM numbers of their own, one per test: the line object of a port opened on a thread goes
// with that thread.
constexpr unsigned short RUN_PORT = 3;
constexpr unsigned short INTERRUPT_PORT = 4;
constexpr unsigned short CANCEL_PORT = 5;
constexpr unsigned short TCP_PORT = 6;
constexpr unsigned short RFC2217_PORT = 7;
constexpr unsigned short STOP_PORT = 8;

// The command codes the controller received, in order.
std::vector<int> commandsOf(const kvorsim::LineSimulator& sim) {
    std::vector<int> codes;
    for (const auto& f : sim.receivedFrames())
        codes.push_back(f[2] << 8 | f[3]);
    return codes;
}

class SessionThread : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        SetProjectDirOverride(dir_.path().toLatin1().constData());
        kvorsim::Options options;
        options.pace = false;
        sim_ = std::make_unique<kvorsim::PtySimulator>(options);
        ASSERT_TRUE(sim_->start()) << sim_->errorText();
    }
    void TearDown() override {
        sim_->stop();
        SetProjectDirOverride(nullptr);
    }

    // Runs `body` on a std::thread with a session of its own in use there, its port open and
    // the controller identified; the session is gone (and its port closed) when this returns.
    void onPlainThread(unsigned short port, const std::function<void()>& body) {
        onPlainThread(port, sim_->devicePath(), body);
    }
    // The same on `device`, a device path or a network address.
    void onPlainThread(unsigned short port, const std::string& device,
                       const std::function<void()>& body) {
        ASSERT_EQ(SetComPortDevice(port, device.c_str()), 0);
        std::thread thread([&] {
            dispatcherOnThread_ = QThread::currentThread()->eventDispatcher() != nullptr;
            DeviceSession session(port);
            SessionInUse use(session);
            session_ = &session;
            SetDeviceEvents(&events_);
            sensorLink().baudIndex = 1;
            acquisition().runState = RUN_STOPPED;
            opened_ = InitRS232(port, 1);
            if (opened_ == 0 && InitRS232DataExchange(port) == 1) {
                identified_ = true;
                body();
            }
            SetDeviceEvents(nullptr);
            session_ = nullptr;
        });
        thread.join();
        EXPECT_FALSE(dispatcherOnThread_);
        EXPECT_EQ(opened_, 0);
        EXPECT_TRUE(identified_) << events_.all();
    }

    std::vector<int> commands() const { return commandsOf(*sim_); }

    QTemporaryDir dir_;
    std::unique_ptr<kvorsim::PtySimulator> sim_;
    RecordingEvents events_;
    std::atomic<DeviceSession*> session_{nullptr};
    bool dispatcherOnThread_ = true;
    int opened_ = -1;
    bool identified_ = false;
};

const std::vector<int> kIdentification = {
    kvor::CMD_DUMMY,      kvor::CMD_ECHO,       kvor::CMD_FIRMWARE, kvor::CMD_HARDWARE,
    kvor::CMD_UM_TEACH,   kvor::CMD_READ_RAM,   kvor::CMD_READ_RAM, kvor::CMD_READ_RAM,
    kvor::CMD_READ_CALIB, kvor::CMD_READ_CALIB,
};

TEST_F(SessionThread, IdentifiesRunsGetsAndTakesAVideo_WithoutAnEventLoop) {
    constexpr std::size_t FRAMES = 20;
    int got = 0;
    std::vector<unsigned short> block2;
    std::vector<int> afterIdentification;
    onPlainThread(RUN_PORT, [&] {
        afterIdentification = commands();
        events_.onEvent = [&](const std::string& line) {
            if (line == "frame" && events_.count("frame") >= FRAMES)
                acquisition().runState = RUN_STOPPED;
            if (line == "profiles")
                acquisition().runState = RUN_STOPPED;
        };
        PushRUN();
        got = PushGET(TARGET_RAM, 2);
        for (int k = 0; k < BLOCK_WORDS; ++k)
            block2.push_back(sensorModel().parameter[blockWord(2, k)]);
        PushVIDEO();
        events_.onEvent = nullptr;
    });
    EXPECT_EQ(afterIdentification, kIdentification) << wireText(wireFrames(*sim_));

    // RUN: a request per frame; the one after the last frame is still answered before the
    // mode ends. Then the GET of block 2, then VIDEO's request and its four data blocks.
    std::vector<int> expected = kIdentification;
    const std::vector<int> wire = commands();
    std::size_t requests = 0;
    while (kIdentification.size() + requests < wire.size() &&
           wire[kIdentification.size() + requests] == kvor::CMD_MEASURE)
        ++requests;
    EXPECT_GE(requests, FRAMES);
    EXPECT_LE(requests, FRAMES + 1);
    expected.insert(expected.end(), requests, kvor::CMD_MEASURE);
    expected.push_back(kvor::CMD_READ_RAM);
    expected.push_back(kvor::CMD_MEASURE);
    expected.insert(expected.end(), 4, kvor::CMD_DATA64);
    EXPECT_EQ(wire, expected) << wireText(wireFrames(*sim_));

    EXPECT_EQ(events_.count("frame"), FRAMES) << events_.all();
    EXPECT_EQ(events_.count("profiles"), 1u) << events_.all();
    EXPECT_TRUE(events_.has("ended VIDEO")) << events_.all();
    EXPECT_EQ(events_.count("status Data-Transfer Stopped!"), 2u) << events_.all();
    EXPECT_EQ(got, 1);
    const auto ram = sim_->engine([](kvorsim::Engine& e) { return e.ramBlock(2); });
    for (int k = 0; k < BLOCK_WORDS; ++k)
        EXPECT_EQ(block2[k], ram[k]) << "block 2 word " << k;
}

// The same blocking waits on a network line: the controller behind a device server, raw and
// with the telnet COM-port option.
TEST_F(SessionThread, OnANetworkLine_IdentifiesAndRuns_WithoutAnEventLoop) {
    struct Case {
        const char* what;
        unsigned short port;
        bool rfc2217;
    };
    for (const Case& c :
         {Case{"tcp://", TCP_PORT, false}, Case{"rfc2217://", RFC2217_PORT, true}}) {
        SCOPED_TRACE(c.what);
        kvorsim::Options options;
        options.pace = false;
        kvorsim::NetworkOptions network;
        network.rfc2217 = c.rfc2217;
        kvorsim::TcpSimulator server(options, network);
        ASSERT_TRUE(server.start()) << server.errorText();
        events_.lines.clear();
        identified_ = false;
        onPlainThread(c.port, server.url(), [&] {
            events_.onEvent = [&](const std::string& line) {
                if (line == "frame" && events_.count("frame") >= 10)
                    acquisition().runState = RUN_STOPPED;
            };
            PushRUN();
            events_.onEvent = nullptr;
        });
        server.stop();
        const std::vector<int> wire = commandsOf(server);
        ASSERT_GE(wire.size(), kIdentification.size());
        EXPECT_EQ(std::vector<int>(wire.begin(), wire.begin() + kIdentification.size()),
                  kIdentification);
        EXPECT_GE(std::count(wire.begin(), wire.end(), kvor::CMD_MEASURE), 10);
        EXPECT_EQ(events_.count("frame"), 10u) << events_.all();
        EXPECT_EQ(events_.lines.back(), "status Data-Transfer Stopped!") << events_.all();
    }
}

std::atomic<int> interruptsSeen{0};
void stopOnInterrupt() {
    ++interruptsSeen;
    acquisition().runState = RUN_STOPPED;
}

// Ctrl-C reaches a thread that never processes events through its waits: RUN ends as STOP
// ends it, with the owed answer let in.
TEST_F(SessionThread, AnInterruptDuringRun_StopsItFromInsideTheWait) {
    std::atomic<int> frames{0};
    interruptsSeen = 0;
    std::thread interrupter([&] {
        while (frames.load() < 3)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::raise(SIGINT);
    });
    onPlainThread(INTERRUPT_PORT, [&] {
        events_.onEvent = [&](const std::string& line) {
            if (line == "frame")
                ++frames;
        };
        InstallInterruptHandler(stopOnInterrupt);
        PushRUN();
        InstallInterruptHandler(nullptr);
        events_.onEvent = nullptr;
    });
    interrupter.join();
    EXPECT_EQ(interruptsSeen.load(), 1);
    EXPECT_GE(events_.count("frame"), 3u) << events_.all();
    EXPECT_EQ(events_.lines.back(), "status Data-Transfer Stopped!") << events_.all();
    EXPECT_FALSE(events_.has("status Timeout RS232-Line!")) << events_.all();
}

// The session's owner cancels the waits from another thread: a wait for an answer that will
// never come ends as cancelled, not as a time-out.
TEST_F(SessionThread, CancelledWaits_EndWithoutATimeout) {
    kvorsim::FaultSettings silent;
    silent.kind = kvorsim::Fault::Silence;
    silent.command = kvor::CMD_MEASURE;
    sim_->setFault(silent);
    std::atomic<bool> waiting{false};
    int waited = 0;
    std::thread canceller([&] {
        while (!waiting.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        session_.load()->blockingWaiter.cancel();
    });
    onPlainThread(CANCEL_PORT, [&] {
        events_.lines.clear();
        writeCommandFrame(CANCEL_PORT, kvor::CMD_MEASURE, 0);
        sensorLink().answerKind = ANSWER_NONE;
        waiting = true;
        // Far beyond the test's own time-out, were it not cancelled.
        waited = waitForAnswer(kvor::MEASUREMENT_ANSWER, 1000.0);
    });
    canceller.join();
    EXPECT_EQ(waited, -1);
    for (const std::string& line : events_.lines)
        EXPECT_EQ(line.rfind("timed out", 0), std::string::npos) << events_.all();
}

// STOP from another thread (the window's, once its session has a thread of its own): RUN takes
// it at its next look and ends as STOP ends it; the request still owed is answered, and nothing
// is asked for after it.
TEST_F(SessionThread, StopRequestedFromAnotherThread_EndsRunAsStopDoes) {
    constexpr std::size_t FRAMES = 10;
    const auto measures = [this] {
        const std::vector<int> codes = commands();
        return static_cast<std::size_t>(std::count(codes.begin(), codes.end(), kvor::CMD_MEASURE));
    };
    std::atomic<bool> stopAsked{false};
    RunState ended = RUN_GOING;
    std::thread window;
    onPlainThread(STOP_PORT, [&] {
        const std::size_t before = measures();
        window = std::thread([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (measures() < before + FRAMES && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            RequestStop(*session_.load());
            stopAsked = true;
        });
        PushRUN();
        ended = acquisition().runState;
    });
    window.join();
    ASSERT_TRUE(stopAsked.load());
    EXPECT_EQ(ended, RUN_STOPPED);
    EXPECT_TRUE(events_.has("stopped")) << events_.all();
    EXPECT_FALSE(events_.has("status Timeout RS232-Line!")) << events_.all();
    // Every request but the one owed at the stop became a frame. The stop may come while the
    // tenth answer is still owed: that answer is taken off the line but not shown.
    const std::size_t requested = measures();
    const std::size_t frames = events_.count("frame");
    EXPECT_GE(frames, FRAMES - 1);
    EXPECT_LE(requested - frames, 2u) << "the identification's none, and the one owed at the stop";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(measures(), requested) << "nothing is asked for once RUN ended";
}

} // namespace
