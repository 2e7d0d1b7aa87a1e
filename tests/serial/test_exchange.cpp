// SPDX-License-Identifier: GPL-3.0-or-later
// The exchange primitives on the wire: the dummy frame, the echo check with good, wrong, late
// and missing answers, and the shared write and wait.
#include <chrono>
#include <cstring>

#include <gtest/gtest.h>

#include "device/link/com232.h"
#include "device/link/exchange.h"
#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "paced_line.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "serial_fixtures.h"

using namespace std::chrono_literals;
using kvorsim::Fault;
using kvorsim::FaultSettings;

using Exchange = SerialTest;
using ExchangeWithPeer = PeerTest;

namespace {

// The fault is tied to the echo command, so a test can send other commands undisturbed. Fields not
// set here keep their defaults; wrongCode, shortBytes, garbageBytes and lateMs are filled in by
// the tests that need them.
FaultSettings echoFault(Fault kind) {
    FaultSettings fault;
    fault.kind = kind;
    fault.command = kvor::CMD_ECHO;
    return fault;
}

// Builds the expected request by hand, not with FillTxBuf, so that a wrong byte order there cannot
// hide in the expectation too. The length is 2 sync bytes + 2 command + 2 argument + 15 * 2 data =
// 36, and words must point to at least 15 values.
std::vector<std::uint8_t> frameBytes(unsigned short command, unsigned short argument,
                                     const unsigned short* words) {
    std::vector<std::uint8_t> bytes = {0x00, 0x55};
    // High byte first: 0xBEEF goes out as 0xBE, 0xEF.
    const auto put = [&bytes](unsigned short w) {
        bytes.push_back(std::uint8_t(w >> 8));
        bytes.push_back(std::uint8_t(w & 0xFF));
    };
    put(command);
    put(argument);
    for (int i = 0; i < 15; ++i)
        put(words[i]);
    return bytes;
}

} // namespace

TEST_F(Exchange, DummyFrame_Is0x00_0x55AndThirtyFourZeros) {
    SensorModel& model = sensorModel();

    sim_->clearReceived();
    // Non-zero values go in first; otherwise the zeros checked after the write could be left from
    // before and would not show that WriteDummyFrame clears the model.
    onSession([] {
        sensorModel().frameWords[3] = 0x1234;
        sensorModel().parameter[PW_COMMAND] = 7;
    });
    clearStatusHistories();
    // The write can return before the simulator has taken in the frame, so the bytes are compared
    // after it has counted one.
    EXPECT_EQ(fromSession([&] { return WriteDummyFrame(1); }), 1);
    ASSERT_TRUE(sim_->waitForFrames(1, 2s));

    std::vector<std::uint8_t> expected(36, 0);
    expected[1] = 0x55;
    EXPECT_EQ(sim_->receivedBytes(), expected)
        << "wire:     " << hexBytes(sim_->receivedBytes()) << "\nexpected: " << hexBytes(expected);
    EXPECT_EQ(model.parameter[PW_COMMAND], 0);
    EXPECT_EQ(model.parameter[PW_ARGUMENT], 0);
    EXPECT_EQ(model.frameWords[3], 0);
    EXPECT_EQ(mainStatus(), "Writing RS-232 dummy frame ok!");
}

TEST_F(Exchange, DummyFrame_OnAClosedPort_ReportsTheTransmitError) {
    onSession([&] { CloseCom(1); });
    EXPECT_EQ(fromSession([&] { return WriteDummyFrame(1); }), 0);
    EXPECT_EQ(mainStatus(), "Error transmit dummy frame!");
}

TEST_F(Exchange, EchoCheck_SendsThePara0BlockAndPassesOnTheControllersAnswer) {
    SensorModel& model = sensorModel();

    // Two recognisable values inside the block that the echo request carries as its data words.
    onSession([] {
        sensorModel().parameter[PW_AVERAGE] = 0x0123;
        sensorModel().parameter[PW_UPPER_TOLERANCE] = 0xBEEF;
    });
    sim_->clearReceived();
    clearStatusHistories();
    EXPECT_EQ(fromSession([&] { return CheckComLine(1); }), 1);

    // The expected frame is built from the model after the exchange. These two asserts make sure
    // that the answer has not changed the block meanwhile, which would make the comparison below
    // meaningless.
    ASSERT_EQ(model.parameter[PW_AVERAGE], 0x0123);
    ASSERT_EQ(model.parameter[PW_UPPER_TOLERANCE], 0xBEEF);
    // PW_EVAL_MODE is the first data word of the request; the 14 parameters behind it follow in
    // model order.
    const auto expected = frameBytes(kvor::CMD_ECHO, 0, &model.parameter[PW_EVAL_MODE]);
    EXPECT_EQ(receivedFrameBytes(), expected)
        << "wire:     " << hexBytes(receivedFrameBytes()) << "\nexpected: " << hexBytes(expected);
    EXPECT_EQ(model.parameter[PW_COMMAND], kvor::CMD_ECHO);
    EXPECT_EQ(answerState().answerKind, 1);
    // Here 0x00AA stands in frameWords[0]. The peer test further down passes with 0x1234 there and
    // 0x00AA in frameWords[1].
    EXPECT_EQ(model.frameWords[0], 0x00AA);
    EXPECT_EQ(mainStatus(), "Echo Check - Line Ok!");
    EXPECT_EQ(connectionStatus(), "Echo Check - Line Ok!");
}

TEST_F(Exchange, CommandFrame_NeverSendsPpWord15) {
    SensorModel& model = sensorModel();

    // Words 0 to 14 get 0x1111 * i + i, so a shifted or swapped word is noticed: word 3 is 0x3336,
    // word 14 is 0xEEFC. At index 15 the factor wraps to 0, and the word is then replaced by
    // 0xBEEF, a value that must not turn up on the wire.
    onSession([] {
        for (int i = 0; i < PP_WORDS; ++i)
            sensorModel().frameWords[i] = static_cast<unsigned short>(0x1111 * (i % 15) + i);
        sensorModel().frameWords[15] = 0xBEEF;
    });
    // Copied before the exchange, because decoding the answer writes into frameWords and would
    // replace the words that were sent.
    const std::vector<unsigned short> sent(model.frameWords, model.frameWords + 15);
    ASSERT_EQ(sent[14], 0x1111 * 14 + 14);
    sim_->clearReceived();
    // Without this, a flag left from an earlier answer could end the wait below before the new
    // answer is in.
    clearAnswerState();
    // The return value is the number of bytes written, here a whole frame.
    ASSERT_EQ(fromSession([&] { return writeCommandFrame(1, kvor::CMD_ECHO, 0); }), 36);
    ASSERT_EQ(fromSession([&] { return waitForAnswer(1); }), 1);

    const auto expected = frameBytes(kvor::CMD_ECHO, 0, sent.data());
    EXPECT_EQ(sim_->receivedBytes(), expected)
        << "wire:     " << hexBytes(sim_->receivedBytes()) << "\nexpected: " << hexBytes(expected);
}

TEST_F(Exchange, EchoCheck_NoAnswer_TimesOutAfterOneAndAHalfSecondsInBothStatusLines) {
    sim_->setFault(echoFault(Fault::Silence));
    clearStatusHistories();
    const double start = Timer();
    EXPECT_EQ(fromSession([&] { return CheckComLine(1); }), -1);
    const double elapsed = Timer() - start;
    // The lower bound catches a check that gives up early; the upper one leaves half a second for
    // a slow machine.
    EXPECT_GE(elapsed, TIMEOUT);
    EXPECT_LT(elapsed, TIMEOUT + 0.5);
    EXPECT_EQ(answerState().answerKind, 0)
        << "the echo check leaves answerKind alone on a time-out";
    EXPECT_EQ(mainStatus(), "Timeout-RS-232...");
    EXPECT_EQ(connectionStatus(), "Timeout-RS-232...");
}

TEST_F(Exchange, EchoCheck_MeasurementCodeAnswer_FailsAndLeavesTheStatusLine) {
    // The echo is answered with the measurement code, which raises flag 8 instead of the ordinary
    // 1. The check then returns 0, not the -1 of a time-out, and writes no text of its own, so the
    // marker set beforehand must survive.
    FaultSettings fault = echoFault(Fault::WrongCode);
    fault.wrongCode = kvor::CMD_MEASURE;
    sim_->setFault(fault);
    onSession([] { SetStatus("before the check"); });
    EXPECT_EQ(fromSession([&] { return CheckComLine(1); }), 0);
    EXPECT_EQ(answerState().answerKind, 8);
    EXPECT_STREQ(statusLine().szStatus, "before the check");
    EXPECT_EQ(connectionStatus(), "before the check");
}

// Unlike CheckComLine, which leaves answerKind at 0 on a time-out, WaitRxFull stores -1 in it as
// well as returning it.
TEST_F(Exchange, WaitRxFull_NoAnswer_SetsMinusOneAndTheTimeoutText) {
    sim_->setFault(echoFault(Fault::Silence));
    onSession([&] { writeCommandFrame(1, kvor::CMD_ECHO, 0); });
    clearAnswerState();
    EXPECT_EQ(fromSession([&] { return WaitRxFull(); }), -1);
    EXPECT_EQ(answerState().answerKind, -1);
    EXPECT_STREQ(statusLine().szStatus, "Timeout-RS-232...");
}

TEST_F(Exchange, WaitRxFull_ReturnsTheFlagOfTheAnswer) {
    onSession([&] { writeCommandFrame(1, kvor::CMD_MEASURE, 0); });
    clearAnswerState();
    EXPECT_EQ(fromSession([&] { return WaitRxFull(); }), 8);
}

TEST_F(Exchange, WaitForAnswer_IgnoresOtherFlagsUntilTheAwaitedOne) {
    // A measurement answer (8) does not end a wait for an ordinary answer (1).
    onSession([&] { writeCommandFrame(1, kvor::CMD_MEASURE, 0); });
    clearAnswerState();
    // The short limit of 0.3 s keeps the test quick. The wait runs out although an answer came in,
    // and the 8 stays in answerKind afterwards.
    EXPECT_EQ(fromSession([&] { return waitForAnswer(1, 0.3); }), -1);
    EXPECT_EQ(answerState().answerKind, 8);
}

// Two frames that arrive together raise the flags once; the second is dropped by the flush.
TEST_F(Exchange, TwoFramesArrivingTogether_RaiseTheFlagsOnce) {
    sim_->setFault(echoFault(Fault::Double));
    EXPECT_EQ(fromSession([&] { return CheckComLine(1); }), 1);
    // The flags of the first frame are wiped, so a second frame still waiting in the queue would
    // raise them again during the 0.3 s of watching.
    clearAnswerState();
    watchLineFor(1, 0.3);
    const AnswerState state = answerState();
    EXPECT_EQ(state.answerKind, 0);
    EXPECT_EQ(state.frameUndrawn, 0);
    EXPECT_EQ(fromSession([&] { return GetInQLen(1); }), 0);
}

TEST_F(Exchange, ShortAnswer_StaysQueuedUntilTheNextCommandFlushesIt) {
    FaultSettings fault = echoFault(Fault::Short);
    // 20 of 36 bytes are too few for a frame, so the reader leaves them in the queue and the check
    // times out.
    fault.shortBytes = 20;
    sim_->setFault(fault);
    EXPECT_EQ(fromSession([&] { return CheckComLine(1); }), -1);
    EXPECT_EQ(fromSession([&] { return GetInQLen(1); }), 20);

    // Default settings switch the fault off. Unless the next command flushes the queue, its answer
    // would be put together from the 20 old bytes and the first 16 new ones.
    sim_->setFault({});
    EXPECT_EQ(fromSession([&] { return CheckComLine(1); }), 1)
        << "the 20 bytes left must not shift the next answer";
    EXPECT_EQ(fromSession([&] { return GetInQLen(1); }), 0);
}

// On a line that has carried nothing but answers, junk ahead of the answer shifts it: the first
// 36 bytes are the junk and most of the answer, judged as they stand, and the rest is flushed.
TEST_F(Exchange, GarbageBeforeTheAnswer_IsReadAsOneFrame_TheEchoCheckReportsIt) {
    FaultSettings fault = echoFault(Fault::Garbage);
    // With 5 bytes of junk the first 36 bytes hold 31 of the answer, and its last 5 are left over.
    // The empty queue checked below shows that these were flushed.
    fault.garbageBytes = 5;
    sim_->setFault(fault);
    clearStatusHistories();
    EXPECT_EQ(fromSession([&] { return CheckComLine(1); }), 0);
    EXPECT_EQ(mainStatus(), "read error - not sync byte 0xAA!");
    EXPECT_EQ(connectionStatus(), "read error - not sync byte 0xAA!");
    EXPECT_EQ(fromSession([&] { return GetInQLen(1); }), 0);

    sim_->setFault({});
    EXPECT_EQ(fromSession([&] { return CheckComLine(1); }), 1);
}

TEST_F(Exchange, LateAnswer_ArrivesAfterTheTimeoutAndIsFlushedByTheNextCommand) {
    FaultSettings fault = echoFault(Fault::Late);
    // 1800 ms lies beyond the time-out of 1.5 s, so the frame lands about 0.3 s after the check
    // has given up. With occurrence 1 the second echo is answered at once, without resetting the
    // fault.
    fault.lateMs = 1800;
    fault.occurrence = 1;
    sim_->setFault(fault);
    EXPECT_EQ(fromSession([&] { return CheckComLine(1); }), -1);
    // With no command outstanding the late frame still raises the flags.
    EXPECT_TRUE(watchLineUntil(
        1, [] { return sensorLink().answerKind != ANSWER_NONE; }, 1.0));
    EXPECT_EQ(fromSession([&] { return CheckComLine(1); }), 1);
}

TEST_F(ExchangeWithPeer, EchoCheck_SecondWord0xAAWithAnyFirstWord_Passes) {
    // Arranged before the check, because CheckComLine blocks the session until an answer or the
    // time-out.
    answerSoon(answerFrame(0x1234, 0x00AA));
    EXPECT_EQ(fromSession([&] { return CheckComLine(PEER_PORT); }), 1);
    EXPECT_EQ(sensorModel().frameWords[0], 0x1234);
    EXPECT_EQ(sensorModel().frameWords[1], 0x00AA);
    EXPECT_EQ(mainStatus(), "Echo Check - Line Ok!");
    EXPECT_EQ(connectionStatus(), "Echo Check - Line Ok!");
    const std::string request = peer_.receive(36, 1000);
    EXPECT_EQ(request.size(), 36u) << hexBytes(request);
}

TEST_F(ExchangeWithPeer, EchoCheck_WrongSync_ReportsReadError) {
    // The echo code in the second word is not enough: without 0x00AA the check fails.
    answerSoon(answerFrame(0x0000, kvor::CMD_ECHO));
    EXPECT_EQ(fromSession([&] { return CheckComLine(PEER_PORT); }), 0);
    EXPECT_EQ(mainStatus(), "read error - not sync byte 0xAA!");
    EXPECT_EQ(connectionStatus(), "read error - not sync byte 0xAA!");
}

// The controller's bytes come one at a time at 19200 baud, as on a real line.
using PacedExchange = OnAPacedLine<SerialTest>;

TEST_F(PacedExchange, EchoCheck_PacedAnswer_PassesWellWithinTheTimeout) {
    const double start = Timer();
    // The answer alone needs 36 * 10 / 19200 s = 18.75 ms to come in, so the check has to go on
    // waiting while the queue is partly filled.
    EXPECT_EQ(fromSession([&] { return CheckComLine(1); }), 1);
    // 72 bytes there and back at 10 bit times each: about 38 ms.
    EXPECT_LT(Timer() - start, 0.5);
    EXPECT_EQ(connectionStatus(), "Echo Check - Line Ok!");
}
