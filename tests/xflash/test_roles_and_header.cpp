// SPDX-License-Identifier: GPL-3.0-or-later
// The role buttons and the calibration-header buttons against the virtual controller: the one
// frame each sends, the texts before and after, and what the controller keeps.
#include <algorithm>
#include <array>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calibration_fixture.h"
#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "protocol/commands.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

using RolesAndHeader = CalibrationTest;

// A panel button with the one frame and the two status texts expected from it.
struct Button {
    const char* name;
    int control;
    // Expected in the frame's second and third words. The cases give them as plain numbers, so
    // these tests do not follow a change to the protocol constants.
    unsigned short command, argument;
    // Shown from the press until the answer, when `success` takes its place.
    const char* waiting;
    const char* success;
};

// Both role buttons send command 102, and the argument alone picks the role: 1 for MASTER, 0 for
// SLAVE.
const Button kSetMaster = {
    "SetAsMaster",          CALIB_BTN_SET_MASTER, 102, 1, "Activating Device as MASTER ...",
    "Device set as MASTER!"};
const Button kSetSlave = {
    "SetAsSlave",          CALIB_BTN_SET_SLAVE, 102, 0, "Activating Device as SLAVE ...",
    "Device set as SLAVE!"};
// Both header buttons send command 103, with the argument naming the channel as in the role
// command.
const Button kHeaderMaster = {"HeaderMaster",
                              CALIB_BTN_HEADER_A,
                              103,
                              1,
                              "Sending Calib-Frame to MASTER ...",
                              "Calibration Header sent to MASTER!"};
const Button kHeaderSlave = {"HeaderSlave",
                             CALIB_BTN_HEADER_B,
                             103,
                             0,
                             "Sending Calib-Frame to SLAVE ...",
                             "Calibration Header sent to SLAVE!"};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Button& c, std::ostream* os) {
    *os << c.name;
}

// A frame is 18 words in 36 bytes: the start word, the command, the argument and the 15 data words
// collected here.
std::vector<unsigned short> dataWords(const CalibrationTest::Frame& f) {
    std::vector<unsigned short> out;
    for (int k = 0; k < 15; ++k)
        out.push_back(f.data(k));
    return out;
}

// Run once for each role button.
class RoleButtons : public CalibrationTest, public ::testing::WithParamInterface<Button> {};

// The role command has no data of its own, so its 15 data words carry what frameWords happens to
// hold. The test fills them with known values and expects exactly those on the wire.
TEST_P(RoleButtons, SendsTheRoleWithWhateverPpHolds_TheControllerTakesIt) {
    SensorModel& model = sensorModel();

    const Button& b = GetParam();
    // Hands a frame straight to the simulated controller, so the program under test takes no part
    // in it.
    sim_->engine([&b](kvorsim::Engine& e) {
        // Start from the other role, so taking this one shows.
        std::array<std::uint8_t, 36> frame{};
        // Words travel high byte first, so bytes 1, 3 and 5 are the low bytes of the start word,
        // the command and the argument. The high bytes stay 0.
        frame[1] = 0x55;
        frame[3] = 102;
        // Gives 0 for the MASTER button and 1 for the SLAVE button. Without this step, the role
        // check below could pass on a role the controller already had.
        frame[5] = static_cast<std::uint8_t>(1 - b.argument);
        return e.receive(frame).size();
    });
    sim_->clearReceived();
    std::vector<unsigned short> held;
    // Distinct values from 0x1100 up, so a word that is shifted, swapped or dropped shows in the
    // comparison.
    for (int k = 0; k < PP_WORDS; ++k)
        held.push_back(static_cast<unsigned short>(0x1100 + k));
    // Must come before the last word is dropped from `held`: the model gets all PP_WORDS words,
    // while the comparison uses the first 15.
    onSession([&held] { std::copy(held.begin(), held.end(), sensorModel().frameWords); });
    held.pop_back(); // word 15 is never sent

    click(b.control);

    const auto sent = frames();
    // Ends the test when the count is wrong, as the checks below index the first frame.
    ASSERT_EQ(sent.size(), 1u) << wire();
    EXPECT_EQ(sent[0].command(), b.command) << wire();
    EXPECT_EQ(sent[0].argument(), b.argument) << wire();
    EXPECT_EQ(dataWords(sent[0]), held) << wire();
    EXPECT_EQ(sim_->engine([](kvorsim::Engine& e) { return e.role(); }), b.argument);
    EXPECT_EQ(statusHistory(), (std::vector<std::string>{b.waiting, b.success}));
    // The command and its argument are still in the parameter words after the exchange.
    EXPECT_EQ(model.parameter[PW_COMMAND], b.command);
    EXPECT_EQ(model.parameter[PW_ARGUMENT], b.argument);
    // No acquisition runs, so the answer's flag stays.
    EXPECT_EQ(fromSession([] { return sensorLink().answerKind; }), 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, RoleButtons, ::testing::Values(kSetMaster, kSetSlave),
                         [](const auto& info) { return std::string(info.param.name); });

// A header button together with the file button that makes it usable, the fields it takes its
// values from and the block it updates.
struct HeaderCase {
    Button button;
    int fileButton, header1Field, rangeField, offsetField;
    CalibrationChannel CalibrationRecord::*block;
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.button.name;
}

// The test sets hwtype in the session's model. TearDown puts back 0 and also runs when an ASSERT
// has ended the test early, so the value does not reach the next test.
class HeaderButtons : public CalibrationTest, public ::testing::WithParamInterface<HeaderCase> {
  protected:
    void TearDown() override {
        onSession([] { sensorModel().hwtype = 0; });
        CalibrationTest::TearDown();
    }
};

// Reads a file, changes the record and the fields behind it, and checks that the frame, the record
// and the controller all have the changed values.
TEST_P(HeaderButtons, SendTheEditedPanelValues_RangeAbove16BitsInTwoHalves) {
    PanelHandles& panels = panelHandles();

    const HeaderCase& h = GetParam();
    // Needed first, because the header button is dimmed until its channel has had a good file.
    readFile(h.fileButton, writeFile("lin.dat", calibText(sampleFile(2))));
    ASSERT_FALSE(dimmed(h.button.control));
    // Words 4 to 10 are carried as they are; word 11 never goes out on its own.
    onSession([&h] {
        CalibrationChannel& edited = sensorModel().calibration.*h.block;
        for (int k = 4; k < 12; ++k)
            edited.header[k] = static_cast<unsigned short>(0x0400 + k);
        // Expected as the first data word, so the frame gets it from here and not from header word
        // 0 of the file.
        sensorModel().hwtype = 40551;
    });
    // A reference to the live block, so the checks after the click see what the button's callback
    // stored in it.
    const CalibrationChannel& block = sensorModel().calibration.*h.block;
    // The user edits the three fields after the file was read.
    SetCtrlVal(panels.pCalib, h.header1Field, 4321);
    // Does not fit 16 bits: it goes out as 0xA5F0 and then 0x0002.
    SetCtrlVal(panels.pCalib, h.rangeField, static_cast<double>(0x0002A5F0)); // 173552 um
    // The top bit is set, so a conversion through a signed number would not give this value back.
    // It goes out as 0xCDEF and then 0x89AB.
    SetCtrlVal(panels.pCalib, h.offsetField, static_cast<double>(0x89ABCDEFu));
    sim_->clearReceived();
    // Reading the file has put texts of its own into the history, which would spoil the exact
    // comparison at the end.
    Inspect_ClearTextHistory(panels.pHandle, MAIN_STATUS);

    click(h.button.control);

    const auto sent = frames();
    ASSERT_EQ(sent.size(), 1u) << wire();
    EXPECT_EQ(sent[0].command(), 103) << wire();
    EXPECT_EQ(sent[0].argument(), h.button.argument) << wire();
    // The first two words come from hwtype and the edited field, 0x0404 to 0x040A are header words
    // 4 to 10, and Range and Offset close the frame with the low half first.
    const std::vector<unsigned short> expected = {40551,  4321,   1,      1024,   0x0404,
                                                  0x0405, 0x0406, 0x0407, 0x0408, 0x0409,
                                                  0x040A, 0xA5F0, 0x0002, 0xCDEF, 0x89AB};
    EXPECT_EQ(dataWords(sent[0]), expected) << wire();
    // Sending also writes the edited fields back into the record.
    EXPECT_EQ(block.range, 0x0002A5F0u);
    EXPECT_EQ(block.offset, 0x89ABCDEFu);
    // Asks the controller for the header it holds for this channel, to show that the frame was
    // taken as well as sent.
    const auto kept =
        sim_->engine([&h](kvorsim::Engine& e) { return e.calibrationHeader(h.button.argument); });
    EXPECT_EQ(std::vector<unsigned short>(kept.begin(), kept.end()), expected);
    EXPECT_EQ(statusHistory(), (std::vector<std::string>{h.button.waiting, h.button.success}));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, HeaderButtons,
    ::testing::Values(HeaderCase{kHeaderMaster, CALIB_BTN_FILE_A, CALIB_HEADER1_A, CALIB_RANGE_A,
                                 CALIB_OFFSET_A, &CalibrationRecord::master},
                      HeaderCase{kHeaderSlave, CALIB_BTN_FILE_B, CALIB_HEADER1_B, CALIB_RANGE_B,
                                 CALIB_OFFSET_B, &CalibrationRecord::slave}),
    [](const auto& info) { return std::string(info.param.button.name); });

// The controller stays silent on the role command. The press must end with the timeout text and
// leave the calibration record as it was.
TEST_F(RolesAndHeader, NoAnswer_ShowsTheTimeout_AndChangesNothingElse) {
    kvorsim::FaultSettings fault;
    fault.kind = kvorsim::Fault::Silence;
    fault.command = kvor::CMD_SET_ROLE;
    sim_->setFault(fault);
    const CalibrationRecord before = sensorModel().calibration;

    click(CALIB_BTN_SET_SLAVE);

    // One frame means that the command is not repeated after the timeout.
    EXPECT_EQ(frames().size(), 1u) << wire();
    EXPECT_EQ(statusHistory(), (std::vector<std::string>{kSetSlave.waiting, "Timeout-RS-232..."}));
    // Stays 0 without an answer, whereas an answered press outside an acquisition leaves 1.
    EXPECT_EQ(fromSession([] { return sensorLink().answerKind; }), 0);
    EXPECT_EQ(std::memcmp(&sensorModel().calibration, &before, sizeof before), 0);
}

TEST_F(RolesAndHeader, DuringAnAcquisition_HandsTheLoopItsTurnWithFlagEight) {
    // Only the run state is set. No acquisition is started, so nothing else takes the flag before
    // it is read below.
    onSession([] { acquisition().runState = RUN_GOING; });
    click(CALIB_BTN_SET_MASTER);
    // Reads the flag and stops the pretended acquisition in one call, so later work does not find
    // it still running.
    const int flag = fromSession([] {
        const int answer = sensorLink().answerKind;
        acquisition().runState = RUN_STOPPED;
        return answer;
    });
    EXPECT_EQ(flag, 8);
    EXPECT_EQ(lastStatus(), kSetMaster.success);
}

} // namespace
