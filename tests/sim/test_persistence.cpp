// SPDX-License-Identifier: GPL-3.0-or-later
// What the simulated controller keeps: EEPROM blocks in their file across restarts, and the
// X-FLASH contents after clearing and writing pages.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "sim_fixture.h"

namespace kvorsim::test {
namespace {

// Each test starts a simulated controller, sends it command frames through the client and then
// checks what was kept, either with further commands or by reading the engine directly. The EEPROM
// tests give it a file in a per-test directory, so a second start on the same path acts as a
// restart. The X-FLASH tests run without that file and look at single words in the engine.
constexpr Words15 SAMPLE{900, 1, 77, 1234, 10, 2000, 0, 0, 0, 0, 0, 0, 0, 0, 42};

class SimPersistence : public SimOnPty {
  protected:
    void SetUp() override {
        // Process id and test name keep tests running in parallel out of each other's directory.
        directory_ = std::filesystem::temp_directory_path() /
                     ("kvorsim-test-" + std::to_string(::getpid()) + "-" +
                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory_);
    }
    void TearDown() override {
        // The simulator must be gone before its directory is, or it could still use the file
        // there.
        pc.reset();
        sim.reset();
        std::filesystem::remove_all(directory_);
    }
    std::string eepromPath() const { return (directory_ / "eeprom.txt").string(); }
    Options withEeprom() const {
        Options options = unpaced();
        options.eepromPath = eepromPath();
        return options;
    }

    std::filesystem::path directory_;
};

TEST_F(SimPersistence, EepromWrite_SurvivesRestartAndSeedsRam) {
    startSim(withEeprom());
    ASSERT_EQ(pc->exchange(3, 1, SAMPLE).size(), 36u);
    ASSERT_EQ(pc->exchange(1, 2, SAMPLE).size(), 36u); // RAM only: not kept
    pc.reset();
    sim.reset();
    ASSERT_TRUE(std::filesystem::exists(eepromPath()));

    // Block 1 must come back through both commands 4 and 2, so the file also fills RAM; block 2
    // went only to RAM and must be factory again.
    startSim(withEeprom());
    EXPECT_EQ(hex(pc->exchange(4, 1)), hex(ordinaryAnswer(4, 1, SAMPLE)));
    EXPECT_EQ(hex(pc->exchange(2, 1)), hex(ordinaryAnswer(2, 1, SAMPLE)));
    EXPECT_EQ(sim->engine([](Engine& e) { return e.ramBlock(2); }), factoryBlocks()[2]);
}

TEST_F(SimPersistence, MalformedEepromFile_GivesFactoryBlocks) {
    std::ofstream(eepromPath()) << "1 2 3\nnot numbers\n";
    startSim(withEeprom());
    const Bytes answer = pc->exchange(4, 0);
    ASSERT_EQ(answer.size(), 36u);
    EXPECT_EQ(wordAt(answer, 6), 1);
    // Data words start at byte 6, two bytes each, so this is data word 7, at byte 20.
    EXPECT_EQ(wordAt(answer, 6 + 2 * 7), 100) << hex(answer);
}

// Multiplying by an odd number gives each 16-bit address its own value even after wrapping, so a
// misplaced word shows; 0x1200 gives 0x7E03.
std::uint16_t pattern(std::uint16_t address) {
    return static_cast<std::uint16_t>(address * 7 + 3);
}

TEST_F(SimPersistence, XflashPage_ClearedAndWrittenInChunks_HoldsTheTable) {
    startSim(unpaced());
    Words15 clearWords;
    clearWords.fill(0x00AA);
    const Bytes cleared = pc->exchange(180, 0x1200, clearWords);
    ASSERT_EQ(cleared.size(), 36u);
    EXPECT_EQ(wordAt(cleared, 4), 0x1200);
    for (std::uint16_t chunk = 0x1200; chunk < 0x1300; chunk += 8) {
        // Word 0 is the count, the eight values follow; 32 such chunks fill the 256 words.
        Words15 data{8};
        for (std::uint16_t i = 0; i < 8; ++i)
            data[1 + i] = pattern(static_cast<std::uint16_t>(chunk + i));
        const Bytes answer = pc->exchange(182, chunk, data);
        ASSERT_EQ(answer.size(), 36u);
        ASSERT_EQ(wordAt(answer, 6), chunk) << hex(answer);
    }
    sim->engine([](Engine& e) {
        for (std::uint16_t a = 0x1200; a < 0x1300; ++a)
            ASSERT_EQ(e.xflashWord(a), pattern(a)) << std::hex << a;
        EXPECT_EQ(e.xflashWord(0x11FF), 0xFFFF);
        EXPECT_EQ(e.xflashWord(0x1300), 0xFFFF);
    });
}

TEST_F(SimPersistence, XflashWriteWithoutClear_OnlyClearsBits) {
    startSim(unpaced());
    pc->exchange(182, 0x1400, {1, 0x0F0F});
    // Programming can only turn ones into zeros: 0x0F0F and 0x00FF leave 0x000F.
    pc->exchange(182, 0x1400, {1, 0x00FF});
    EXPECT_EQ(sim->engine([](Engine& e) { return e.xflashWord(0x1400); }), 0x000F);
    pc->exchange(180, 0x1400);
    EXPECT_EQ(sim->engine([](Engine& e) { return e.xflashWord(0x1400); }), 0xFFFF);
}

TEST_F(SimPersistence, XflashPageZero_IsNeverTouched) {
    startSim(unpaced());
    // Zeros would clear every bit if the write were carried out, so 0xFFFF afterwards proves it
    // was not.
    EXPECT_EQ(pc->exchange(182, 0x1000, {2, 0, 0}).size(), 36u) << "answered all the same";
    EXPECT_EQ(sim->engine([](Engine& e) { return e.xflashWord(0x1000); }), 0xFFFF);
}

} // namespace
} // namespace kvorsim::test
