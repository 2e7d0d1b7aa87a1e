// SPDX-License-Identifier: GPL-3.0-or-later
// A controller in RS-232 mode 1 sends recorder frames on its own, at line speed, almost
// back to back. Every exchange must still find its answer among them: the input flush before
// a request cuts the frame under way, whose tail then arrives ahead of the answer.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "device/link/answer_match.h"
#include "device/link/com232.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "device/parameters/parameter_transfer.h"
#include "device/status_line.h"
#include "parameter_blocks.h"
#include "serial_fixtures.h"

namespace {

constexpr const char* FIRMWARE_TEXT = "K-VOR-QX-55-DU  V3.11  virtual controller";
// How often each exchange is tried: with the line busy most of the time, every try cuts a frame.
constexpr int TRIES = 6;

class StreamingSensor : public SerialTest {
  protected:
    kvorsim::Options simOptions() const override {
        kvorsim::Options options = SerialTest::simOptions();
        options.pace = true;
        // A frame takes 18.75 ms at 19200 baud: the line is busy most of the time.
        options.recorderIntervalMs = 30;
        return options;
    }
    bool startProgramInSetUp() const override { return false; }

    void setSensorMode(unsigned short mode) {
        sim_->engine([mode](kvorsim::Engine& e) {
            kvorsim::Block common = e.ramBlock(kvorsim::BLOCK_COMMON);
            common[kvorsim::P0_RS232_MODE] = mode;
            e.setRamBlock(kvorsim::BLOCK_COMMON, common);
            return 0;
        });
    }
    kvorsim::Block sensorBlock(int block) {
        return sim_->engine([block](kvorsim::Engine& e) { return e.ramBlock(block); });
    }
    // The model's copy of a parameter block.
    static kvorsim::Block modelBlock(int block) {
        kvorsim::Block words{};
        std::memcpy(words.data(), &sensorModel().parameter[blockWord(block, 0)], sizeof words);
        return words;
    }
};

// The window started on a sensor that streams (the mode kept in its EEPROM) identifies it and
// shows its parameters, instead of "read error - not sync byte 0xAA!".
TEST_F(StreamingSensor, ProgramStart_IdentifiesTheSensorAndReadsItsParameters) {
    setSensorMode(1);
    startProgram();

    EXPECT_EQ(mainStatus(), FIRMWARE_TEXT);
    for (int block = 0; block <= 2; ++block)
        EXPECT_EQ(modelBlock(block), sensorBlock(block)) << "block " << block;
    EXPECT_EQ(sensorModel().parameter[PW_RS232_MODE], 1);
    EXPECT_GT(fromSession([&] { return StrayFramesDropped(); }), 0u)
        << "the sensor did send frames on its own";
}

// Echo check, firmware text, parameter blocks, calibration header and µm values each find
// their answer behind the cut frame and the frames that follow it; the mode is set back.
TEST_F(StreamingSensor, EveryExchange_FindsItsAnswer_AndTheModeCanBeSetBack) {
    startProgram();
    ASSERT_EQ(fromSession([&] { return GetUMTeachValues(1); }), 18);
    const SensorModel quiet = sensorModel();
    setSensorMode(1);
    // The sensor has been sending for a while when the user comes back to it.
    ASSERT_TRUE(watchLineUntil(
        1, [] { return UnaskedBytesSeen(); }, 1.0));

    for (int i = 0; i < TRIES; ++i) {
        SCOPED_TRACE("try " + std::to_string(i));
        EXPECT_EQ(fromSession([&] { return CheckComLine(1); }), 1);
        EXPECT_EQ(mainStatus(), "Echo Check - Line Ok!");
        EXPECT_GE(fromSession([&] { return GetVERSIONInfo(1); }), VERSION_TEXT_SIZE);
        EXPECT_STREQ(sensorModel().szVersion, FIRMWARE_TEXT);
        EXPECT_EQ(fromSession([&] { return GetHARDWAREInfo(1); }), 1);
        onSession([] {
            std::memset(&sensorModel().parameter[blockWord(1, 0)], 0, 15 * sizeof(unsigned short));
        });
        EXPECT_EQ(fromSession([&] { return PushGET(TARGET_RAM, 1); }), 1);
        EXPECT_EQ(modelBlock(1), sensorBlock(1));
        EXPECT_EQ(fromSession([&] { return PushGETCALIB(1); }), 1);
        EXPECT_EQ(std::memcmp(&sensorModel().calibration.master, &quiet.calibration.master,
                              sizeof quiet.calibration.master),
                  0);
        onSession([] { sensorModel().umTeachA = sensorModel().umTeachB = 0; });
        EXPECT_EQ(fromSession([&] { return GetUMTeachValues(1); }), 18);
        EXPECT_EQ(sensorModel().umTeachA, quiet.umTeachA);
        EXPECT_EQ(sensorModel().umTeachB, quiet.umTeachB);
        EXPECT_EQ(sensorModel().umupTHD, quiet.umupTHD);
        EXPECT_EQ(sensorModel().umloTHD, quiet.umloTHD);
    }

    onSession([&] {
        sensorModel().parameter[PW_RS232_MODE] = 0;
        PushSEND(TARGET_RAM, 0);
    });
    EXPECT_STREQ(statusLine().szStatus, "Transmission successful - Line Ok!");
    EXPECT_EQ(sim_->engine([](kvorsim::Engine& e) { return e.rs232Mode(); }), 0);
}

} // namespace
