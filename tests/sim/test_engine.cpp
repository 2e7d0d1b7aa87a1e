// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol engine without a line: framing of the input stream and the simulated line.
#include <random>

#include <gtest/gtest.h>

#include "engine.h"
#include "pty_client.h"

namespace kvorsim::test {
namespace {

// Feeds the protocol engine byte vectors directly, with no pty or socket between. Each test sends
// streams built with commandFrame and checks the replies returned by the same call. An engine
// keeps state from call to call, both the unfinished part of a frame and the simulated
// measurement, so the order of feeding matters within a test. Answer fields are read with wordAt
// at byte offsets.
std::vector<Reply> feed(Engine& engine, const Bytes& bytes) {
    return engine.receive(bytes);
}

TEST(SimEngine, FrameSplitByteByByte_IsAnsweredOnceComplete) {
    Engine engine;
    const Bytes frame = commandFrame(5, 3, {7});
    // Stops one short of the end, so that the last byte is fed alone below; until then the engine
    // must hold what it has and reply nothing.
    for (std::size_t i = 0; i + 1 < frame.size(); ++i)
        EXPECT_TRUE(feed(engine, {frame[i]}).empty()) << "after byte " << i;
    const auto replies = feed(engine, {frame.back()});
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(hex(replies[0].bytes), hex(ordinaryAnswer(5, 3, {7})));
}

TEST(SimEngine, JunkBeforeSync_IsSkipped) {
    Engine engine;
    Bytes stream{0x12, 0x00, 0x00, 0x00, 0x13, 0x55, 0x00};
    const Bytes frame = commandFrame(5, 0, {9});
    stream.insert(stream.end(), frame.begin(), frame.end());
    const auto replies = feed(engine, stream);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(hex(replies[0].bytes), hex(ordinaryAnswer(5, 0, {9})));
    EXPECT_EQ(engine.skippedBytes(), 7u);
}

TEST(SimEngine, TwoFramesAtOnce_AreBothAnswered) {
    Engine engine;
    Bytes stream = commandFrame(5, 1);
    const Bytes second = commandFrame(2, 1);
    stream.insert(stream.end(), second.begin(), second.end());
    const auto replies = feed(engine, stream);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(wordAt(replies[0].bytes, 2), 5);
    EXPECT_EQ(wordAt(replies[1].bytes, 2), 2);
}

TEST(SimEngine, RandomBytes_OnlyEverGiveWholeAnswers) {
    Engine engine;
    // The fixed seed repeats the same bytes in every run. One engine lives through all rounds, so
    // a frame may begin in one chunk and end in a later one.
    std::mt19937 random(12345);
    for (int round = 0; round < 2000; ++round) {
        // Chunks are 0 to 79 bytes long, so empty input occurs too. About 1 byte in 4 is forced to
        // 0x00 and 3 in 16 to 0x55.
        Bytes chunk(random() % 80);
        for (auto& byte : chunk)
            byte = static_cast<std::uint8_t>(random() % 4 == 0   ? 0x00
                                             : random() % 4 == 0 ? 0x55
                                                                 : random());
        for (const Reply& reply : feed(engine, chunk)) {
            const std::size_t size = reply.bytes.size();
            EXPECT_TRUE(size == 36 || size == 72 || size == 128) << size;
        }
    }
}

Bytes measurementStream(std::uint64_t seed) {
    Options options;
    options.seed = seed;
    Engine engine(options);
    Bytes stream;
    for (int i = 0; i < 20; ++i) {
        const auto replies = feed(engine, commandFrame(8, 0));
        stream.insert(stream.end(), replies.at(0).bytes.begin(), replies.at(0).bytes.end());
    }
    return stream;
}

TEST(SimEngine, SameSeed_GivesTheSameMeasurements) {
    EXPECT_EQ(hex(measurementStream(7)), hex(measurementStream(7)));
    EXPECT_NE(hex(measurementStream(7)), hex(measurementStream(8)));
}

TEST(SimEngine, LaserLine_SweepsTheWindowInSmallSteps) {
    Engine engine;
    // Both start values lie outside the window, so the first reading replaces them; -1 in previous
    // means there is no reading to compare with yet.
    int lowest = 0xFFFF;
    int highest = 0;
    int previous = -1;
    for (int i = 0; i < 200; ++i) {
        const auto replies = feed(engine, commandFrame(8, 0));
        const int aval = wordAt(replies.at(0).bytes, 4);
        lowest = std::min(lowest, aval);
        highest = std::max(highest, aval);
        if (previous >= 0) {
            EXPECT_LT(std::abs(aval - previous), 40) << "scan " << i;
        }
        previous = aval;
    }
    // With steps under 40, a spread above 800 needs at least 21 of them, well within 200 scans. A
    // line that stands still passes the step check but fails here.
    EXPECT_GT(highest - lowest, 800) << "window 1..2048, a quarter of it either side";
    EXPECT_GE(lowest, 1);
    EXPECT_LE(highest, 2048);
}

TEST(SimEngine, Variant_IsReportedByHardwareAndFirmwareAnswers) {
    Options options;
    options.variant = Variant{"K-VOR-ZD-12", 309, 1, 2048, 10055, 256};
    Engine engine(options);
    const Bytes firmware = feed(engine, commandFrame(7, 0)).at(0).bytes;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(firmware.data())), "K-VOR-ZD-12");
    const Bytes hardware = feed(engine, commandFrame(10, 0)).at(0).bytes;
    EXPECT_EQ(wordAt(hardware, 4), 1);
    EXPECT_EQ(wordAt(hardware, 12), 2048);
    EXPECT_EQ(wordAt(hardware, 20), 309);
    EXPECT_EQ(wordAt(hardware, 22), 10055);
    EXPECT_EQ(wordAt(hardware, 24), 256);
}

TEST(SimEngine, ResetMaxMin_RestartsTheAnalogExtremes) {
    Engine engine;
    // Lets the reading move until the highest (byte 24) and the lowest (byte 26) differ; otherwise
    // their equality after the reset would prove nothing.
    for (int i = 0; i < 60; ++i)
        feed(engine, commandFrame(8, 0));
    Bytes before = feed(engine, commandFrame(8, 0)).at(0).bytes;
    EXPECT_GT(wordAt(before, 24), wordAt(before, 26)) << hex(before);
    feed(engine, commandFrame(11, 0));
    const Bytes after = feed(engine, commandFrame(8, 0)).at(0).bytes;
    // This scan is the first since the reset, so both extremes must equal its own reading at byte
    // 8.
    EXPECT_EQ(wordAt(after, 24), wordAt(after, 8)) << hex(after);
    EXPECT_EQ(wordAt(after, 26), wordAt(after, 8)) << hex(after);
}

} // namespace
} // namespace kvorsim::test
