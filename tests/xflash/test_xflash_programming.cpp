// SPDX-License-Identifier: GPL-3.0-or-later
// Programming a channel's look-up table into X-FLASH against the virtual controller: the frames
// on the wire byte for byte, what the controller's X-FLASH holds afterwards, the progress bar,
// the address rules and what a lost answer does to the run.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <QTimer>
#include <gtest/gtest.h>

#include "calibration_fixture.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "device/xflash/xflash_programming.h"
#include "paced_line.h"
#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "protocol/commands.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"
#include "ui/xflash/calibration_file.h"

namespace {

using XFlashProgramming = CalibrationTest;

// What a word of X-FLASH reads as when nothing has been programmed into it.
constexpr unsigned short ERASED = 0xFFFF;
// The closing status text of a run in which a clear or a chunk got no answer, even if the last
// page went well.
constexpr const char* INCOMPLETE_TEXT = "X-FLASH table not completely programmed!";

using Bytes = std::vector<std::uint8_t>;

// Appends a word high byte first, the order on the wire: 0x1208 becomes 0x12, 0x08.
void putWord(Bytes& bytes, unsigned short value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// The frame expected for clearing a page: start word, command 180 (0x00B4), the address and 15
// filler words, 18 words or 36 bytes in all.
std::string clearFrame(unsigned short address) {
    Bytes b;
    putWord(b, 0x0055);
    putWord(b, 0x00B4);
    putWord(b, address);
    for (int i = 0; i < 15; ++i)
        putWord(b, 0x00AA);
    return CalibrationTest::Frame{b}.hex();
}

// The frame expected for one chunk, command 182 (0x00B6). `count` is the number named in the frame
// and `sent` the number of words really in it. They differ when more than 8 are asked for: a count
// of 20 still carries 8 words.
std::string writeFrame(unsigned short address, unsigned short count, const unsigned short* words,
                       int sent) {
    Bytes b;
    putWord(b, 0x0055);
    putWord(b, 0x00B6);
    putWord(b, address);
    putWord(b, count);
    for (int i = 0; i < sent; ++i)
        putWord(b, words[i]);
    // Fills up with zeros: a full chunk takes 4 + 8 words, 24 bytes, and the rest of the frame
    // must be 0.
    b.resize(kvor::FRAME_SIZE, 0);
    return CalibrationTest::Frame{b}.hex();
}

// As texts, whole frame lists can be compared in one step, and a failure prints them readably.
std::vector<std::string> hexOf(const std::vector<CalibrationTest::Frame>& frames) {
    std::vector<std::string> out;
    for (const auto& f : frames)
        out.push_back(f.hex());
    return out;
}

// Picks the write frames out of the traffic in the order they were sent, leaving out the clears.
std::vector<unsigned short> writeAddresses(const std::vector<CalibrationTest::Frame>& frames) {
    std::vector<unsigned short> out;
    for (const auto& f : frames)
        if (f.command() == kvor::CMD_XFLASH_WRITE)
            out.push_back(f.argument());
    return out;
}

// Looks for a whole status text, not for a part of one.
bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// One channel's controls, pages and table. Each channel owns four pages of 0x100 words, which the
// loops count up from `firstPage`.
struct Channel {
    const char* name;
    int fileButton, lookupButton, barGraph;
    // `otherFirstPage` is where the other channel's four pages start, which must stay erased.
    unsigned short firstPage, otherFirstPage;
    // The channel's table in the session's model.
    unsigned short (SensorModel::*table)[LIN_ARRAY_WORDS];
    const char* lastPageText;
};

// Pages 0x1200 to 0x1500. The page number in the texts is the second hex digit of the address, so
// the last page is 5.
const Channel kMaster = {
    "MASTER", CALIB_BTN_FILE_A, CALIB_BTN_LOOKUP_A,      MAIN_GRAPH_BAR_A,
    0x1200,   0x1600,           &SensorModel::linArrayA, "Writing X-FLASH-PAGE:  5 ... OK!"};
// Pages 0x1600 to 0x1900, directly after MASTER's, so the last page is 9.
const Channel kSlave = {
    "SLAVE", CALIB_BTN_FILE_B, CALIB_BTN_LOOKUP_B,      MAIN_GRAPH_BAR_B,
    0x1600,  0x1200,           &SensorModel::linArrayB, "Writing X-FLASH-PAGE:  9 ... OK!"};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Channel& c, std::ostream* os) {
    *os << c.name;
}

// Reads the simulated controller's memory directly, so looking at the result adds no frames to the
// traffic being checked.
std::vector<unsigned short> xflashWords(kvorsim::PtySimulator& sim, unsigned short first,
                                        int words) {
    return sim.engine([first, words](kvorsim::Engine& e) {
        std::vector<unsigned short> out;
        for (int i = 0; i < words; ++i)
            out.push_back(e.xflashWord(static_cast<unsigned short>(first + i)));
        return out;
    });
}

class ProgramByChannel : public CalibrationTest, public ::testing::WithParamInterface<Channel> {};

// Programs a table read from a file, then compares the complete traffic, the X-FLASH contents, the
// status texts and the progress bar with what the table implies.
TEST_P(ProgramByChannel, LookupButton_ClearsAndWritesTheFilesTableIntoItsFourPages) {
    PanelHandles& panels = panelHandles();

    const Channel& c = GetParam();
    const CalibFile file = sampleFile(3);
    readFile(c.fileButton, writeFile("lin.dat", calibText(file)));
    ASSERT_FALSE(dimmed(c.lookupButton));
    // Reading the file leaves its own status texts, so both records are emptied to hold this run
    // alone.
    sim_->clearReceived();
    Inspect_ClearTextHistory(panels.pHandle, MAIN_STATUS);

    click(c.lookupButton);

    const unsigned short* sent = sensorModel().*c.table;
    std::vector<std::string> expected;
    // All four pages are cleared before the first word is written.
    for (int k = 0; k < 4; ++k)
        expected.push_back(clearFrame(static_cast<unsigned short>(c.firstPage + k * 0x100)));
    // 1024 words in chunks of 8 make 128 write frames, 132 frames with the clears. For MASTER the
    // last one goes to 0x1200 + 0x3F8 = 0x15F8.
    for (int e = 0; e < LIN_TABLE_WORDS; e += 8)
        expected.push_back(
            writeFrame(static_cast<unsigned short>(c.firstPage + e), 8, sent + e, 8));
    EXPECT_EQ(hexOf(frames()), expected);

    const std::vector<unsigned short> table(sent, sent + LIN_TABLE_WORDS);
    EXPECT_EQ(xflashWords(*sim_, c.firstPage, LIN_TABLE_WORDS), table);
    // A wrong page address would show here, as a changed word in the other channel's pages or in
    // page 1 below.
    EXPECT_EQ(xflashWords(*sim_, c.otherFirstPage, LIN_TABLE_WORDS),
              std::vector<unsigned short>(LIN_TABLE_WORDS, ERASED));
    EXPECT_EQ(xflashWords(*sim_, 0x1100, 256), std::vector<unsigned short>(256, ERASED));

    const auto history = statusHistory();
    EXPECT_TRUE(contains(history, c.firstPage == 0x1200 ? "Clearing X-FLASH-PAGE:  2 ... OK!"
                                                        : "Clearing X-FLASH-PAGE:  6 ... OK!"));
    EXPECT_EQ(lastStatus(), c.lastPageText);

    // The bar shows the last page's chunks, each up to the words written so far.
    const auto plots = Inspect_GraphPlots(panels.pHandle, c.barGraph);
    // A page of 256 words takes 32 chunks. The run wrote 128, so the bar must have been emptied at
    // the start of each page.
    ASSERT_EQ(plots.size(), 32u);
    for (std::size_t i = 0; i < plots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(plots[i].isRectangle);
        EXPECT_EQ(plots[i].x1, 1.0);
        EXPECT_EQ(plots[i].y1, 0.0);
        // Three pages, 768 words, come before the last one. Its first chunk ends at word 776 and
        // its last at 776 + 8 * 31 = 1024.
        EXPECT_EQ(plots[i].x2, 776.0 + 8 * static_cast<double>(i));
        EXPECT_EQ(plots[i].y2, 1.0);
        EXPECT_EQ(plots[i].colour, VAL_GREEN);
        EXPECT_EQ(plots[i].fillColour, VAL_GREEN);
    }
    double indicator = 0;
    GetCtrlVal(panels.pHandle, MAIN_NUM_MVALUE, &indicator);
    EXPECT_EQ(indicator, 1024.0);
    AxisScaling mode = VAL_AUTOSCALE;
    double minimum = 0, maximum = 0;
    GetAxisScalingMode(panels.pHandle, c.barGraph, VAL_XAXIS, &mode, &minimum, &maximum);
    EXPECT_EQ(mode, VAL_MANUAL);
    EXPECT_EQ(minimum, 1.0);
    // The axis follows the model's ccdsubpixel and not the table's length.
    EXPECT_EQ(maximum, static_cast<double>(sensorModel().ccdsubpixel));
}

INSTANTIATE_TEST_SUITE_P(Channels, ProgramByChannel, ::testing::Values(kMaster, kSlave),
                         [](const auto& info) { return std::string(info.param.name); });

// Calls the device functions directly, without the panel or a file, to follow the progress within
// a single page.
TEST_F(XFlashProgramming, FirstPage_ProgressIsTheEchoedChunkAddressPlusEightLessThePage) {
    PanelHandles& panels = panelHandles();

    onSession([] {
        for (int i = 0; i < 256; ++i)
            sensorModel().linArrayA[i] = static_cast<unsigned short>(i);
    });
    // Taken before the write, since the SLAVE graph may already hold plots.
    const std::size_t slavePlots = Inspect_GraphPlots(panels.pHandle, MAIN_GRAPH_BAR_B).size();
    // The page is cleared before it is written, the same order the button uses. A result of 1
    // means success.
    ASSERT_EQ(fromSession([] { return ClearXFLASH(0x1200); }), 1);
    ASSERT_EQ(fromSession([] { return WritePageToXFLASH(0x1200, sensorModel().linArrayA); }), 1);
    const auto plots = Inspect_GraphPlots(panels.pHandle, MAIN_GRAPH_BAR_A);
    ASSERT_EQ(plots.size(), 32u);
    // The answer to the second chunk names 0x1208: 16 words are written.
    EXPECT_EQ(plots[1].x2, 16.0);
    for (std::size_t i = 0; i < plots.size(); ++i)
        EXPECT_EQ(plots[i].x2, 8.0 * static_cast<double>(i + 1)) << i;
    // A MASTER page leaves the SLAVE bar graph as it was.
    EXPECT_EQ(Inspect_GraphPlots(panels.pHandle, MAIN_GRAPH_BAR_B).size(), slavePlots);
}

// Goes through both ends of the accepted range. A refused address must return 0 without sending
// anything; an accepted one must send exactly one frame.
TEST_F(XFlashProgramming, AddressRules_RefuseOutsideTheRangeWithoutAFrame) {
    const unsigned short words[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const char* RANGE = "error:FLASH-address out of range";
    struct Case {
        const char* what;
        bool clear; // else write
        unsigned short address, count;
        int result;
        std::string frame;  // empty: nothing is sent
        const char* status; // null: the status line is not touched
    };
    // 0x1100 and 0x1F00 are the lowest and highest addresses accepted for a clear, and 0x10FF and
    // 0x1F01 lie just outside. An address inside a page, such as 0x1250, is still sent and returns
    // 1, but with a different status text. Writes are silent on success, and their start address
    // may not be above 0x1F00 either.
    const Case cases[] = {
        {"clear page 0", true, 0x1000, 0, 0, "", RANGE},
        {"clear below page 1", true, 0x10FF, 0, 0, "", RANGE},
        {"clear page 1", true, 0x1100, 0, 1, clearFrame(0x1100),
         "Clearing X-FLASH-PAGE:  1 ... OK!"},
        {"clear page 15", true, 0x1F00, 0, 1, clearFrame(0x1F00),
         "Clearing X-FLASH-PAGE: 15 ... OK!"},
        {"clear above page 15", true, 0x1F01, 0, 0, "", RANGE},
        {"clear inside a page", true, 0x1250, 0, 1, clearFrame(0x1250),
         "page address not valid! OK!"},
        {"write page 0", false, 0x1000, 8, 0, "", RANGE},
        {"write page 15", false, 0x1F00, 8, 1, writeFrame(0x1F00, 8, words, 8), nullptr},
        {"write after page 15's start", false, 0x1F08, 8, 0, "", RANGE},
        {"write three words", false, 0x1300, 3, 1, writeFrame(0x1300, 3, words, 3), nullptr},
        {"write more than a chunk", false, 0x1308, 20, 1, writeFrame(0x1308, 20, words, 8),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no frames and no texts, so the lists can be compared whole.
        sim_->clearReceived();
        Inspect_ClearTextHistory(panelHandles().pHandle, MAIN_STATUS);
        const int result = fromSession([&c, &words] {
            return c.clear ? ClearXFLASH(c.address) : WriteXFLASH(c.address, c.count, words);
        });
        EXPECT_EQ(result, c.result);
        processFor(0.05); // a frame sent by mistake would arrive meanwhile
        EXPECT_EQ(hexOf(frames()),
                  c.frame.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.frame});
        if (c.status) {
            EXPECT_EQ(statusHistory(), std::vector<std::string>{c.status});
        } else {
            EXPECT_TRUE(statusHistory().empty()) << statusHistory().back();
        }
        // A command that went out leaves its number in the parameter words: 180 for a clear, 182
        // for a write.
        if (c.result == 1) {
            EXPECT_EQ(sensorModel().parameter[PW_COMMAND], c.clear ? 180 : 182);
        }
    }
}

// A chunk without an answer ends its own page but not the run. The pages after it are still
// written, and the closing text reports the table as incomplete.
TEST_F(XFlashProgramming, ChunkTimeout_SkipsTheRestOfThatPage_WritesTheNext_EndsIncomplete) {
    readFile(CALIB_BTN_FILE_A, writeFile("lin.dat", calibText(sampleFile(4))));
    kvorsim::FaultSettings fault;
    fault.kind = kvorsim::Fault::Silence;
    fault.command = kvor::CMD_XFLASH_WRITE;
    fault.occurrence = 5; // the chunk at 0x1220
    sim_->setFault(fault);
    sim_->clearReceived();
    Inspect_ClearTextHistory(panelHandles().pHandle, MAIN_STATUS);

    click(CALIB_BTN_LOOKUP_A);

    // The fifth chunk goes to 0x1200 + 4 * 8 = 0x1220 and is the last one tried in page 2. The
    // loop adds the 96 chunks of pages 3 to 5, up to 0x15F8.
    std::vector<unsigned short> expected = {0x1200, 0x1208, 0x1210, 0x1218, 0x1220};
    for (unsigned short a = 0x1300; a < 0x1600; a += 8)
        expected.push_back(a);
    EXPECT_EQ(writeAddresses(frames()), expected) << wire();
    EXPECT_TRUE(contains(statusHistory(), "Writing X-FLASH-PAGE:  2 ... Error!"));
    // Page 5 went well, so its own text would stand here if the run forgot the earlier error.
    EXPECT_EQ(lastStatus(), INCOMPLETE_TEXT);
    const auto rest = xflashWords(*sim_, 0x1228, 0x1300 - 0x1228);
    // The table's last word has reached the last address of page 5, so the pages after the error
    // were really stored.
    EXPECT_EQ(sim_->engine([](kvorsim::Engine& e) { return e.xflashWord(0x15FF); }),
              sensorModel().linArrayA[1023]);
}

// A clear without an answer does not stop the run, but it still counts against the result.
TEST_F(XFlashProgramming, ClearTimeout_WritesGoOn_EndsIncomplete) {
    readFile(CALIB_BTN_FILE_B, writeFile("lin.dat", calibText(sampleFile(6))));
    kvorsim::FaultSettings fault;
    fault.kind = kvorsim::Fault::Silence;
    fault.command = kvor::CMD_XFLASH_CLEAR;
    fault.occurrence = 3; // page 8
    sim_->setFault(fault);
    sim_->clearReceived();
    Inspect_ClearTextHistory(panelHandles().pHandle, MAIN_STATUS);

    click(CALIB_BTN_LOOKUP_B);

    EXPECT_TRUE(contains(statusHistory(), "Timeout-RS-232...")) << wire();
    // The full number of chunks, 1024 / 8, so no page is left out, not even the one whose clear
    // failed.
    EXPECT_EQ(writeAddresses(frames()).size(), 128u) << wire();
    // The last page reports success on its own, and the closing text still replaces it.
    EXPECT_TRUE(contains(statusHistory(), "Writing X-FLASH-PAGE:  9 ... OK!"));
    EXPECT_EQ(lastStatus(), INCOMPLETE_TEXT);
}

// The controller paces its answers, so the programming takes its line time and a press made
// once a number of frames went out lands while it runs.
using XFlashProgrammingOnAPacedLine = OnAPacedLine<CalibrationTest>;

// Changes the model's table while it is being programmed. The X-FLASH must end up with the table
// as it was at the press.
TEST_F(XFlashProgrammingOnAPacedLine, FileReadDuringTheRun_DoesNotChangeWhatIsProgrammed) {
    SensorModel& model = sensorModel();

    readFile(CALIB_BTN_FILE_A, writeFile("lin.dat", calibText(sampleFile(7))));
    // A copy, since the model's own table is zeroed before the run ends.
    const std::vector<unsigned short> table(model.linArrayA, model.linArrayA + LIN_TABLE_WORDS);
    sim_->clearReceived();
    // In the middle of the second page the user cancels a file dialog, which zeroes the table.
    bool pressed = false;
    QTimer timer;
    // Runs from the event loop that turns while the click on the look-up button has not yet
    // returned.
    QObject::connect(&timer, &QTimer::timeout, [this, &pressed] {
        // 4 clears, the 32 chunks of the first page and 16 of the second: 52 frames.
        if (!pressed && sim_->receivedFrames().size() >= 4 + 32 + 16) {
            // Set before the click, so that a timer tick during the click does not press the
            // button a second time.
            pressed = true;
            PopupSeam_AnswerFile(nullptr);
            click(CALIB_BTN_FILE_A);
        }
    });
    // With an interval of 0 the check is made on each turn of the event loop, so the press comes
    // soon after the frame count is reached.
    timer.start(0);

    // Returns when the whole run is over. The press on the file button happens inside this call.
    click(CALIB_BTN_LOOKUP_A);
    timer.stop();

    // If the timer never found its moment, the checks below would say nothing about a change
    // during the run.
    ASSERT_TRUE(pressed);
    // Proves that the cancelled dialog did zero the table, so the X-FLASH contents checked next
    // cannot have come from the model at the end.
    EXPECT_EQ(std::vector<unsigned short>(model.linArrayA, model.linArrayA + LIN_TABLE_WORDS),
              std::vector<unsigned short>(LIN_TABLE_WORDS, 0));
    EXPECT_EQ(xflashWords(*sim_, 0x1200, LIN_TABLE_WORDS), table);
    // The cancelled read reports its failure in the middle of the run, and the pages after it go
    // on to replace that text.
    EXPECT_EQ(lastStatus(), "Writing X-FLASH-PAGE:  5 ... OK!");
}

} // namespace
