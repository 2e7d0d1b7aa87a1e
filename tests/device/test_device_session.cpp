// SPDX-License-Identifier: GPL-3.0-or-later
// The device layer on its own: no panel is loaded and nothing but the device, protocol and
// platform layers is linked. The virtual controller answers on a pty registered as COM1, and
// every event the layer reports is written down by a recording listener.
#include <algorithm>
#include <cstdio>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "device/acquisition/acquisition_modes.h"
#include "device/device_events.h"
#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "device/parameters/parameter_transfer.h"
#include "device/recorder/recorder_file.h"
#include "device/recorder/recording_run.h"
#include "device/status_line.h"
#include "device/xflash/xflash_programming.h"
#include "platform/services/com_port_map.h"
#include "platform/services/files.h"
#include "platform/services/rs232.h"
#include "protocol/commands.h"
#include "pty_simulator.h"
#include "recording_events.h"
#include "wire_frame.h"

namespace {

// Drives identification, RUN, VIDEO, DATA, X-FLASH programming and recording, and checks them by
// the event lines, by the command frames that reached the simulator and by the state the calls
// leave behind. That state is reached through free functions and not through the fixture, so SetUp
// sets the parts it relies on. The Push calls return only when their mode is over, so a test ends
// a mode from inside, through the handler that stopAfter installs. Tests of the measuring modes
// run the identification first.
class HeadlessSession : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The port map goes to this test's own folder, not beside the test programs, where a
        // test running at the same time could point the same COM number at its own pty.
        SetProjectDirOverride(dir_.path().toLatin1().constData());
        sim_ = std::make_unique<kvorsim::PtySimulator>(options());
        ASSERT_TRUE(sim_->start()) << sim_->errorText();
        // The simulator must be running before this, as its device path is what COM1 is mapped to,
        // and the directory override must be set, as it decides where the map is written.
        ASSERT_EQ(SetComPortDevice(PORT, sim_->devicePath().c_str()), 0);
        // Set before the port is opened, because the events of the opening are themselves checked
        // below.
        SetDeviceEvents(&events_);
        sensorLink().port = PORT;
        sensorLink().baudIndex = 1;
        acquisition().runState = RUN_STOPPED;
        ASSERT_EQ(InitRS232(PORT, 1), 0) << statusLine().szStatus;
        EXPECT_EQ(events_.lines, (std::vector<std::string>{"port opening 1", "access hint ",
                                                           "status both RS232-Init successful!"}));
        // Tests look at lines.front() and at exact counts, so the events of the opening must not
        // remain.
        events_.lines.clear();
    }
    void TearDown() override {
        CloseCom(PORT);
        // The device layer was given the address of a fixture member, so the pointer has to be
        // withdrawn before the fixture is destroyed.
        SetDeviceEvents(nullptr);
        sim_->stop();
        SetProjectDirOverride(nullptr);
    }
    static kvorsim::Options options() {
        kvorsim::Options o;
        o.pace = false;
        return o;
    }
    // Lists the codes in the order the simulator received them, going back to its start or to the
    // last clearReceived(). A test that wants only its own commands clears first or subtracts an
    // earlier count.
    std::vector<int> commands() const {
        std::vector<int> codes;
        for (const auto& f : wireFrames(*sim_))
            codes.push_back(f.command());
        return codes;
    }
    std::size_t countCommand(int code) const {
        const auto codes = commands();
        return static_cast<std::size_t>(std::count(codes.begin(), codes.end(), code));
    }
    // Ends the running mode once `line` was reported `times` times.
    void stopAfter(const std::string& line, std::size_t times) {
        // The strings are captured by value, since the handler outlives this call and stays set
        // for the rest of the test. With times = 5 it acts during the fifth matching event,
        // because that line is already in the list; >= makes it stop the mode again if more
        // follow.
        events_.onEvent = [this, line, times](const std::string& l) {
            if (l == line && events_.count(line) >= times)
                acquisition().runState = RUN_STOPPED;
        };
    }

    static constexpr unsigned short PORT = 1;
    QTemporaryDir dir_;
    std::unique_ptr<kvorsim::PtySimulator> sim_;
    RecordingEvents events_;
};

TEST_F(HeadlessSession, Identification_ReportsEachStep_AndFillsTheModel) {
    sim_->clearReceived();
    EXPECT_EQ(InitRS232DataExchange(PORT), 1) << events_.all();
    // The whole sequence is compared, so an added, dropped or reordered command fails here, even
    // if the model ends up filled correctly.
    EXPECT_EQ(
        commands(),
        (std::vector<int>{kvor::CMD_DUMMY, kvor::CMD_ECHO, kvor::CMD_FIRMWARE, kvor::CMD_HARDWARE,
                          kvor::CMD_UM_TEACH, kvor::CMD_READ_RAM, kvor::CMD_READ_RAM,
                          kvor::CMD_READ_RAM, kvor::CMD_READ_CALIB, kvor::CMD_READ_CALIB}))
        << wireText(wireFrames(*sim_));
    EXPECT_TRUE(events_.has("status both Echo Check - Line Ok!")) << events_.all();
    EXPECT_TRUE(events_.has("buttons usable")) << events_.all();
    // The expected number comes from the model this call has just filled: the check is that event
    // and model agree, not that the controller reports a particular line.
    EXPECT_TRUE(events_.has("hardware " + std::to_string(sensorModel().ccdvirtpixel)))
        << events_.all();
    EXPECT_TRUE(events_.has("calibration header 1")) << events_.all();
    EXPECT_TRUE(events_.has("calibration header 0")) << events_.all();
    // rfind with position 0 matches only at the start, so the rest of the closing status text may
    // vary.
    EXPECT_EQ(events_.lines.back().rfind("status both K-VOR-QX-55", 0), 0u) << events_.all();
    EXPECT_TRUE(events_.has("parameters read")) << events_.all();
    const auto ram = sim_->engine([](kvorsim::Engine& e) { return e.ramBlock(1); });
    // blockWord turns a block and a word into an index of the flat parameter array; only block 1
    // is compared word by word.
    for (int k = 0; k < BLOCK_WORDS; ++k)
        EXPECT_EQ(sensorModel().parameter[blockWord(1, k)], ram[k]) << "block 1 word " << k;
}

TEST_F(HeadlessSession, SilentController_OffersTheConnectionAndKeepsTheButtonsUnusable) {
    kvorsim::FaultSettings silent;
    silent.kind = kvorsim::Fault::Silence;
    // ECHO is the second command of the identification, after DUMMY, so the exchange breaks off
    // early and returns -1 instead of 1.
    silent.command = kvor::CMD_ECHO;
    silent.occurrence = 1;
    sim_->setFault(silent);
    EXPECT_EQ(InitRS232DataExchange(PORT), -1);
    EXPECT_TRUE(events_.has("connection offered")) << events_.all();
    EXPECT_TRUE(events_.has("buttons not usable")) << events_.all();
    EXPECT_TRUE(events_.has("status both Timeout-RS-232...")) << events_.all();
}

TEST_F(HeadlessSession, Run_ReportsEveryFrame_AndItsEnd) {
    ASSERT_EQ(InitRS232DataExchange(PORT), 1);
    events_.lines.clear();
    stopAfter("frame", 5);
    PushRUN();
    EXPECT_EQ(events_.lines.front(), "started RUN");
    EXPECT_EQ(events_.count("frame"), 5u) << events_.all();
    EXPECT_TRUE(events_.has("stopped"));
    EXPECT_EQ(events_.lines.back(), "status Data-Transfer Stopped!") << events_.all();
    // At least five, not exactly five: RUN may already have sent the next request when the fifth
    // frame stops it.
    EXPECT_GE(countCommand(kvor::CMD_MEASURE), 5u);
    EXPECT_EQ(acquisition().runState, 1);
}

// STOP taken at RUN's safe point (a command run there ended RUN): the frame just taken is the
// last one asked for; RUN sent one request after it before.
TEST_F(HeadlessSession, Run_StoppedAtItsSafePoint_SendsNoFurtherRequest) {
    ASSERT_EQ(InitRS232DataExchange(PORT), 1);
    // The count does not start at zero for this test, so the requests of PushRUN are taken as a
    // difference.
    const std::size_t before = countCommand(kvor::CMD_MEASURE);
    stopAfter("between", 3);
    PushRUN();
    EXPECT_EQ(events_.count("frame"), 3u) << events_.all();
    EXPECT_EQ(countCommand(kvor::CMD_MEASURE) - before, 3u);
    EXPECT_EQ(acquisition().runState, 1);
}

TEST_F(HeadlessSession, VideoAndData_StoreTheirBuffers_AndSayWhen) {
    Acquisition& buffers = acquisition();

    ASSERT_EQ(InitRS232DataExchange(PORT), 1);
    // Zeroed first, so that a peak found afterwards must have been stored by this VIDEO run and
    // not by an earlier one.
    std::fill(std::begin(buffers.adcbufA), std::end(buffers.adcbufA), 0);
    stopAfter("profiles", 2);
    PushVIDEO();
    EXPECT_EQ(events_.count("profiles"), 2u) << events_.all();
    EXPECT_TRUE(events_.has("ended VIDEO"));
    EXPECT_NE(*std::max_element(buffers.adcbufA, buffers.adcbufA + 128), 0)
        << "the MASTER profile's peak";

    // Cleared so that front() is DATA's first event. The handler from above is still set, but it
    // reacts only to "profiles".
    events_.lines.clear();
    PushDATA(1);
    EXPECT_EQ(events_.lines.front(), "started DATA");
    EXPECT_TRUE(events_.has("scans normalised")) << events_.all();
    EXPECT_EQ(events_.lines.back(), "ended DATA") << events_.all();
}

TEST_F(HeadlessSession, XflashProgramming_WritesTheTable_AndReportsItsProgress) {
    // Neighbouring words differ (3, 10, 17 and so on), so a table written one word off would be
    // noticed.
    for (int i = 0; i < LIN_TABLE_WORDS; ++i)
        sensorModel().linArrayA[i] = static_cast<unsigned short>(i * 7 + 3);
    ProgramLookupTable(1);
    EXPECT_EQ(events_.count("page 1"), 4u) << events_.all();
    EXPECT_TRUE(events_.has("progress 1 1024")) << events_.all();
    EXPECT_EQ(std::string(statusLine().szStatus), "Writing X-FLASH-PAGE:  5 ... OK!");
    // Samples every 97th word to keep the number of engine calls low: i = 97 reads address 0x1261
    // and expects 682. As 97 is odd and prime, the samples do not keep falling on the same offset
    // within a page.
    for (int i = 0; i < LIN_TABLE_WORDS; i += 97) {
        const auto word = sim_->engine([i](kvorsim::Engine& e) {
            return e.xflashWord(static_cast<unsigned short>(0x1200 + i));
        });
        EXPECT_EQ(word, sensorModel().linArrayA[i]) << "word " << i;
    }
}

TEST_F(HeadlessSession, Recording_WritesTheFile_AndReportsEachRow) {
    const QByteArray path = dir_.filePath("run.dat").toLatin1();
    // The recording takes its file name from this buffer. A path longer than the buffer would be
    // cut, and opening the full path below would then fail.
    std::snprintf(recorderFile().rec_fname, sizeof recorderFile().rec_fname, "%s",
                  path.constData());
    RunRecording({3, 0, 0.05});
    EXPECT_EQ(acquisition().runState, REC_COMPLETED);
    EXPECT_EQ(events_.lines.front(), "recording started");
    // A fourth row would pass this loop, but it would raise the line count below from 12 to 13.
    for (const char* row : {"row 1", "row 2", "row 3"})
        EXPECT_TRUE(events_.has(row)) << events_.all();
    EXPECT_TRUE(events_.has("recording ended 2")) << events_.all();
    EXPECT_EQ(events_.lines.back(), "status Data-Recorder completed successfully!");
    QFile file(QString::fromLatin1(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count("\r\n"), 12) << "nine header lines and three rows";
}

} // namespace
