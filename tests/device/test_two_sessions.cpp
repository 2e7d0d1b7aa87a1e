// SPDX-License-Identifier: GPL-3.0-or-later
// Two sensor sessions in one process, each on a virtual controller of its own on its own pty.
// The two controllers measure different lines (another seed) and keep different teach values,
// which every measurement frame carries back, so a frame taken into the wrong session shows.
// The exchanges overlap on purpose: one session's request is on the line while the other
// session waits for its own answer, so that the first answer arrives inside the other
// session's wait and must still reach the session whose port it came on.
#include <array>
#include <memory>
#include <string>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "device/acquisition/measurement_exchange.h"
#include "device/device_events.h"
#include "device/device_session.h"
#include "device/link/com232.h"
#include "device/link/exchange.h"
#include "device/link/line_loss.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "event_pump.h"
#include "platform/services/com_port_map.h"
#include "platform/services/files.h"
#include "platform/services/rs232.h"
#include "protocol/commands.h"
#include "protocol/frame_codec.h"
#include "pty_simulator.h"
#include "recording_events.h"

namespace {

// Where the wide words of a measurement frame land in frameWords.
constexpr int PP_AVAL = 0;
constexpr int PP_TEACH_MASTER = 12;
constexpr int PP_FRAME_COUNTER = 14;
// How a failed exchange on a lost line ends, as the listener is told.
constexpr const char* LOST_TEXT = "status Serial port closed: device removed (";

// One controller and the session that talks to it.
struct Sensor {
    unsigned short port = 0;
    std::uint16_t teachValue = 0;
    std::unique_ptr<kvorsim::PtySimulator> sim;
    std::unique_ptr<DeviceSession> session;
    RecordingEvents events;
};

class TwoSessions : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        SetProjectDirOverride(dir_.path().toLatin1().constData());
        startSensor(a_, 1, 11, 1111);
        startSensor(b_, 2, 22, 2222);
    }
    void TearDown() override {
        for (Sensor* s : {&a_, &b_}) {
            s->session.reset();
            if (s->sim)
                s->sim->stop();
            SetProcessComPortDevice(s->port, nullptr);
        }
        SetProjectDirOverride(nullptr);
    }

    static void startSensor(Sensor& s, unsigned short port, std::uint64_t seed,
                            std::uint16_t teachValue) {
        kvorsim::Options options;
        options.pace = false;
        options.seed = seed;
        s.port = port;
        s.teachValue = teachValue;
        s.sim = std::make_unique<kvorsim::PtySimulator>(options);
        ASSERT_TRUE(s.sim->start()) << s.sim->errorText();
        s.sim->engine([teachValue](kvorsim::Engine& e) {
            auto master = e.ramBlock(kvorsim::BLOCK_MASTER);
            master[kvorsim::PX_TEACH_VALUE] = teachValue;
            e.setRamBlock(kvorsim::BLOCK_MASTER, master);
            return 0;
        });
        // Named for this process only: other test programs share the port map file.
        ASSERT_EQ(SetProcessComPortDevice(port, s.sim->devicePath().c_str()), 0);
        s.session = std::make_unique<DeviceSession>(port);
        SessionInUse use(*s.session);
        SetDeviceEvents(&s.events);
        s.session->link.baudIndex = 1;
        ASSERT_EQ(InitRS232(port, 1), 0) << s.session->status.szStatus;
        ASSERT_EQ(InitRS232DataExchange(port), 1) << s.events.all();
    }

    // Sends a measurement request from `s` and returns without waiting for the answer.
    static void requestWithoutWaiting(Sensor& s) {
        SessionInUse use(*s.session);
        s.session->model.parameter[PW_COMMAND] = kvor::CMD_MEASURE;
        s.session->model.parameter[PW_ARGUMENT] = 0;
        CopyVarsToPP(0);
        ASSERT_EQ(writeCommandFrame(s.port, kvor::CMD_MEASURE, 0), kvor::FRAME_SIZE);
        s.session->link.answerKind = ANSWER_NONE;
    }

    // A whole measurement exchange of `s`, waiting for its answer.
    static int measure(Sensor& s) {
        SessionInUse use(*s.session);
        return RequestMeasurementFrame();
    }

    // The last measurement frame in `s`'s model is the last one its own controller sent.
    static void expectOwnFrame(const Sensor& s, const std::string& where) {
        const auto [aval, scan] = s.sim->engine(
            [](kvorsim::Engine& e) { return std::pair(e.currentMeasurement().aval, e.scan()); });
        const unsigned short* frameWords = s.session->model.frameWords;
        EXPECT_EQ(s.session->link.answerKind, kvor::MEASUREMENT_ANSWER) << where;
        EXPECT_EQ(frameWords[PP_TEACH_MASTER], s.teachValue) << where;
        EXPECT_EQ(frameWords[PP_AVAL], aval) << where;
        EXPECT_EQ(frameWords[PP_FRAME_COUNTER], static_cast<unsigned short>(scan & 0xFFFF))
            << where;
    }

    Sensor& sensor(char name) { return name == 'A' ? a_ : b_; }

    QTemporaryDir dir_;
    Sensor a_;
    Sensor b_;
};

// Each session reports to its own listener and keeps its own model: identifying one after the
// other leaves each with its own controller's values and its own events.
TEST_F(TwoSessions, Identification_FillsEachSessionsModelFromItsOwnController) {
    for (Sensor* s : {&a_, &b_})
        s->events.lines.clear();
    for (Sensor* s : {&a_, &b_}) {
        SessionInUse use(*s->session);
        ASSERT_EQ(InitRS232DataExchange(s->port), 1) << s->events.all();
    }
    for (const Sensor* s : {&a_, &b_}) {
        SCOPED_TRACE("COM" + std::to_string(s->port));
        EXPECT_EQ(s->session->model.parameter[blockWord(1, kvorsim::PX_TEACH_VALUE)],
                  s->teachValue);
        EXPECT_EQ(s->events.count("parameters read"), 1u) << s->events.all();
    }
}

// The first session's answer comes while the second waits for its own; each model must end
// with the frames of its own controller, whichever session was in use when they came.
struct OverlapCase {
    const char* name;
    char first;  // sends its request and does not wait
    char second; // runs a whole exchange meanwhile
};

const OverlapCase kOverlaps[] = {
    {"A on the line while B waits", 'A', 'B'},
    {"B on the line while A waits", 'B', 'A'},
};

TEST_F(TwoSessions, OverlappingMeasurements_EachModelGetsOnlyItsOwnFrames) {
    for (int round = 0; round < 3; ++round) {
        for (const OverlapCase& c : kOverlaps) {
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            Sensor& first = sensor(c.first);
            Sensor& second = sensor(c.second);
            requestWithoutWaiting(first);
            ASSERT_EQ(measure(second), kvor::MEASUREMENT_ANSWER) << second.events.all();
            // The first answer may come after the second exchange ended: the wait goes on with
            // the second session still in use.
            {
                SessionInUse use(*second.session);
                EXPECT_TRUE(pumpEventsUntil(
                    [&first] { return first.session->link.answerKind != ANSWER_NONE; }, 2.0))
                    << "the first session never got its answer";
            }
            expectOwnFrame(first, "first");
            expectOwnFrame(second, "second");
        }
    }
}

// A's controller goes away while B's answer is on its way: A fails with the text of a lost
// line, B still gets its answer and goes on measuring; B's listener hears nothing of A's loss.
TEST_F(TwoSessions, LineLostOnOne_LeavesTheOtherWorking) {
    requestWithoutWaiting(b_);
    a_.sim->unplug();
    EXPECT_LT(measure(a_), 0);
    {
        SessionInUse use(*a_.session);
        EXPECT_EQ(comLineLost(), 1);
        EXPECT_EQ(a_.events.lines.back().rfind(LOST_TEXT, 0), 0u) << a_.events.all();
        EXPECT_TRUE(
            pumpEventsUntil([this] { return b_.session->link.answerKind != ANSWER_NONE; }, 2.0))
            << "B's answer never reached B";
    }
    expectOwnFrame(b_, "the answer on its way");
    ASSERT_EQ(measure(b_), kvor::MEASUREMENT_ANSWER) << b_.events.all();
    expectOwnFrame(b_, "after A's loss");
    SessionInUse use(*b_.session);
    EXPECT_EQ(comLineLost(), 0);
    for (const std::string& line : b_.events.lines)
        EXPECT_EQ(line.find("Serial port closed"), std::string::npos) << b_.events.all();
}

// Destroying A closes its port, with B's request on the line: no callback is left that could
// reach the destroyed session, and B keeps measuring.
TEST_F(TwoSessions, DestroyingOne_ClosesItsPort_AndLeavesTheOtherWorking) {
    requestWithoutWaiting(b_);
    const DeviceSession* gone = a_.session.get();
    ASSERT_EQ(GetComCallbackData(a_.port), gone);
    a_.session.reset();
    EXPECT_EQ(GetComCallbackData(a_.port), nullptr);
    EXPECT_EQ(GetInQLen(a_.port), RS232_PORT_NOT_OPEN);
    const char request[kvor::FRAME_SIZE] = {};
    EXPECT_EQ(ComWrt(a_.port, request, sizeof request), RS232_PORT_NOT_OPEN);
    {
        SessionInUse use(*b_.session);
        EXPECT_TRUE(
            pumpEventsUntil([this] { return b_.session->link.answerKind != ANSWER_NONE; }, 2.0));
    }
    expectOwnFrame(b_, "the answer on its way");
    ASSERT_EQ(measure(b_), kvor::MEASUREMENT_ANSWER) << b_.events.all();
    expectOwnFrame(b_, "after A was destroyed");
    EXPECT_EQ(GetComCallbackData(b_.port), b_.session.get());
}

} // namespace
