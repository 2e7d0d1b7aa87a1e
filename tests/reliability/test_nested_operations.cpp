// SPDX-License-Identifier: GPL-3.0-or-later
// Presses that arrive while a long operation holds the line, through the real widgets against
// the virtual controller: a command pressed during RUN or VIDEO runs between two of the mode's
// exchanges and gets its own answer; X-FLASH programming and a recording let nothing else
// start; closing the window ends a long operation at once.
#include <algorithm>
#include <cstring>

#include <QWidget>
#include <gtest/gtest.h>

#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/parameter_model.h"
#include "device/recorder/recording_run.h"
#include "fault_fixture.h"
#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "protocol/commands.h"
#include "ui/recorder/recorder_setup.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

constexpr std::uint16_t BLOCK0_MARK = 0x0A00;
constexpr const char* GET_DONE = "Calibration-frame1 received! - Line Ok!";

bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::string joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const auto& t : texts)
        all += "  " + t + "\n";
    return all;
}

int countOf(const std::vector<std::string>& texts, const std::string& text) {
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

bool anyContains(const std::vector<std::string>& texts, const char* part) {
    return std::any_of(texts.begin(), texts.end(),
                       [part](const std::string& t) { return t.find(part) != std::string::npos; });
}

class NestedOperations : public FaultTest {
  protected:
    std::size_t received() const { return sim_->receivedFrames().size(); }
    std::size_t countCommand(int command) const {
        const auto frames = wireFrames(*sim_);
        return static_cast<std::size_t>(
            std::count_if(frames.begin(), frames.end(),
                          [command](const auto& f) { return f.command() == command; }));
    }
    bool lastCommandIs(int command) const {
        const auto frames = wireFrames(*sim_);
        return !frames.empty() && frames.back().command() == command;
    }
    void markSensorBlock0() {
        sim_->engine([](kvorsim::Engine& e) {
            kvorsim::Block words = e.ramBlock(0);
            for (std::size_t k = 0; k < words.size(); ++k)
                words[k] = static_cast<std::uint16_t>(BLOCK0_MARK + k);
            e.setRamBlock(0, words);
            return 0;
        });
    }
    unsigned short sensorTeachValue(int block) {
        return sim_->engine([block](kvorsim::Engine& e) { return e.ramBlock(block)[3]; });
    }
    std::vector<unsigned short> xflashWords(unsigned short first, int count) {
        std::vector<unsigned short> out;
        sim_->engine([&](kvorsim::Engine& e) {
            for (int i = 0; i < count; ++i)
                out.push_back(e.xflashWord(static_cast<unsigned short>(first + i)));
            return 0;
        });
        return out;
    }
    static std::vector<unsigned short> table(int multiplier) {
        std::vector<unsigned short> words;
        for (int i = 0; i < 1024; ++i)
            words.push_back(tableWord(i, multiplier));
        return words;
    }
    // The answer to the nth X-FLASH write comes half a second late, so that a press made once
    // n writes went out falls inside the programming, also where the programming goes on beside
    // the window on a line that answers at once.
    void delayXflashWrite(int n) {
        kvorsim::FaultSettings late;
        late.kind = kvorsim::Fault::Late;
        late.command = kvor::CMD_XFLASH_WRITE;
        late.occurrence = n;
        late.lateMs = 500;
        sim_->setFault(late);
    }
    void planPolledRecording(int samples, double increment) {
        PanelHandles& panels = panelHandles();

        SetCtrlVal(panels.pRec, REC_NUM_SAMPLES, samples);
        SetCtrlVal(panels.pRec, REC_NUM_INCTIME, increment);
        SetCtrlVal(panels.pRec, REC_RS232_MODE, 0);
        PopupSeam_AnswerConfirm(1);
    }
};

// The same on a line paced at 19200 baud, where an answer still owed by RUN arrives after a
// command's request has gone out unless the command waits for its turn.
class PacedNestedOperations : public NestedOperations {
  protected:
    kvorsim::Options simOptions() const override {
        kvorsim::Options options = FaultTest::simOptions();
        options.pace = true;
        options.baudIndex = 1;
        return options;
    }
};

// GET during RUN used to draw its answers as measurement frames, whose words 12 and 13 then
// overwrote the teach values, and RUN timed out after it.
TEST_F(PacedNestedOperations, GetDuringRun_TakesTheBlocks_KeepsTheTeachValues_RunGoesOn) {
    markSensorBlock0();
    const unsigned short teachA = sensorTeachValue(1);
    const unsigned short teachB = sensorTeachValue(2);
    clearStatusHistory();
    whenInsideLoop([this] { return countCommand(kvor::CMD_MEASURE) >= 5; },
                   [] { click(panelHandles().pHandle, MAIN_BTN_GET); }, 10, {});
    std::size_t measuresAfterGet = 0;
    whenInsideLoop([] { return contains(statusHistory(), GET_DONE); },
                   [&] { measuresAfterGet = countCommand(kvor::CMD_MEASURE); }, 15, {});
    whenInsideLoop(
        [&] {
            return measuresAfterGet > 0 && countCommand(kvor::CMD_MEASURE) >= measuresAfterGet + 5;
        },
        [] { click(panelHandles().pHandle, MAIN_BTN_STOP); }, 20,
        [] { click(panelHandles().pHandle, MAIN_BTN_STOP); });
    click(panelHandles().pHandle, MAIN_BTN_RUN);
    ASSERT_FALSE(loop_.gaveUp()) << joined(statusHistory()) << wire();

    EXPECT_EQ(acquisition().runState, 1) << "RUN ended by STOP, not by a time-out\n"
                                         << joined(statusHistory());
    EXPECT_EQ(sensorModel().parameter[PW_TEACH_VALUE_A], teachA);
    EXPECT_EQ(sensorModel().parameter[PW_TEACH_VALUE_B], teachB);
    EXPECT_EQ(countOf(statusHistory(), "Parameter-frame received! - Line Ok!"), 3)
        << joined(statusHistory());
    EXPECT_FALSE(anyContains(statusHistory(), "Timeout")) << joined(statusHistory());
}

// TEACH, RESET and the mm switch pressed during RUN each got a time-out on a paced line, as
// RUN's owed answer cut their own.
TEST_F(PacedNestedOperations, CommandsDuringRun_EachGetsItsOwnAnswer) {
    struct Step {
        int control;
        const char* done;
    };
    const Step steps[] = {
        {MAIN_BTN_TEACH, "New setpoint value teached!"},
        {MAIN_BTN_RESET, "Reset Max/Min OK!"},
        {MAIN_BINSW_PIXEL, "Read um-Teach values OK!"},
        {MAIN_BTN_TEACH, "New setpoint value teached!"},
        {MAIN_BTN_RESET, "Reset Max/Min OK!"},
        {MAIN_BTN_TEACH, "New setpoint value teached!"},
    };
    std::size_t next = 0;
    std::size_t pressedAt = 0; // measurement requests when the step was pressed
    bool waiting = false;
    whenInsideLoop(
        [&] {
            const std::size_t measures = countCommand(kvor::CMD_MEASURE);
            if (waiting) {
                const auto history = statusHistory();
                if (!history.empty() && contains(history, steps[next].done)) {
                    waiting = false;
                    ++next;
                    clearStatusHistory();
                    pressedAt = measures;
                }
                return next == std::size(steps) && measures >= pressedAt + 3;
            }
            if (next < std::size(steps) && measures >= pressedAt + 3) {
                waiting = true;
                click(panelHandles().pHandle, steps[next].control);
            }
            return next == std::size(steps) && measures >= pressedAt + 3;
        },
        [] { click(panelHandles().pHandle, MAIN_BTN_STOP); }, 30,
        [] { click(panelHandles().pHandle, MAIN_BTN_STOP); });
    click(panelHandles().pHandle, MAIN_BTN_RUN);

    EXPECT_EQ(next, std::size(steps)) << "stuck at step " << next << "\n"
                                      << joined(statusHistory()) << wire();
    EXPECT_EQ(acquisition().runState, 1) << joined(statusHistory());
    int millimetres = -1;
    GetCtrlVal(panelHandles().pHandle, MAIN_BINSW_PIXEL, &millimetres);
    EXPECT_EQ(millimetres, 1);
}

// The µm values did not come: the switch and the strip chart go back to pixels together.
TEST_F(NestedOperations, MmSwitch_ValuesDoNotCome_SwitchAndChartBackToPixels) {
    PanelHandles& panels = panelHandles();

    kvorsim::FaultSettings silent;
    silent.kind = kvorsim::Fault::Silence;
    silent.command = kvor::CMD_UM_TEACH;
    silent.occurrence = 1;
    sim_->setFault(silent);
    click(panels.pHandle, MAIN_BINSW_PIXEL);
    int millimetres = -1;
    GetCtrlVal(panels.pHandle, MAIN_BINSW_PIXEL, &millimetres);
    EXPECT_EQ(millimetres, 0);
    // The pixel scale shows whole numbers, the mm scale two decimals.
    int decimals = -1;
    GetCtrlAttribute(panels.pHandle, MAIN_STRIPCHART, ATTR_YPRECISION, &decimals);
    EXPECT_EQ(decimals, 0);
    EXPECT_EQ(lastStatus(), "Timeout-RS-232...");
}

// GET and SEND pressed while VIDEO reads a block used to collide with the block read: GET timed
// out, SEND reported a time-out for blocks the sensor had taken. They now run between two
// VIDEO cycles, never between a block request and its block.
TEST_F(NestedOperations, GetAndSendDuringVideo_RunBetweenCycles_AndReportWhatHappened) {
    clearStatusHistory();
    whenInsideLoop(
        [this] { return countCommand(kvor::CMD_DATA64) >= 6 && lastCommandIs(kvor::CMD_DATA64); },
        [] { click(panelHandles().pHandle, MAIN_BTN_GET); }, 10, {});
    bool sent = false;
    whenInsideLoop([] { return contains(statusHistory(), GET_DONE); },
                   [this, &sent] {
                       whenInsideLoop([this] { return lastCommandIs(kvor::CMD_DATA64); },
                                      [&sent] {
                                          sent = true;
                                          click(panelHandles().pHandle, MAIN_BTN_SEND);
                                      },
                                      10, {});
                   },
                   15, {});
    whenInsideLoop(
        [&] { return sent && contains(statusHistory(), "Transmission successful - Line Ok!"); },
        [] { click(panelHandles().pHandle, MAIN_BTN_STOP); }, 20,
        [] { click(panelHandles().pHandle, MAIN_BTN_STOP); });
    click(panelHandles().pHandle, MAIN_BTN_VIDEO);
    ASSERT_FALSE(loop_.gaveUp()) << joined(statusHistory()) << wire();

    EXPECT_FALSE(anyContains(statusHistory(), "Timeout")) << joined(statusHistory());
    EXPECT_EQ(countOf(statusHistory(), "Parameter-frame received! - Line Ok!"), 3)
        << joined(statusHistory());
    EXPECT_EQ(countOf(statusHistory(), "Transmission successful - Line Ok!"), 3)
        << joined(statusHistory());
    EXPECT_EQ(countCommand(kvor::CMD_WRITE_RAM), 3u) << wire();
    // A block request is followed by the next block request or by the next cycle's
    // measurement request, never by a command.
    const auto frames = wireFrames(*sim_);
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        if (frames[i].command() != kvor::CMD_DATA64 || frames[i].argument() == 192)
            continue;
        EXPECT_EQ(frames[i + 1].command(), kvor::CMD_DATA64) << "frame " << i + 1 << "\n" << wire();
    }
}

struct ProgrammingPress {
    const char* name;
    bool lookupAgain; // else GET
};

class PressDuringProgramming : public NestedOperations,
                               public ::testing::WithParamInterface<ProgrammingPress> {};

// A second look-up press (after loading another table) nested a second programming run, and a
// GET took X-FLASH answers as parameter blocks. Both are refused now: the pages hold the first
// table exactly, and the model is untouched.
TEST_P(PressDuringProgramming, IsRefused_TheTableIsProgrammedOnce_ModelKept) {
    loadCalibrationTable(CALIB_BTN_FILE_A, "first.dat", 61);
    ASSERT_FALSE(HasFatalFailure());
    unsigned short modelBefore[48];
    std::memcpy(modelBefore, sensorModel().parameter, sizeof modelBefore);
    delayXflashWrite(20);
    sim_->clearReceived();
    clearStatusHistory();
    const bool again = GetParam().lookupAgain;
    whenInsideLoop([this] { return countCommand(kvor::CMD_XFLASH_WRITE) >= 20; },
                   [this, again] {
                       if (again) {
                           loadCalibrationTable(CALIB_BTN_FILE_A, "second.dat", 7);
                           click(panelHandles().pCalib, CALIB_BTN_LOOKUP_A);
                       } else {
                           click(panelHandles().pHandle, MAIN_BTN_GET);
                       }
                   },
                   20, {});
    click(panelHandles().pCalib, CALIB_BTN_LOOKUP_A);
    ASSERT_FALSE(loop_.gaveUp()) << wire();

    EXPECT_EQ(countCommand(kvor::CMD_XFLASH_CLEAR), 4u);
    EXPECT_EQ(countCommand(kvor::CMD_XFLASH_WRITE), 128u);
    EXPECT_EQ(countCommand(kvor::CMD_READ_RAM), 0u);
    EXPECT_EQ(xflashWords(0x1200, 1024), table(61));
    EXPECT_EQ(lastStatus(), "Writing X-FLASH-PAGE:  5 ... OK!") << joined(statusHistory());
    EXPECT_TRUE(contains(statusHistory(), "X-FLASH programming running - please wait!"))
        << joined(statusHistory());
    EXPECT_EQ(
        std::memcmp(sensorModel().parameter + 3, modelBefore + 3, 45 * sizeof(unsigned short)), 0);
}

INSTANTIATE_TEST_SUITE_P(Presses, PressDuringProgramming,
                         ::testing::Values(ProgrammingPress{"LookupAgain", true},
                                           ProgrammingPress{"Get", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// DATA during a recording re-enabled RUN, VIDEO and TEACH, and RUN then starved the recording.
// DATA is refused; what the recording dims stays dimmed until it ends, and it completes.
TEST_F(NestedOperations, DataDuringRecording_IsRefused_ButtonsStayDimmed_RecordingCompletes) {
    planPolledRecording(5, 0.2);
    sim_->clearReceived();
    std::string dimmedAfterData;
    whenInsideLoop([this] { return countCommand(kvor::CMD_RECORD) >= 2; },
                   [&] {
                       click(panelHandles().pHandle, MAIN_BTN_DATA);
                       dimmedAfterData = dimmedButtons();
                   },
                   10, {});
    click(panelHandles().pRec, REC_BTN_START);
    ASSERT_FALSE(loop_.gaveUp()) << wire();

    EXPECT_EQ(dimmedAfterData, "RUN VIDEO TEACH RESET REC-START");
    EXPECT_EQ(countCommand(kvor::CMD_DATA64), 0u) << wire();
    EXPECT_EQ(acquisition().runState, REC_COMPLETED) << joined(statusHistory());
    std::size_t rows = 0;
    std::string bad;
    EXPECT_TRUE(wellFormedRecorderRows(fileBytes(recorderFile().rec_fname), rows, bad)) << bad;
    EXPECT_EQ(rows, 5u);
    EXPECT_TRUE(contains(statusHistory(), "Data-Recorder running - stop it first!"));
}

// Closing the window during X-FLASH programming left it running for seconds; closing during a
// polled recording ended it as a time-out. Both now end at once, reported as stopped.
TEST_F(NestedOperations, CloseDuringProgramming_EndsItAtOnce_ReportedAsStopped) {
    loadCalibrationTable(CALIB_BTN_FILE_A, "first.dat", 61);
    ASSERT_FALSE(HasFatalFailure());
    delayXflashWrite(10);
    sim_->clearReceived();
    std::size_t framesAtClose = 0;
    whenInsideLoop([this] { return countCommand(kvor::CMD_XFLASH_WRITE) >= 10; },
                   [&] {
                       framesAtClose = received();
                       Inspect_Panel(panelHandles().pHandle)->close();
                   },
                   20, {});
    click(panelHandles().pCalib, CALIB_BTN_LOOKUP_A);
    ASSERT_FALSE(loop_.gaveUp()) << wire();
    // The write under way at the close may still have gone out; nothing after it.
    EXPECT_LE(received(), framesAtClose + 1) << wire();
    EXPECT_EQ(lastStatus(), "X-FLASH programming stopped - table incomplete!");
}

TEST_F(NestedOperations, CloseDuringPolledRecording_EndsAsStopped_RowsWhole) {
    planPolledRecording(50, 0.2);
    sim_->clearReceived();
    whenInsideLoop([this] { return countCommand(kvor::CMD_RECORD) >= 3; },
                   [] { Inspect_Panel(panelHandles().pHandle)->close(); }, 10, {});
    click(panelHandles().pRec, REC_BTN_START);
    ASSERT_FALSE(loop_.gaveUp()) << wire();
    EXPECT_EQ(acquisition().runState, REC_STOPPED);
    EXPECT_EQ(lastStatus(), "Data-Recorder stopped!");
    std::size_t rows = 0;
    std::string bad;
    EXPECT_TRUE(wellFormedRecorderRows(fileBytes(recorderFile().rec_fname), rows, bad)) << bad;
    EXPECT_GE(rows, 2u);
    EXPECT_LE(rows, 3u);
}

} // namespace
