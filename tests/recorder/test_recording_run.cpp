// SPDX-License-Identifier: GPL-3.0-or-later
// Recording runs against the virtual controller: polled and sensor-driven runs, the end
// states, STOP inside the wait, the overwrite question and files that cannot be written.
#include <algorithm>
#include <chrono>
#include <cstdint>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "device/model/acquisition_buffers.h"
#include "device/model/parameter_model.h"
#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/files.h"
#include "platform/services/timing.h"
#include "recorder_fixture.h"
#include "ui/recorder/recorder_setup.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

using kvorsim::Fault;
using std::chrono::duration;
using std::chrono::steady_clock;
using RecordingRun = RecorderRunTest;

const std::string FIXTURE = std::string(RECORDER_FIXTURES) + "/polled_three_rows.dat";

bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

long countOf(const std::vector<std::string>& texts, const std::string& text) {
    return std::count(texts.begin(), texts.end(), text);
}

int shown(int panel, int control) {
    int value = -1;
    GetCtrlVal(panel, control, &value);
    return value;
}

// The end state as the recorder panel and the main status line show it.
struct EndView {
    const char* box;
    const char* status;
    int background;
    int textColour;
    int bold;
};

const EndView COMPLETED{"DATA-RECORDER COMPLETED!", "Data-Recorder completed successfully!",
                        0xE0E0E0, 0x0000FF, 0};
const EndView TIMED_OUT{"DATA-REC. ERROR - TIMEOUT!", "Data-Recorder error - rs232 timeout!",
                        0xFF0000, 0xFFFFFF, 1};
const EndView STOPPED{"DATA-RECORDER STOPPED!", "Data-Recorder stopped!", 0xFF0000, 0xFFFFFF, 1};
const EndView FILE_ERROR{"DATA-REC. ERROR - FILE!", "Data-Recorder error - file not written!",
                         0xFF0000, 0xFFFFFF, 1};

void expectEndView(const EndView& end) {
    PanelHandles& panels = panelHandles();

    ASSERT_FALSE(RecorderRunTest::statusBoxHistory().empty());
    EXPECT_EQ(RecorderRunTest::statusBoxHistory().back(), end.box);
    EXPECT_EQ(RecorderRunTest::mainStatusHistory().back(), end.status);
    EXPECT_EQ(RecorderRunTest::attribute(panels.pRec, REC_STATUS, ATTR_TEXT_BGCOLOR),
              end.background);
    EXPECT_EQ(RecorderRunTest::attribute(panels.pRec, REC_STATUS, ATTR_TEXT_COLOR), end.textColour);
    EXPECT_EQ(RecorderRunTest::attribute(panels.pRec, REC_STATUS, ATTR_TEXT_BOLD), end.bold);
    for (int button : {MAIN_BTN_RUN, MAIN_BTN_VIDEO, MAIN_BTN_TEACH, MAIN_BTN_RESET})
        EXPECT_EQ(RecorderRunTest::attribute(panels.pHandle, button, ATTR_DIMMED), 0) << button;
    EXPECT_EQ(RecorderRunTest::attribute(panels.pRec, REC_BTN_START, ATTR_DIMMED), 0);
}

TEST_F(RecordingRun, Polled_ThreeSamplesAtOneSecond_RequestsAt1_2_3s_AndWritesTheFixtureFile) {
    SensorModel& model = sensorModel();

    setPlan(3, 1.0, 0);
    // As if read from the sensor's calibration headers; the Offset of the SLAVE is negative.
    onSession([] {
        SensorModel& read = sensorModel();
        read.calibration.master.range = 20480;
        read.calibration.slave.range = 10240;
        read.calibration.master.offset = 15000;
        read.calibration.slave.offset = static_cast<std::uint32_t>(-1000);
    });
    // The third answer comes half a second late, so that the panels are looked at while the
    // third request waits, also where the run goes on beside the window.
    kvorsim::FaultSettings lateThird;
    lateThird.kind = Fault::Late;
    lateThird.command = 18;
    lateThird.occurrence = 3;
    lateThird.lateMs = 500;
    sim_->setFault(lateThird);
    sim_->clearReceived();
    int countInside = -1, secondsInside = -1, runDimmedInside = -1;
    whenInsideRun([this] { return recorderRequests().size() >= 3; },
                  [&] {
                      countInside = shown(panelHandles().pRec, REC_NUM_SAMPLE_COUNT);
                      secondsInside = shown(panelHandles().pRec, REC_NUM_SECONDS);
                      runDimmedInside =
                          attribute(panelHandles().pHandle, MAIN_BTN_RUN, ATTR_DIMMED);
                  });
    const auto pressed = steady_clock::now();
    click(REC_BTN_START);
    ASSERT_FALSE(gaveUp());

    const auto requests = recorderRequests();
    ASSERT_EQ(requests.size(), 3u) << wire();
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const double after = duration<double>(requests[i].at - pressed).count();
        EXPECT_NEAR(after, 1.0 + static_cast<double>(i), 0.4) << "request " << i;
        EXPECT_EQ(requests[i].words[2], 0) << wire();
        for (int k = 0; k < 15; ++k)
            EXPECT_EQ(requests[i].words[3 + k], model.parameter[blockWord(0, k)]) << "word " << k;
    }
    // While the third request waits: two rows counted, about two seconds shown, RUN shut.
    EXPECT_EQ(countInside, 2);
    EXPECT_GE(secondsInside, 2);
    EXPECT_LE(secondsInside, 3);
    EXPECT_EQ(runDimmedInside, 1);

    EXPECT_EQ(fileBytes(recorderFile().rec_fname), fileBytes(FIXTURE)) << "fixture: " << FIXTURE;
    EXPECT_EQ(shown(panelHandles().pRec, REC_NUM_SAMPLE_COUNT), 3);
    EXPECT_TRUE(contains(mainStatusHistory(), "Data-Recorder active!   Sample: 3"));
    EXPECT_EQ(countOf(statusBoxHistory(), "DATA-RECORDER: RS-232-BUSY ..."), 3);
    EXPECT_EQ(countOf(statusBoxHistory(), "APPEND TO DATA-FILE..."), 3);
    EXPECT_EQ(acquisition().runState, 2);
    expectEndView(COMPLETED);
}

TEST_F(RecordingRun, NoSamples_WritesTheHeaderOnly_AndCompletes) {
    setPlan(0, 1.0, 0);
    sim_->clearReceived();
    click(REC_BTN_START);

    EXPECT_TRUE(recorderRequests().empty()) << wire();
    const std::string bytes = fileBytes(recorderFile().rec_fname);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 9) << bytes;
    EXPECT_TRUE(bytes.ends_with("MASTER\tSLAVE\tMVAL\tMVAL[um]\tMA[\xB5m]\tSL[\xB5m]\r\n"));
    EXPECT_EQ(acquisition().runState, 2);
    expectEndView(COMPLETED);
}

TEST_F(RecordingRun, Polled_SensorFallsSilent_EndsOnTimeOut_AndKeepsTheRowsSoFar) {
    setPlan(3, 0.5, 0);
    kvorsim::FaultSettings silentSecond;
    silentSecond.kind = Fault::Silence;
    silentSecond.command = 18;
    silentSecond.occurrence = 2;
    sim_->setFault(silentSecond);
    sim_->clearReceived();
    click(REC_BTN_START);

    EXPECT_EQ(recorderRequests().size(), 2u) << wire();
    const auto rows = recordRows(fileBytes(recorderFile().rec_fname));
    ASSERT_EQ(rows.size(), 1u);
    // The first sample of the controller's line, as in the fixture's first row.
    EXPECT_EQ(rows[0], recordRows(fileBytes(FIXTURE)).at(0));
    EXPECT_TRUE(contains(mainStatusHistory(), "Timeout RS232-Line!"));
    EXPECT_EQ(shown(panelHandles().pRec, REC_NUM_SAMPLE_COUNT), 1);
    EXPECT_EQ(acquisition().runState, 3);
    expectEndView(TIMED_OUT);
}

struct StopCase {
    const char* name;
    Fault answer; // of the first request
    std::size_t rows;
    const EndView* end;
    int stopFlag;
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class StopDuringTheWait : public RecorderRunTest, public ::testing::WithParamInterface<StopCase> {};

// STOP sends the dummy frame at once but lets the wait run on: a late answer still gives its
// row, a missing one still ends in the time-out. START, which STOP undims, stays without effect
// until the run has ended.
TEST_P(StopDuringTheWait, EndsAfterTheAnswerOrTheTimeOut_AndStartCannotBeginASecondRun) {
    const StopCase& c = GetParam();
    setPlan(3, 0.5, 0);
    kvorsim::FaultSettings fault;
    fault.kind = c.answer;
    fault.command = 18;
    fault.occurrence = 1;
    fault.lateMs = 700;
    sim_->setFault(fault);
    sim_->clearReceived();
    PopupSeam_AnswerConfirm(1);
    whenInsideRun([this] { return !recorderRequests().empty(); },
                  [] {
                      click(REC_BTN_STOP);
                      click(REC_BTN_START);
                  });
    click(REC_BTN_START);
    ASSERT_FALSE(gaveUp());

    EXPECT_EQ(recorderRequests().size(), 1u) << wire();
    const auto frames = sim_->receivedFrames();
    ASSERT_GE(frames.size(), 2u) << wire();
    EXPECT_TRUE(frames[1][2] == 0 && frames[1][3] == 0) << "the dummy frame follows the request\n"
                                                        << wire();
    const std::string bytes = fileBytes(recorderFile().rec_fname);
    EXPECT_EQ(recordRows(bytes).size(), c.rows) << bytes;
    EXPECT_EQ(bytes.find("Date:", 1), std::string::npos) << "one header only\n" << bytes;
    for (const PopupRecord& popup : PopupSeam_Records())
        EXPECT_NE(popup.kind, PopupRecord::Confirm) << popup.text;
    EXPECT_EQ(acquisition().runState, c.stopFlag);
    expectEndView(*c.end);
}

const StopCase STOP_CASES[] = {
    {"LateAnswer_RowIsWritten_Stopped", Fault::Late, 1, &STOPPED, 1},
    {"NoAnswer_TimeOutWins", Fault::Silence, 0, &TIMED_OUT, 3},
};

INSTANTIATE_TEST_SUITE_P(RecordingRun, StopDuringTheWait, ::testing::ValuesIn(STOP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct SensorDrivenCase {
    const char* name;
    bool sensorSends;
    std::size_t rows;
    const EndView* end;
    const char* samplesLine; // a completed mode-1 run states 32000, one ended early its rows
};

void PrintTo(const SensorDrivenCase& c, std::ostream* out) {
    *out << c.name;
}

class SensorDrivenRun : public RecorderRunTest,
                        public ::testing::WithParamInterface<SensorDrivenCase> {
  protected:
    kvorsim::Options simOptions() const override {
        kvorsim::Options options = RecorderRunTest::simOptions();
        options.recorderIntervalMs = 250;
        return options;
    }
};

// In RS-232 mode 1 the run sends no request: each row comes from a frame the sensor sent on its
// own, and a sensor that sends nothing gives no rows.
TEST_P(SensorDrivenRun, Mode1_RowsComeOnlyFromFramesTheSensorSends) {
    const SensorDrivenCase& c = GetParam();
    sim_->engine([&c](kvorsim::Engine& e) {
        kvorsim::Block common = e.ramBlock(0);
        common[9] = c.sensorSends ? 1 : 0;
        e.setRamBlock(0, common);
        return 0;
    });
    setPlan(3, 1.0, 1);
    sim_->clearReceived();
    if (!c.sensorSends)
        whenInsideRun([start = Timer()] { return Timer() - start > 1.5; },
                      [] { click(REC_BTN_STOP); });
    click(REC_BTN_START);
    ASSERT_FALSE(gaveUp());

    EXPECT_TRUE(recorderRequests().empty()) << wire();
    const std::string bytes = fileBytes(recorderFile().rec_fname);
    EXPECT_NE(bytes.find(c.samplesLine), std::string::npos) << bytes;
    const auto rows = recordRows(bytes);
    EXPECT_EQ(rows.size(), c.rows) << bytes;
    for (const std::string& row : rows)
        EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 5) << row;
    const auto box = statusBoxHistory();
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(box.front(), "WAITING FOR EXT.-TRIGGER ...");
    EXPECT_EQ(static_cast<std::size_t>(countOf(box, "APPEND TO DATA-FILE...")), c.rows);
    expectEndView(*c.end);
}

const SensorDrivenCase SENSOR_DRIVEN_CASES[] = {
    {"SensorSends_ThreeRows_Completed", true, 3, &COMPLETED, "Number of Samples:\t32000\r\n"},
    {"SensorSilent_NoRows_Stopped", false, 0, &STOPPED, "Number of Samples:\t0\r\n"},
};

INSTANTIATE_TEST_SUITE_P(RecordingRun, SensorDrivenRun, ::testing::ValuesIn(SENSOR_DRIVEN_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct EarlyEndCase {
    const char* name;
    int endFlag;
    // Ends the run from inside it once two rows are written; null when the controller does.
    void (*endFromInside)();
    kvorsim::FaultSettings fault;
};

void PrintTo(const EarlyEndCase& c, std::ostream* out) {
    *out << c.name;
}

kvorsim::FaultSettings silentThirdRequest() {
    kvorsim::FaultSettings s;
    s.kind = Fault::Silence;
    s.command = 18;
    s.occurrence = 3;
    return s;
}

// The line dies after the third answer, so that the run is seen going on with two rows first.
kvorsim::FaultSettings lineClosedAfterThreeAnswers() {
    kvorsim::FaultSettings s;
    s.kind = Fault::Drop;
    s.command = -1;
    s.dropAfter = 3;
    s.dropClosesLine = true;
    return s;
}

class EndedEarly : public RecorderRunTest, public ::testing::WithParamInterface<EarlyEndCase> {};

// A run that ends before its plan states the rows it wrote as its number of samples; every
// other byte of the file stays as the run wrote it, with CR LF line ends.
TEST_P(EndedEarly, HeaderStatesTheRowsWritten_AndKeepsEveryOtherByte) {
    const EarlyEndCase& c = GetParam();
    const std::string planned = "Number of Samples:\t100\r\n";
    // Half a second between samples: the file is read, and the run ended, while the run
    // waits for its next sample, whichever thread the run goes on.
    setPlan(100, 0.5, 0);
    sim_->setFault(c.fault);
    sim_->clearReceived();
    std::string writtenSoFar;
    whenInsideRun([] { return shown(panelHandles().pRec, REC_NUM_SAMPLE_COUNT) >= 2; },
                  [&writtenSoFar, &c] {
                      writtenSoFar = fileBytes(recorderFile().rec_fname);
                      if (c.endFromInside != nullptr)
                          c.endFromInside();
                  });
    click(REC_BTN_START);
    ASSERT_FALSE(gaveUp());
    ASSERT_NE(writtenSoFar.find(planned), std::string::npos) << writtenSoFar;

    EXPECT_EQ(acquisition().runState, c.endFlag);
    std::string bytes = fileBytes(recorderFile().rec_fname);
    const std::size_t rows = recordRows(bytes).size();
    EXPECT_GE(rows, 2u) << bytes;
    EXPECT_LT(rows, 100u) << bytes;
    const std::string stated = "Number of Samples:\t" + std::to_string(rows) + "\r\n";
    const std::size_t at = bytes.find(stated);
    ASSERT_NE(at, std::string::npos) << bytes;
    EXPECT_EQ(at, writtenSoFar.find(planned)) << "the fourth line";
    bytes.replace(at, stated.size(), planned);
    ASSERT_TRUE(bytes.starts_with(writtenSoFar)) << bytes;
    const std::string later = bytes.substr(writtenSoFar.size());
    EXPECT_EQ(static_cast<std::size_t>(std::count(later.begin(), later.end(), '\n')), rows - 2)
        << "only the rows written after those seen inside the run";
    EXPECT_TRUE(bytes.ends_with("\r\n"));
}

const EarlyEndCase EARLY_END_CASES[] = {
    {"RecorderStop",
     1,
     [] { QTest::mouseClick(Inspect_Control(panelHandles().pRec, REC_BTN_STOP), Qt::LeftButton); },
     {}},
    {"WindowClosed", 1, [] { Inspect_Panel(panelHandles().pHandle)->close(); }, {}},
    {"TimeOut", 3, nullptr, silentThirdRequest()},
    {"LineLost", 3, nullptr, lineClosedAfterThreeAnswers()},
};

INSTANTIATE_TEST_SUITE_P(RecordingRun, EndedEarly, ::testing::ValuesIn(EARLY_END_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordingRun, ExistingFile_AnswerNo_LeavesFileAndPanelsAsTheyWere) {
    PanelHandles& panels = panelHandles();

    const std::string old = "old rows\r\n";
    ASSERT_EQ(AppendToFile(recorderFile().rec_fname, old.data(), old.size()), 0);
    setPlan(0, 1.0, 0);
    const int flagBefore = acquisition().runState;
    sim_->clearReceived();
    PopupSeam_AnswerConfirm(0);
    click(REC_BTN_START);

    ASSERT_EQ(PopupSeam_Records().size(), 1u);
    EXPECT_EQ(PopupSeam_Records()[0].title, "ATTENTION !");
    EXPECT_EQ(PopupSeam_Records()[0].text, "File already exist - overwrite ?");
    EXPECT_EQ(fileBytes(recorderFile().rec_fname), old);
    EXPECT_TRUE(statusBoxHistory().empty());
    EXPECT_TRUE(mainStatusHistory().empty());
    EXPECT_TRUE(sim_->receivedFrames().empty()) << wire();
    EXPECT_EQ(acquisition().runState, flagBefore);
    EXPECT_EQ(attribute(panels.pRec, REC_BTN_START, ATTR_DIMMED), 0);
    EXPECT_EQ(attribute(panels.pHandle, MAIN_BTN_RUN, ATTR_DIMMED), 0);
    EXPECT_EQ(attribute(panels.pRec, REC_STATUS, ATTR_TEXT_BOLD), 0);
}

TEST_F(RecordingRun, ExistingFile_AnswerYes_StartsANewFileWithTheHeader) {
    const std::string old = "old rows\r\n";
    ASSERT_EQ(AppendToFile(recorderFile().rec_fname, old.data(), old.size()), 0);
    setPlan(0, 1.0, 0);
    PopupSeam_AnswerConfirm(1);
    click(REC_BTN_START);

    const std::string bytes = fileBytes(recorderFile().rec_fname);
    EXPECT_TRUE(bytes.starts_with(std::string("Date:\t") + FIXED_DATE + "\r\n")) << bytes;
    EXPECT_EQ(bytes.find("old rows"), std::string::npos) << bytes;
    expectEndView(COMPLETED);
}

std::string fileNameBox() {
    char box[PATH_SIZE + 1] = "";
    GetCtrlString(panelHandles().pRec, REC_FILE_NAME, box, sizeof box);
    return box;
}

// A file refused at the file button's overwrite question is not taken: the run that follows
// writes the file the box shows, asks nothing, and the refused file keeps its bytes.
TEST_F(RecordingRun, FileRefusedAtTheOverwriteQuestion_NextRunWritesTheFileTheBoxShows) {
    const std::string previous = recorderFile().rec_fname;
    const std::string refused = projectPath("refused.dat").toStdString();
    const std::string kept = "kept rows\r\n";
    ASSERT_EQ(AppendToFile(refused.c_str(), kept.data(), kept.size()), 0);
    PopupSeam_AnswerFile(refused.c_str());
    PopupSeam_AnswerConfirm(0);
    click(REC_BTN_FILE);
    ASSERT_EQ(PopupSeam_Records().size(), 2u) << "file dialog and overwrite question";
    PopupSeam_Clear();

    setPlan(1, 0.1, 0);
    click(REC_BTN_START);

    EXPECT_EQ(std::string(recorderFile().rec_fname), previous);
    EXPECT_EQ(fileNameBox(), previous);
    for (const PopupRecord& popup : PopupSeam_Records())
        ADD_FAILURE() << "START asked: " << popup.title << " " << popup.text;
    EXPECT_EQ(fileBytes(refused), kept);
    EXPECT_EQ(recordRows(fileBytes(previous)).size(), 1u);
    expectEndView(COMPLETED);
}

// The file cannot change while a run writes it: the file button is dimmed for the run, and
// its callback refuses inside a run even when it is reached. Neither another file nor the
// file being recorded, each answered "yes", is taken or deleted.
TEST_F(RecordingRun, FileButtonDuringARun_IsDimmedAndRefused_TheRunKeepsItsFile) {
    const std::string recorded = recorderFile().rec_fname;
    const std::string other = projectPath("other.dat").toStdString();
    // Half a second between samples: the presses below, STOP included, come between two
    // requests, as the run shows its first row, and not just as the next request is written.
    setPlan(1000, 0.5, 0);
    int dimmedInRun = -1;
    whenInsideRun([] { return shown(panelHandles().pRec, REC_NUM_SAMPLE_COUNT) >= 1; },
                  [&] {
                      dimmedInRun = attribute(panelHandles().pRec, REC_BTN_FILE, ATTR_DIMMED);
                      for (const std::string& path : {other, recorded}) {
                          PopupSeam_AnswerFile(path.c_str());
                          PopupSeam_AnswerConfirm(1);
                          click(REC_BTN_FILE);
                          onSession([] {
                              CC_CMDBTNrecfile(panelHandles().pRec, REC_BTN_FILE, EVENT_COMMIT,
                                               nullptr, 0, 0);
                          });
                      }
                      click(REC_BTN_STOP);
                  });
    click(REC_BTN_START);
    ASSERT_FALSE(gaveUp());

    EXPECT_EQ(dimmedInRun, 1);
    for (const PopupRecord& popup : PopupSeam_Records())
        ADD_FAILURE() << "asked during the run: " << popup.title << " " << popup.text;
    EXPECT_EQ(std::string(recorderFile().rec_fname), recorded);
    EXPECT_EQ(fileNameBox(), recorded);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(other)));
    const std::string bytes = fileBytes(recorded);
    EXPECT_TRUE(bytes.starts_with(std::string("Date:\t") + FIXED_DATE + "\r\n")) << bytes;
    EXPECT_GE(recordRows(bytes).size(), 1u) << bytes;
    expectEndView(STOPPED);

    // After the run the button chooses files again.
    EXPECT_EQ(attribute(panelHandles().pRec, REC_BTN_FILE, ATTR_DIMMED), 0);
    PopupSeam_Clear();
    PopupSeam_AnswerFile(other.c_str());
    click(REC_BTN_FILE);
    EXPECT_EQ(std::string(recorderFile().rec_fname), other);
}

// A header or a row that cannot be written is never counted nor reported as recorded: the run
// ends in the file error state.
TEST_F(RecordingRun, HeaderCannotBeWritten_NoRequest_EndsInTheFileErrorState) {
    const QByteArray missing = projectPath("missing/RECORD.DAT").toLatin1();
    onSession([&missing] {
        qstrncpy(recorderFile().rec_fname, missing.constData(), sizeof recorderFile().rec_fname);
    });
    setPlan(3, 0.5, 0);
    sim_->clearReceived();
    click(REC_BTN_START);

    EXPECT_TRUE(recorderRequests().empty()) << wire();
    EXPECT_EQ(shown(panelHandles().pRec, REC_NUM_SAMPLE_COUNT), 0);
    EXPECT_FALSE(contains(mainStatusHistory(), "Data-Recorder completed successfully!"));
    EXPECT_EQ(acquisition().runState, 4);
    expectEndView(FILE_ERROR);
}

TEST_F(RecordingRun, RowCannotBeWritten_IsNotCounted_AndEndsInTheFileErrorState) {
    setPlan(3, 0.5, 0);
    const QString file = QString::fromLatin1(recorderFile().rec_fname);
    // After the first row the file turns into a folder of the same name, so appending fails.
    whenInsideRun([] { return shown(panelHandles().pRec, REC_NUM_SAMPLE_COUNT) == 1; },
                  [file] {
                      QFile::remove(file);
                      QDir().mkdir(file);
                  });
    click(REC_BTN_START);
    ASSERT_FALSE(gaveUp());

    EXPECT_EQ(recorderRequests().size(), 2u) << wire();
    EXPECT_EQ(shown(panelHandles().pRec, REC_NUM_SAMPLE_COUNT), 1);
    EXPECT_TRUE(contains(mainStatusHistory(), "Data-Recorder active!   Sample: 1"));
    EXPECT_FALSE(contains(mainStatusHistory(), "Data-Recorder active!   Sample: 2"));
    EXPECT_EQ(acquisition().runState, 4);
    expectEndView(FILE_ERROR);
}

} // namespace
