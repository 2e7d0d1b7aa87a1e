// SPDX-License-Identifier: GPL-3.0-or-later
// SimRecorder frames the controller sends unasked while its RS-232 mode is 1, 2 or 3.
#include <set>

#include "sim_fixture.h"

namespace kvorsim::test {
namespace {

Words15 para0WithMode(std::uint16_t mode) {
    Words15 words{1, 0, 0, 1, 1, 2, 1, 100, 100, 0, 1, 0, 0, 0, 0};
    words[9] = mode;
    return words;
}

class SimRecorder : public SimOnPty {
  protected:
    void SetUp() override {
        Options options = unpaced();
        options.recorderIntervalMs = 50;
        startSim(options);
    }
};

TEST_F(SimRecorder, Mode0_SendsNothingUnasked) {
    EXPECT_EQ(hex(pc->readFor(300ms)), hex({}));
}

TEST_F(SimRecorder, Mode1_SendsRecorderFramesUntilSwitchedOff) {
    ASSERT_EQ(hex(pc->exchange(1, 0, para0WithMode(1))),
              hex(ordinaryAnswer(1, 0, para0WithMode(1))));
    const Bytes stream = pc->readFor(500ms);
    ASSERT_EQ(stream.size() % 36, 0u) << hex(stream);
    // Ten are due in 500 ms; a loaded machine may lose a few wake-ups.
    EXPECT_GE(stream.size() / 36, 4u) << hex(stream);
    std::set<std::uint16_t> positions;
    for (std::size_t at = 0; at + 36 <= stream.size(); at += 36) {
        const Bytes frame(stream.begin() + static_cast<std::ptrdiff_t>(at),
                          stream.begin() + static_cast<std::ptrdiff_t>(at) + 36);
        ASSERT_EQ(wordAt(frame, 0), 0x00AA) << hex(frame);
        ASSERT_EQ(wordAt(frame, 2), 18) << hex(frame);
        positions.insert(wordAt(frame, 4));
    }
    EXPECT_GT(positions.size(), 1u) << "the line moves between samples";

    pc->send(commandFrame(1, 0, para0WithMode(0)));
    pc->readFor(200ms); // the answer, and a recorder frame that may have crossed it
    EXPECT_EQ(hex(pc->readFor(300ms)), hex({}));
}

} // namespace
} // namespace kvorsim::test
