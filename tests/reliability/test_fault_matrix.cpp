// SPDX-License-Identifier: GPL-3.0-or-later
// Each kind of exchange with the controller against each way the line can misbehave. Whatever
// happens, the operation ends with a status text that says how it went, its loop is over, its
// buttons are usable again, a failed read leaves the model as it was, files hold only whole
// rows, and the next command works on the wire.
#include <algorithm>
#include <cstring>

#include <QFile>
#include <gtest/gtest.h>

#include "device/link/answer_match.h"
#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "device/parameters/parameter_transfer.h"
#include "device/status_line.h"
#include "fault_fixture.h"
#include "parameter_blocks.h"
#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "platform/services/com_port_map.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "ui/parameters/parameter_file.h"
#include "ui/recorder/recorder_setup.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/calib_service_state.h"
#include "ui/shell/panel_ids.h"

namespace {

using kvorsim::Fault;

enum class LineFault {
    Silence,
    LateUnder,
    LateOver,
    WrongCode,
    Garbage,
    Short,
    Double,
    Drop,
    Unplug
};
constexpr const char* kFaultNames[] = {"Silence",         "LateUnder",   "LateOver",
                                       "WrongCode",       "Garbage",     "ShortFrame",
                                       "TwoFramesAtOnce", "LineDropped", "DeviceUnplugged"};
constexpr int FAULT_COUNT = 9;

class FaultMatrix;

// What becomes of the teach words of the model (parameter words 21 and 36).
enum class TeachWords {
    Kept,            // the operation does not write them
    FromSensor,      // every measurement frame carries the sensor's; the first ones come whatever
                     // the fault
    FromSensorWhenOk // read back after a teach that succeeded, else kept
};

// One kind of exchange: which answer the fault hits, how the operation is started, and the
// texts it ends with.
struct Exchange {
    const char* name;
    int command;    // the command whose answer misbehaves
    int occurrence; // the answer of that command that misbehaves (counting from 1)
    int dropAfter;  // answers of any command before a dropped line goes dead
    void (*prepare)(FaultMatrix&);
    void (*run)(FaultMatrix&);
    const char* okText;
    const char* failText;
    // What each fault leads to, in the order of LineFault: 'o' the okText is the last status,
    // 'f' the failText, 'u' the text of a removed device, 'g' a firmware text with junk in front
    // (the controller is then taken for an unknown model and its buttons stay dimmed), 'm' the
    // text of an answer that does not start with the sync word, 'l' the text of a data block of
    // the wrong length.
    const char* outcomes;
    TeachWords teachWords;
};

class FaultMatrix : public FaultTest,
                    public ::testing::WithParamInterface<std::tuple<int, LineFault>> {
  public:
    void stopLoopAfterFrames(std::size_t frames) {
        whenInsideLoop([this, frames] { return sim_->receivedFrames().size() >= frames; },
                       [] { click(panelHandles().pHandle, MAIN_BTN_STOP); }, 12,
                       [] { click(panelHandles().pHandle, MAIN_BTN_STOP); });
    }
    std::string projectFile(const char* name) const { return projectPath(name).toStdString(); }
    kvorsim::PtySimulator& controller() { return *sim_; }
    // The teach value the sensor holds for MASTER (channel A) or SLAVE.
    std::uint16_t sensorTeachWord(bool master) {
        return sim_->engine([master](kvorsim::Engine& e) {
            return e.ramBlock(master ? kvorsim::BLOCK_MASTER
                                     : kvorsim::BLOCK_SLAVE)[kvorsim::PX_TEACH_VALUE];
        });
    }
};

constexpr std::uint16_t GET_MARK = 0x0A00;

void nothingToPrepare(FaultMatrix&) {}

void markSensorBlock0(FaultMatrix& t) {
    t.controller().engine([](kvorsim::Engine& e) {
        kvorsim::Block words = e.ramBlock(0);
        for (std::size_t k = 0; k < words.size(); ++k)
            words[k] = static_cast<std::uint16_t>(GET_MARK + k);
        e.setRamBlock(0, words);
        return 0;
    });
}

// Teach values in the sensor that the model does not hold yet: the measurement frames bring them.
constexpr std::uint16_t TEACH_MARK_A = 1111;
constexpr std::uint16_t TEACH_MARK_B = 2222;

void markSensorTeachValues(FaultMatrix& t) {
    t.controller().engine([](kvorsim::Engine& e) {
        for (const auto& [block, mark] : {std::pair{kvorsim::BLOCK_MASTER, TEACH_MARK_A},
                                          std::pair{kvorsim::BLOCK_SLAVE, TEACH_MARK_B}}) {
            kvorsim::Block words = e.ramBlock(block);
            words[kvorsim::PX_TEACH_VALUE] = mark;
            e.setRamBlock(block, words);
        }
        return 0;
    });
}

void loadCalibrationFileA(FaultMatrix& t) {
    t.loadCalibrationTable(CALIB_BTN_FILE_A, "lin.dat", 61);
}

void planThreeSamples(FaultMatrix&) {
    PanelHandles& panels = panelHandles();

    SetCtrlVal(panels.pRec, REC_NUM_SAMPLES, 3);
    SetCtrlVal(panels.pRec, REC_NUM_INCTIME, 0.3);
    SetCtrlVal(panels.pRec, REC_RS232_MODE, 0);
}

const Exchange EXCHANGES[] = {
    {"Identification", kvor::CMD_FIRMWARE, 1, 1, nothingToPrepare,
     [](FaultMatrix& t) { t.onSession([] { InitRS232DataExchange(sensorLink().port); }); },
     "K-VOR-QX-55-DU  V3.11  virtual controller", "Error reading firmware-info!", "fofogfofu",
     TeachWords::Kept},
    {"Get", kvor::CMD_READ_RAM, 1, 0, markSensorBlock0,
     [](FaultMatrix& t) { t.onSession([] { PushGET(TARGET_RAM, 0); }); },
     "Parameter-frame received! - Line Ok!", "Timeout-RS-232...", "foffmfofu", TeachWords::Kept},
    {"Send", kvor::CMD_WRITE_RAM, 1, 0, nothingToPrepare,
     [](FaultMatrix& t) { t.onSession([] { PushSEND(TARGET_RAM, 0); }); },
     "Transmission successful - Line Ok!", "Timeout-RS-232...", "foffofofu", TeachWords::Kept},
    {"Teach", kvor::CMD_TEACH, 1, 0, nothingToPrepare,
     [](FaultMatrix&) { FaultTest::click(panelHandles().pHandle, MAIN_BTN_TEACH); },
     "Parameter-frame received! - Line Ok!", "Timeout RS232-Line!", "foffofofu",
     TeachWords::FromSensorWhenOk},
    {"Reset", kvor::CMD_RESET_MAXMIN, 1, 0, nothingToPrepare,
     [](FaultMatrix&) { FaultTest::click(panelHandles().pHandle, MAIN_BTN_RESET); },
     "Reset Max/Min OK!", "Timeout-RS-232...", "foffofofu", TeachWords::Kept},
    {"Run", kvor::CMD_MEASURE, 3, 3, markSensorTeachValues,
     [](FaultMatrix& t) {
         t.stopLoopAfterFrames(10);
         FaultTest::click(panelHandles().pHandle, MAIN_BTN_RUN);
     },
     "Data-Transfer Stopped!", "Timeout RS232 Line!", "foofffofu", TeachWords::FromSensor},
    {"Video", kvor::CMD_DATA64, 3, 7, markSensorTeachValues,
     [](FaultMatrix& t) {
         t.stopLoopAfterFrames(16);
         FaultTest::click(panelHandles().pHandle, MAIN_BTN_VIDEO);
     },
     "Data-Transfer Stopped!", "Timeout RS232 Line!", "ooooooofu", TeachWords::FromSensor},
    {"Data", kvor::CMD_DATA64, 2, 2, markSensorTeachValues,
     [](FaultMatrix&) { FaultTest::click(panelHandles().pHandle, MAIN_BTN_DATA); },
     "Data[64] block received!", "Timeout-RS-232 while reading 64 data-words!", "fofolflfu",
     TeachWords::FromSensor},
    {"Recording", kvor::CMD_RECORD, 2, 1, planThreeSamples,
     [](FaultMatrix&) { FaultTest::click(panelHandles().pRec, REC_BTN_START); },
     "Data-Recorder completed successfully!", "Data-Recorder error - rs232 timeout!", "foffofofu",
     TeachWords::Kept},
    {"XFlashProgramming", kvor::CMD_XFLASH_WRITE, 5, 10, loadCalibrationFileA,
     [](FaultMatrix&) { FaultTest::click(panelHandles().pCalib, CALIB_BTN_LOOKUP_A); },
     "Writing X-FLASH-PAGE:  5 ... OK!", "X-FLASH table not completely programmed!", "foffofofu",
     TeachWords::Kept},
    {"CalibrationHeader", kvor::CMD_READ_CALIB, 1, 0, nothingToPrepare,
     [](FaultMatrix& t) { t.onSession([] { PushGETCALIB(1); }); },
     "Calibration-frame0 received! - Line Ok!", "Timeout-RS-232...", "foffmfofu", TeachWords::Kept},
    {"BaudRateChange", kvor::CMD_BAUDRATE, 1, 0,
     [](FaultMatrix&) {
         DisplayPanel(panelHandles().pConn);
         SetCtrlVal(panelHandles().pConn, CONN_RING_BAUDRATE,
                    static_cast<int>(sensorLink().baudIndex));
     },
     [](FaultMatrix&) { FaultTest::click(panelHandles().pConn, CONN_BTN_CHANGE_BAUD); },
     "Baudrate-change OK!", "Timeout: changing RS-232-baudrate...", "foffofofu", TeachWords::Kept},
};
constexpr int EXCHANGE_COUNT = static_cast<int>(std::size(EXCHANGES));

kvorsim::FaultSettings faultSettings(const Exchange& x, LineFault f) {
    kvorsim::FaultSettings s;
    s.command = x.command;
    s.occurrence = x.occurrence;
    s.dropAfter = x.dropAfter;
    switch (f) {
    case LineFault::Silence:
        s.kind = Fault::Silence;
        break;
    case LineFault::LateUnder:
        s.kind = Fault::Late;
        s.lateMs = 1300;
        break;
    case LineFault::LateOver:
        s.kind = Fault::Late;
        s.lateMs = 1800;
        break;
    case LineFault::WrongCode:
        s.kind = Fault::WrongCode;
        s.wrongCode = 20;
        break;
    case LineFault::Garbage:
        s.kind = Fault::Garbage;
        s.garbageBytes = 5;
        break;
    case LineFault::Short:
        s.kind = Fault::Short;
        s.shortBytes = 20;
        break;
    case LineFault::Double:
        s.kind = Fault::Double;
        break;
    case LineFault::Drop:
        s.command = -1; // dropAfter counts the answers of every command
        s.kind = Fault::Drop;
        s.dropClosesLine = false;
        break;
    case LineFault::Unplug:
        s.command = -1;
        s.kind = Fault::Drop;
        s.dropClosesLine = true;
        break;
    }
    return s;
}

std::string removedDeviceText() {
    char device[MAX_PATHNAME_LEN] = "";
    ComPortDevice(sensorLink().port, device, sizeof device);
    return std::string("Serial port closed: device removed (") + device + ")";
}

struct ModelSnapshot {
    unsigned short words[48];
    CalibrationRecord calib;
};

ModelSnapshot takeModel() {
    ModelSnapshot m;
    std::memcpy(m.words, sensorModel().parameter, sizeof m.words);
    m.calib = sensorModel().calibration;
    return m;
}

TEST_P(FaultMatrix, EndsWithItsStatus_LoopsEnded_ButtonsBack_ModelKept_NextCommandWorks) {
    const Exchange& x = EXCHANGES[std::get<0>(GetParam())];
    const LineFault fault = std::get<1>(GetParam());
    const char outcome = x.outcomes[static_cast<int>(fault)];
    x.prepare(*this);
    if (HasFatalFailure())
        return;
    const ModelSnapshot before = takeModel();
    sim_->setFault(faultSettings(x, fault));
    sim_->clearReceived();
    clearStatusHistory();
    const std::string removedText = removedDeviceText();
    const unsigned long strayBefore = fromSession([&] { return StrayFramesDropped(); });

    // When the line went away, to tell a loop that ended at once from one that ran into its
    // time-outs.
    double lineGoneAt = 0;
    whenInsideLoop([this] { return !sim_->lineOpen(); }, [&] { lineGoneAt = Timer(); }, 60, {});
    x.run(*this);
    const double endedAt = Timer();
    loop_.clear();
    const std::string wireSeen = wire();
    if (fault == LineFault::Unplug) {
        ASSERT_FALSE(sim_->lineOpen()) << "the line was never unplugged\n" << wireSeen;
        // Unseen by the watcher when the operation ended within the same event pass.
        if (lineGoneAt > 0) {
            EXPECT_LT(endedAt - lineGoneAt, 1.0) << "ran into time-outs on a closed port";
        }
    }
    // A late answer lands before the user's next command, which flushes it.
    if (fault == LineFault::LateOver)
        processFor(0.6);

    // The status the operation ends with.
    const std::string expected = outcome == 'o' || outcome == 'g' ? x.okText
                                 : outcome == 'f'                 ? x.failText
                                 : outcome == 'm' ? "read error - not sync byte 0xAA!"
                                 : outcome == 'l' ? "Data[64] block not received - wrong length!"
                                                  : removedText;
    const auto history = statusHistory();
    ASSERT_FALSE(history.empty()) << "no status text shown\n" << wireSeen;
    const std::string shown = outcome == 'g' && history.back().size() > expected.size()
                                  ? history.back().substr(history.back().size() - expected.size())
                                  : history.back();
    EXPECT_EQ(shown, expected) << "status history:\n"
                               <<
        [&] {
            std::string all;
            for (const auto& h : history)
                all += "  " + h + "\n";
            return all;
        }() << "wire:\n" << wireSeen;

    // Loops ended and buttons usable.
    EXPECT_NE(acquisition().runState, 0);
    EXPECT_EQ(dimmedButtons(), outcome == 'g' ? "RUN VIDEO GET SEND TEACH RESET" : "");

    // An answer with the wrong code is dropped whole by the receive path, not taken and then
    // ignored (the firmware text and the data blocks are no frames).
    if (fault == LineFault::WrongCode && x.command != kvor::CMD_FIRMWARE &&
        x.command != kvor::CMD_DATA64) {
        EXPECT_EQ(fromSession([&] { return StrayFramesDropped(); }) - strayBefore, 1u) << wireSeen;
    }

    // The model: a failed read keeps it; a good GET takes the sensor's block; the teach words
    // are the sensor's once a measurement frame or a teach's read-back brought them.
    const ModelSnapshot after = takeModel();
    const bool tookTeachWords = x.teachWords == TeachWords::FromSensor ||
                                (x.teachWords == TeachWords::FromSensorWhenOk && outcome == 'o');
    for (int w = 3; w < 48; ++w) {
        const bool tookBlock0 = std::string(x.name) == "Get" && outcome == 'o' &&
                                w >= blockWord(0, 0) && w <= blockWord(0, 14);
        const bool teachWord = w == PW_TEACH_VALUE_A || w == PW_TEACH_VALUE_B;
        const unsigned short want =
            tookBlock0 ? static_cast<unsigned short>(GET_MARK + (w - blockWord(0, 0)))
            : teachWord && tookTeachWords ? sensorTeachWord(w == PW_TEACH_VALUE_A)
                                          : before.words[w];
        EXPECT_EQ(after.words[w], want) << "parameter word " << w;
    }
    if (std::string(x.name) != "CalibrationHeader" || outcome != 'o') {
        EXPECT_EQ(std::memcmp(&after.calib, &before.calib, sizeof after.calib), 0)
            << "calibration header changed";
    }

    // Recorder rows are whole, however the run ended.
    if (std::string(x.name) == "Recording") {
        std::size_t rows = 0;
        std::string bad;
        EXPECT_TRUE(wellFormedRecorderRows(fileBytes(recorderFile().rec_fname), rows, bad)) << bad;
        EXPECT_LE(rows, 3u);
    }

    // The next command works: the receive callback is installed and the port open, or, after
    // an unplug, it fails at once and works again once a device is plugged in.
    sim_->setFault(kvorsim::FaultSettings{});
    if (fault == LineFault::Unplug) {
        const double begin = Timer();
        EXPECT_EQ(fromSession([&] { return CheckComLine(sensorLink().port); }), -1);
        EXPECT_LT(Timer() - begin, 0.5) << "waited for an answer on a closed port";
        EXPECT_EQ(std::string(statusLine().szStatus), removedText);
        ASSERT_TRUE(replug());
    }
    sensor().clearReceived();
    EXPECT_EQ(fromSession([&] { return CheckComLine(sensorLink().port); }), 1)
        << statusLine().szStatus;
    const auto next = wireFrames(sensor());
    ASSERT_EQ(next.size(), 1u) << wireText(next);
    EXPECT_EQ(next[0].command(), kvor::CMD_ECHO) << wireText(next);
}

INSTANTIATE_TEST_SUITE_P(
    Exchanges, FaultMatrix,
    ::testing::Combine(::testing::Range(0, EXCHANGE_COUNT),
                       ::testing::Values(LineFault::Silence, LineFault::LateUnder,
                                         LineFault::LateOver, LineFault::WrongCode,
                                         LineFault::Garbage, LineFault::Short, LineFault::Double,
                                         LineFault::Drop, LineFault::Unplug)),
    [](const auto& info) {
        return std::string(EXCHANGES[std::get<0>(info.param)].name) + "_" +
               kFaultNames[static_cast<int>(std::get<1>(info.param))];
    });

} // namespace
