// SPDX-License-Identifier: GPL-3.0-or-later
// RUN takes only a measurement answer (sync word, code 8) into the model, whatever else raised
// the receive flags: the test plays the sensor on a pty of its own and answers RUN's second
// request with something that is no measurement frame.
#include <string>

#include <gtest/gtest.h>

#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/parameter_model.h"
#include "mode_fixture.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "protocol/frame_codec.h"
#include "pty_pair.h"
#include "ui/shell/panel_ids.h"

namespace {

constexpr unsigned short PEER_PORT = 2;

// Aval, Bval, Mvalue, umValue (low, high), then the teach words at 12 and 13.
struct Measurement {
    unsigned short aval, bval, mvalue, umLow, umHigh, teachA, teachB;
};
constexpr Measurement FIRST = {1000, 1100, 1200, 1300, 0, 300, 400};
constexpr Measurement OTHER = {3000, 3100, 3200, 3300, 1, 3400, 3500};

std::string answer(unsigned short firstWord, unsigned short code, const Measurement& m) {
    unsigned short words[kvor::WIDE_WORDS] = {m.aval, m.bval, m.mvalue, m.umLow, m.umHigh};
    words[12] = m.teachA;
    words[13] = m.teachB;
    words[15] = 0x0101;
    unsigned char frame[kvor::FRAME_SIZE];
    EncodeWideAnswer(frame, code, words);
    PutFrameWord(frame, 0, firstWord);
    return std::string(reinterpret_cast<const char*>(frame), sizeof frame);
}

struct Case {
    const char* name;
    unsigned short firstWord, code;
};

// RUN against the far end of a pty: its first request gets a measurement frame, its second
// `second`; later requests are answered only once the model has been looked at.
class RunAnswerCheck : public ModeTest {
  protected:
    void SetUp() override {
        ModeTest::SetUp();
        if (HasFatalFailure())
            return;
        usePeerAsSensor(peer_, PEER_PORT);
    }
    void TearDown() override {
        useSensorAgain(PEER_PORT);
        ModeTest::TearDown();
    }

    // Measurement requests heard so far (the dummy frame is none).
    int requests() const {
        int count = 0;
        for (std::size_t at = 0; at + kvor::FRAME_SIZE <= heard_.size(); at += kvor::FRAME_SIZE) {
            const auto* frame = reinterpret_cast<const unsigned char*>(heard_.data() + at);
            count += FrameWordAt(frame, kvor::CODE_OFFSET) == kvor::CMD_MEASURE ? 1 : 0;
        }
        return count;
    }
    // Answers what has been asked, on every pass of RUN's loop.
    void serve(const std::string& second) {
        heard_ += peer_.receive(256, 2);
        while (answered_ < requests() && (answered_ < 2 || modelSeen_))
            peer_.send(answered_++ == 1 ? second : answer(0x00AA, kvor::CMD_MEASURE, FIRST));
    }
    // Runs RUN until its second answer has come and had time to be taken, and notes the model.
    Measurement runAndLookAtTheModel(const std::string& second) {
        heard_.clear();
        answered_ = 0;
        modelSeen_ = false;
        Measurement seen{};
        whenInsideLoop(
            [this, second] {
                serve(second);
                return false;
            },
            [] {}, 30);
        double consumedAt = 0;
        whenInsideLoop(
            [&] {
                if (answered_ < 2 || peer_.unreadAtSlave() != 0 || GetInQLen(PEER_PORT) != 0)
                    return false;
                consumedAt = consumedAt > 0 ? consumedAt : Timer();
                return Timer() - consumedAt > 0.3;
            },
            [&] {
                const SensorModel& model = sensorModel();
                seen = {model.Aval,
                        model.Bval,
                        model.Mvalue,
                        static_cast<unsigned short>(model.umValue & 0xFFFF),
                        static_cast<unsigned short>(model.umValue >> 16),
                        model.parameter[PW_TEACH_VALUE_A],
                        model.parameter[PW_TEACH_VALUE_B]};
                modelSeen_ = true;
                click(MAIN_BTN_STOP);
            },
            10, [] { click(MAIN_BTN_STOP); });
        click(MAIN_BTN_RUN);
        loop_.clear();
        return seen;
    }

    PtyPair peer_;
    std::string heard_;
    int answered_ = 0;
    bool modelSeen_ = false;
};

void expectSame(const Measurement& seen, const Measurement& want) {
    EXPECT_EQ(seen.aval, want.aval);
    EXPECT_EQ(seen.bval, want.bval);
    EXPECT_EQ(seen.mvalue, want.mvalue);
    EXPECT_EQ(seen.umLow, want.umLow);
    EXPECT_EQ(seen.umHigh, want.umHigh);
    EXPECT_EQ(seen.teachA, want.teachA);
    EXPECT_EQ(seen.teachB, want.teachB);
}

TEST_F(RunAnswerCheck, AnswerThatIsNoMeasurementFrame_LeavesPositionsValueAndTeachWords) {
    const Case cases[] = {
        // Passed on by the receive path (it does not start a frame) and decoded with flag 8.
        {"no sync word, code word 8", 0x1234, kvor::CMD_MEASURE},
        {"no sync word, code word 18", 0x1234, kvor::CMD_RECORD},
        // Dropped by the receive path as answers to other requests.
        {"sync word, code 2", 0x00AA, kvor::CMD_READ_RAM},
        {"sync word, code 18", 0x00AA, kvor::CMD_RECORD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Measurement seen = runAndLookAtTheModel(answer(c.firstWord, c.code, OTHER));
        ASSERT_FALSE(gaveUp()) << hexBytes(heard_);
        EXPECT_GE(requests(), 2) << hexBytes(heard_);
        expectSame(seen, FIRST);
        EXPECT_EQ(acquisition().runState, 1);
    }
}

// The same exchange with a measurement frame as the second answer does reach the model.
TEST_F(RunAnswerCheck, MeasurementFrameAsTheSecondAnswer_ReachesTheModel) {
    const Measurement seen = runAndLookAtTheModel(answer(0x00AA, kvor::CMD_MEASURE, OTHER));
    ASSERT_FALSE(gaveUp()) << hexBytes(heard_);
    expectSame(seen, OTHER);
}

} // namespace
