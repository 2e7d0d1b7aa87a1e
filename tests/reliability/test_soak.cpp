// SPDX-License-Identifier: GPL-3.0-or-later
// Long runs against the virtual controller without pacing: 100,000 RUN frames and a recording
// of 32,000 samples. Every frame is answered and every row is written whole, and the program's
// memory and open files do not grow with the length of the run.
#include <memory>

#include <QDir>
#include <QDoubleSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "device/model/acquisition_buffers.h"
#include "device/model/parameter_model.h"
#include "fault_fixture.h"
#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "protocol/commands.h"
#include "ui/recorder/recorder_setup.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

#include <unistd.h>

namespace {

constexpr double MAX_GROWTH_MIB = 8.0;

// AddressSanitizer keeps freed memory in quarantine (up to 256 MiB) before it is used again, so
// resident memory grows with every allocation there; under it, LeakSanitizer checks for lost
// memory instead and the growth is only printed.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool RESIDENT_MEMORY_TELLS = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool RESIDENT_MEMORY_TELLS = false;
#else
constexpr bool RESIDENT_MEMORY_TELLS = true;
#endif
#else
constexpr bool RESIDENT_MEMORY_TELLS = true;
#endif

void expectLittleGrowth(double grownMiB) {
    if (RESIDENT_MEMORY_TELLS) {
        EXPECT_LT(grownMiB, MAX_GROWTH_MIB);
    }
}

double residentMiB() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return -1;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
                     : -1;
}

int openDescriptors() {
    return static_cast<int>(QDir("/proc/self/fd")
                                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)
                                .size());
}

class Soak : public FaultTest {
  protected:
    // Counts the controller's received frames of `command` on a timer and empties its record,
    // so that only the program's own memory grows with the run; presses `stop` once `count`
    // were seen.
    long countFramesDuring(int command, long count, int panel, int stop,
                           const std::function<void()>& start) {
        long seen = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            for (const auto& frame : sim_->receivedFrames())
                if ((frame[2] << 8 | frame[3]) == command)
                    ++seen;
            sim_->clearReceived();
            if (seen >= count && stop >= 0)
                click(panel, stop);
        });
        tick.start(20);
        start();
        tick.stop();
        for (const auto& frame : sim_->receivedFrames())
            if ((frame[2] << 8 | frame[3]) == command)
                ++seen;
        return seen;
    }

    long runFrames(long count) {
        return countFramesDuring(kvor::CMD_MEASURE, count, panelHandles().pHandle, MAIN_BTN_STOP,
                                 [] { click(panelHandles().pHandle, MAIN_BTN_RUN); });
    }
};

TEST_F(Soak, Run_100000Frames_AllAnswered_NoMemoryOrDescriptorGrowth) {
    // Warm-up: caches, the first drawings, the strip chart's history filled.
    ASSERT_GE(runFrames(2000), 2000);
    const double residentBefore = residentMiB();
    const int descriptorsBefore = openDescriptors();
    clearStatusHistory();

    const long requests = runFrames(100000);

    EXPECT_GE(requests, 100000);
    // Each request after the first follows an answer; a lost one would have ended the run.
    const auto history = statusHistory();
    for (const auto& text : history)
        ASSERT_EQ(text.find("Timeout"), std::string::npos) << text;
    EXPECT_EQ(lastStatus(), "Data-Transfer Stopped!");
    EXPECT_EQ(acquisition().runState, 1);
    const auto trace = Inspect_StripTrace(panelHandles().pHandle, MAIN_STRIPCHART, 7);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), sensorModel().Aval);

    const double grown = residentMiB() - residentBefore;
    RecordProperty("rss_growth_kib", static_cast<int>(grown * 1024));
    std::printf("RUN soak: %ld frames, resident memory %+.3f MiB, descriptors %d -> %d\n", requests,
                grown, descriptorsBefore, openDescriptors());
    expectLittleGrowth(grown);
    EXPECT_LE(openDescriptors(), descriptorsBefore);
}

TEST_F(Soak, Recording_32000Samples_EveryRowWhole_NoMemoryOrDescriptorGrowth) {
    PanelHandles& panels = panelHandles();

    // The panel's smallest increment is 0.1 s; the test lets the run go as fast as the line
    // answers so that the full-length file is written in a minute.
    auto* increment = qobject_cast<QDoubleSpinBox*>(Inspect_Control(panels.pRec, REC_NUM_INCTIME));
    ASSERT_NE(increment, nullptr);
    increment->setMinimum(0.0);
    SetCtrlVal(panels.pRec, REC_NUM_INCTIME, 0.0);
    SetCtrlVal(panels.pRec, REC_RS232_MODE, 0);
    PopupSeam_AnswerConfirm(1);
    // Returns the samples the run counted; the controller's record is emptied as it goes.
    auto record = [this](int samples) {
        SetCtrlVal(panelHandles().pRec, REC_NUM_SAMPLES, samples);
        PopupSeam_AnswerConfirm(1); // overwrite the last run's file
        countFramesDuring(kvor::CMD_RECORD, 1L << 30, panelHandles().pRec, -1,
                          [] { click(panelHandles().pRec, REC_BTN_START); });
        int counted = -1;
        GetCtrlVal(panelHandles().pRec, REC_NUM_SAMPLE_COUNT, &counted);
        return counted;
    };
    ASSERT_EQ(record(500), 500);
    const double residentBefore = residentMiB();
    const int descriptorsBefore = openDescriptors();
    clearStatusHistory();

    const int counted = record(32000);

    const std::string bytes = fileBytes(recorderFile().rec_fname);
    std::size_t rows = 0;
    std::string bad;
    EXPECT_TRUE(wellFormedRecorderRows(bytes, rows, bad)) << bad;
    EXPECT_EQ(rows, 32000u);
    EXPECT_EQ(counted, 32000);
    EXPECT_EQ(lastStatus(), "Data-Recorder completed successfully!");

    const double grown = residentMiB() - residentBefore;
    std::printf("Recording soak: %zu rows, resident memory %+.3f MiB, descriptors %d -> %d\n", rows,
                grown, descriptorsBefore, openDescriptors());
    expectLittleGrowth(grown);
    EXPECT_LE(openDescriptors(), descriptorsBefore);
}

} // namespace
