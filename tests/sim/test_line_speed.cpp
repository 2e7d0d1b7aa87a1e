// SPDX-License-Identifier: GPL-3.0-or-later
// What a UART at one speed reads from bytes sent at another: the junk the simulator sends a PC
// set to the wrong rate.
#include <gtest/gtest.h>

#include "line_speed.h"
#include "pty_client.h"

namespace kvorsim::test {
namespace {

Bytes sampleBytes() {
    Bytes bytes = commandFrame(8, 0x1234, {0x00FF, 0xA55A, 0x8001});
    bytes.insert(bytes.end(), {0x00, 0xFF, 0x55, 0xAA, 0x01, 0x80});
    return bytes;
}

struct RateCase {
    long sentBaud;
    long readBaud;
};

class SameBytes : public testing::TestWithParam<RateCase> {};

// A UART tolerates a small rate error: it resynchronises on every start bit. Far beyond the
// shortcut for equal rates, the sampling itself must give the bytes back.
TEST_P(SameBytes, CloseRatesReadTheSentBytes) {
    const RateCase c = GetParam();
    const Bytes sent = sampleBytes();
    EXPECT_EQ(misreadAtSpeed(sent, c.sentBaud, c.readBaud), sent);
}

INSTANTIATE_TEST_SUITE_P(LineSpeed, SameBytes,
                         testing::Values(RateCase{115200, 115200}, RateCase{115200, 114000},
                                         RateCase{19200, 19500}, RateCase{9600, 9450}));

class Junk : public testing::TestWithParam<RateCase> {};

// At a wrong rate the bytes change; a slower reader takes fewer bytes than were sent, a faster
// one more (every sent bit is several of its own).
TEST_P(Junk, WrongRatesReadOtherBytes) {
    const RateCase c = GetParam();
    const Bytes sent = sampleBytes();
    const Bytes read = misreadAtSpeed(sent, c.sentBaud, c.readBaud);
    EXPECT_NE(read, sent) << hex(read);
    if (c.readBaud < c.sentBaud)
        EXPECT_LT(read.size(), sent.size()) << hex(read);
    else
        EXPECT_GT(read.size(), sent.size() / 2) << hex(read);
}

INSTANTIATE_TEST_SUITE_P(LineSpeed, Junk,
                         testing::Values(RateCase{115200, 19200}, RateCase{115200, 9600},
                                         RateCase{19200, 115200}, RateCase{19200, 38400},
                                         RateCase{9600, 19200}));

// Worked by hand: two zero bytes sent at twice the reader's rate are sender bits 0-19, low but
// for the stop bits 9 and 19. The reader's start bit begins at 0, its data bits are sampled at
// sender bits 3, 5, ... 17 (only 9 is high: data bit 3) and its stop bit at 19 (high).
TEST(LineSpeed, SlowReaderSamplesAcrossBothBytes) {
    const Bytes read = misreadAtSpeed(Bytes{0x00, 0x00}, 19200, 9600);
    EXPECT_EQ(read, Bytes{0x08}) << hex(read);
}

// Sent at half the reader's rate, each sent bit is two of the reader's: the reader's byte ends
// in the middle of the sent one, and a low stop sample is a framing error, passed on as 0x00.
TEST(LineSpeed, FastReaderPassesAFramingErrorAsZero) {
    const Bytes read = misreadAtSpeed(Bytes{0x00}, 9600, 19200);
    // Start at 0; data samples at sender bits 0.75 ... 4.25 and the stop sample at 4.75 are all
    // low: one framing error. The line then stays low until the stop bit at 9, no further edge.
    EXPECT_EQ(read, Bytes{0x00}) << hex(read);
}

} // namespace
} // namespace kvorsim::test
