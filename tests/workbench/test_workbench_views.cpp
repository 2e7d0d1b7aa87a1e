// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench through the real widgets against the virtual controller: the CSV of the view
// in front equals the curves drawn, pictures of it, the keys and the right click, the named
// traces and the statistics of the RUN frames taken.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QTest>
#include <gtest/gtest.h>

#include "device/model/acquisition_buffers.h"
#include "device/model/identification.h"
#include "mode_fixture.h"
#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "ui/acquisition/measurement_curves.h"
#include "ui/parameters/parameter_panels.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"
#include "ui/shell/window_events.h"
#include "ui/workbench/workbench.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// Read in binary so that the CR LF pairs readCsv splits at arrive unchanged. A file that cannot be
// opened gives an empty text and so a table without rows, which the size checks of the tests
// catch.
std::string readFile(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// CSV lines (CR LF) split at commas; the names used here hold no comma.
Table readCsv(const std::string& text) {
    Table rows;
    std::size_t at = 0;
    // The loop ends once `at` reaches the end of the text, so a closing CR LF adds no empty row:
    // "a\r\nb\r\n" gives two rows.
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        // For a last line without CR LF, end is npos and the length is far too large; substr then
        // stops at the end of the text.
        const std::string line = text.substr(at, end - at);
        std::vector<std::string> fields;
        std::size_t from = 0;
        for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos;
             from = comma + 1)
            fields.push_back(line.substr(from, comma - from));
        // What follows the last comma is a field even when it is empty, so "2,1," gives three
        // fields and every row keeps its column count.
        fields.push_back(line.substr(from));
        rows.push_back(fields);
        if (end == std::string::npos)
            break;
        at = end + 2;
    }
    return rows;
}

// An empty or non-numeric cell reads as 0, so a comparison with a true 0 cannot tell the two
// apart.
double number(const std::string& field) {
    return std::strtod(field.c_str(), nullptr);
}

// The control must be one that is shown by a chart view; the strip chart and the two VIDEO graphs
// are what the tests pass.
QChart* chartOf(int control) {
    return qobject_cast<QChartView*>(Inspect_Control(panelHandles().pHandle, control))->chart();
}

// The curves a chart draws now: its visible line series with points.
std::vector<QLineSeries*> drawnSeries(int control) {
    // The series stay the chart's property, and the pointers hold only as long as it keeps them.
    // Their order is the chart's own, which the export test takes as the order of the CSV columns.
    // Series without a name are left out, as they could not head a column.
    std::vector<QLineSeries*> drawn;
    for (QAbstractSeries* s : chartOf(control)->series()) {
        auto* line = qobject_cast<QLineSeries*>(s);
        if (line && line->isVisible() && !line->points().isEmpty() && !line->name().isEmpty())
            drawn.push_back(line);
    }
    return drawn;
}

std::string latin1(const QString& text) {
    return text.toLatin1().toStdString();
}

Workbench& workbench() {
    return WindowWorkbench();
}

// Drives the main window the way a user does: a test arranges when the mode is to stop, presses
// its button, and looks at files, widgets and status texts after the press has returned. File
// dialogs are answered through the popup seam, so an answer has to be in place before the button
// that asks for it is pressed.
class WorkbenchViews : public ModeTest {
  protected:
    // The main window active again after one in the statistics window: a window activated
    // late would take the focus from a button held down, which then never commits.
    static void activateMainWindow() {
        // Events still pending from the other window are taken first, so that they cannot undo the
        // activation; the second wait lets the activation itself take effect.
        processFor(0.2);
        QApplication::setActiveWindow(Inspect_Panel(panelHandles().pHandle)->window());
        processFor(0.2);
    }
    Table exportCsv(const char* fileName) {
        // The answer goes in before the click, because the dialog is asked for while the click is
        // being handled.
        PopupSeam_AnswerFile(projectPath(fileName).toUtf8().constData());
        click(MAIN_BTN_EXPORT_CSV);
        return readCsv(readFile(projectPath(fileName)));
    }
    // RUN until the controller has had about `frames` requests; then the charts catch up
    // with what RUN drew, as a screen refresh would.
    void runFrames(std::size_t frames) {
        // Frames of earlier runs are dropped, so that what is read from the simulator afterwards
        // belongs to this RUN.
        sim_->clearReceived();
        // Arranged before the press: the RUN loop works inside the click, and the lines after it
        // are reached only when RUN has ended.
        stopAfterFrames(frames);
        click(MAIN_BTN_RUN);
        // A fatal assertion in a helper leaves only the helper. The test that called it goes on,
        // with the failure recorded.
        ASSERT_FALSE(gaveUp()) << wire();
        processFor(0.2);
    }
};

TEST_F(WorkbenchViews, ExportCsv_AfterRun_HeaderAndValuesEqualTheStripChartAsDrawn) {
    runFrames(25);
    const Table csv = exportCsv("run.csv");
    const std::vector<QLineSeries*> drawn = drawnSeries(MAIN_STRIPCHART);
    // Fatal, because the loops below index both series and the header by column.
    ASSERT_EQ(drawn.size(), 2u) << "the two positions are shown by default";
    ASSERT_FALSE(csv.empty());
    std::vector<std::string> header = {"Time [s]"};
    for (QLineSeries* s : drawn)
        header.push_back(latin1(s->name()));
    EXPECT_EQ(csv[0], header);
    EXPECT_EQ(header[1], "MASTER [pixel]");
    EXPECT_EQ(header[2], "SLAVE [pixel]");

    const QList<QPointF> master = drawn[0]->points();
    ASSERT_EQ(csv.size(), static_cast<std::size_t>(master.size()) + 1);
    // The trace history can be longer than what was exported, so the two are lined up from their
    // ends. With 25 data rows, csv.size() is 26: row 1 meets the 25th value from the end and row
    // 25 the very last one.
    const std::vector<double> history =
        Inspect_StripTrace(panelHandles().pHandle, MAIN_STRIPCHART, 7);
    for (std::size_t r = 1; r < csv.size(); ++r) {
        SCOPED_TRACE(::testing::Message() << "row " << r);
        for (std::size_t c = 0; c < drawn.size(); ++c) {
            // Row 0 of the table is the header, so row r belongs to point r - 1, and curve c
            // stands in column c + 1 behind the time.
            const QPointF p = drawn[c]->points()[static_cast<qsizetype>(r - 1)];
            EXPECT_EQ(number(csv[r][0]), p.x());
            EXPECT_EQ(number(csv[r][c + 1]), p.y());
        }
        // The newest rows are the newest frames of the MASTER trace.
        EXPECT_EQ(number(csv[r][1]), history[history.size() - (csv.size() - r)]);
        if (r > 1) {
            EXPECT_GT(number(csv[r][0]), number(csv[r - 1][0])) << "time runs forward";
        }
    }
    // The frames of this RUN are all in the chart, one row each.
    EXPECT_EQ(csv.size() - 1, workbench().statistics().overWindow()[STAT_MASTER].count());

    // One press on the export button leaves two files: the curves under the chosen name, and the
    // statistics beside them with "-statistics" put before the extension.
    const Table stats = readCsv(readFile(projectPath("run-statistics.csv")));
    ASSERT_EQ(stats.size(), 7u) << "a header, then three channels in two sets";
    EXPECT_EQ(stats[1][0], "Strip chart window");
    EXPECT_EQ(stats[1][1], "MASTER");
    EXPECT_EQ(stats[1][2], std::to_string(csv.size() - 1));
    EXPECT_EQ(lastStatus(), "CSV exported: run.csv");
}

TEST_F(WorkbenchViews, ExportCsv_InVideo_ColumnsAreBothProfilesAndThresholds) {
    Acquisition& buffers = acquisition();

    // VIDEO is stopped after a few frames before anything is exported. The samples are compared
    // with the live acquisition buffers, which a further frame would overwrite.
    stopAfterFrames(10);
    click(MAIN_BTN_VIDEO);
    ASSERT_FALSE(gaveUp()) << wire();
    const Table csv = exportCsv("video.csv");
    ASSERT_EQ(csv.size(), static_cast<std::size_t>(MAXPOINT) + 1);
    const std::vector<std::string> header = {"Position [pixel]", "MASTER video [ADC]",
                                             "MASTER threshold [ADC]", "SLAVE video [ADC]",
                                             "SLAVE threshold [ADC]"};
    EXPECT_EQ(csv[0], header);
    for (int i = 0; i < MAXPOINT; ++i) {
        SCOPED_TRACE(::testing::Message() << "sample " << i);
        const std::vector<std::string>& row = csv[static_cast<std::size_t>(i) + 1];
        // Checked before the cells are indexed, since a short row would otherwise be read past its
        // end.
        ASSERT_EQ(row.size(), header.size());
        EXPECT_EQ(number(row[0]), buffers.xArray128[i]);
        EXPECT_EQ(number(row[1]), buffers.adcbufA[i]);
        EXPECT_EQ(number(row[2]), displayCurves().thdArrayA[i]);
        EXPECT_EQ(number(row[3]), buffers.adcbufB[i]);
        EXPECT_EQ(number(row[4]), displayCurves().thdArrayB[i]);
    }
}

TEST_F(WorkbenchViews, ExportCsv_AfterData_ColumnsAreTheNormalisedBufferAndItsLimits) {
    DisplayCurves& curves = displayCurves();

    // No stop is arranged and no frames are counted here: one press has to bring up the view. The
    // buffer may hold any values, because the export is compared with the same arrays and not with
    // fixed numbers.
    click(MAIN_BTN_DATA);
    const Table csv = exportCsv("data.csv");
    ASSERT_EQ(csv.size(), static_cast<std::size_t>(SCANS) + 1);
    const std::vector<std::string> header = {"Scan", "Upper limit [pixel]", "Reference [pixel]",
                                             "Lower limit [pixel]", "Normalised value [pixel]"};
    EXPECT_EQ(csv[0], header);
    for (int i = 0; i < SCANS; ++i) {
        const std::vector<std::string>& row = csv[static_cast<std::size_t>(i) + 1];
        ASSERT_EQ(row.size(), header.size()) << "scan " << i;
        EXPECT_EQ(number(row[0]), i);
        EXPECT_EQ(number(row[1]), curves.upTHD[i]) << "scan " << i;
        EXPECT_EQ(number(row[2]), curves.refTHD[i]) << "scan " << i;
        EXPECT_EQ(number(row[3]), curves.loTHD[i]) << "scan " << i;
        EXPECT_EQ(number(row[4]), acquisition().mvalBUFAB[i]) << "scan " << i;
    }
}

TEST_F(WorkbenchViews, SaveImage_PngAndSvg_ShowTheViewInFront) {
    PanelHandles& panels = panelHandles();

    runFrames(8);
    PopupSeam_AnswerFile(projectPath("run.png").toUtf8().constData());
    click(MAIN_BTN_SAVE_IMAGE);
    QWidget* chart = Inspect_Control(panels.pHandle, MAIN_STRIPCHART);
    const QImage png(projectPath("run.png"));
    ASSERT_FALSE(png.isNull()) << lastStatus();
    // The widget's size is in device-independent pixels and the picture's in real ones: a chart of
    // 400 by 300 on a screen with ratio 2 has to give 800 by 600.
    EXPECT_EQ(png.size(), chart->size() * chart->devicePixelRatioF());
    bool blue = false; // the SLAVE trace and its legend mark
    // The mask drops the alpha byte, so an opaque 0xFF0000FF counts as 0x0000FF. Only pure blue
    // matches, not the mixed shades of a smoothed edge, and the search ends at the first hit.
    for (int y = 0; y < png.height() && !blue; ++y)
        for (int x = 0; x < png.width() && !blue; ++x)
            blue = (png.pixel(x, y) & 0xFFFFFF) == 0x0000FF;
    EXPECT_TRUE(blue) << "the picture shows the SLAVE trace";
    EXPECT_EQ(lastStatus(), "Image saved: run.png");

    stopAfterFrames(10);
    click(MAIN_BTN_VIDEO);
    // The same button writes a vector file here; nothing but the extension of the chosen name
    // differs from the PNG case.
    PopupSeam_AnswerFile(projectPath("video.svg").toUtf8().constData());
    click(MAIN_BTN_SAVE_IMAGE);
    const std::string svg = readFile(projectPath("video.svg"));
    ASSERT_NE(svg.find("<svg"), std::string::npos) << lastStatus();
    // Both graphs go into one picture, so the width is that of one graph and the height the sum of
    // both: two graphs of 600 by 200 give "0 0 600 400".
    const int width = Inspect_Control(panels.pHandle, MAIN_GRAPH_VIDEO_A)->width();
    const int height = Inspect_Control(panels.pHandle, MAIN_GRAPH_VIDEO_A)->height() +
                       Inspect_Control(panels.pHandle, MAIN_GRAPH_VIDEO_B)->height();
    // The text searched for has no closing quote, so it matches the start of the viewBox and would
    // also accept further digits after the height.
    EXPECT_NE(svg.find("viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height)),
              std::string::npos)
        << "both VIDEO graphs, one below the other\n"
        << svg.substr(0, 600);
    EXPECT_NE(svg.find("MASTER video [ADC]"), std::string::npos) << "legends kept as text";
}

// The folder part of the answer is missing on disk, so the file cannot be created. The status text
// names the file without its folder, as it does after a success.
TEST_F(WorkbenchViews, SaveImage_ToAFolderThatDoesNotExist_SaysSoInTheStatusLine) {
    PopupSeam_AnswerFile(projectPath("missing/run.png").toUtf8().constData());
    click(MAIN_BTN_SAVE_IMAGE);
    EXPECT_EQ(lastStatus(), "Image NOT saved: run.png");
}

TEST_F(WorkbenchViews, ControlsAreNamedWithTheEllipsis_KeysPressThem_RightClickLeavesThem) {
    PanelHandles& panels = panelHandles();

    EXPECT_EQ(Inspect_Control(panels.pHandle, MAIN_BTN_SAVE_IMAGE)->accessibleName(),
              QString::fromUtf8("Save image\u2026"));
    EXPECT_EQ(Inspect_Control(panels.pHandle, MAIN_BTN_EXPORT_CSV)->accessibleName(),
              QString::fromUtf8("Export CSV\u2026"));

    QWidget* window = Inspect_Panel(panels.pHandle)->window();
    window->activateWindow();
    // activateWindow only asks the window system, which may answer late or not at all; setting the
    // active window in Qt directly makes the shortcuts work at once.
    QApplication::setActiveWindow(window);
    struct Key {
        Qt::Key key;
        const char* title;
    };
    for (const Key k : {Key{Qt::Key_S, "Save image"}, Key{Qt::Key_E, "Export CSV"}}) {
        // Cleared in each round, so that the single record expected below can only come from this
        // key.
        PopupSeam_Clear();
        QTest::keyClick(window, k.key, Qt::ControlModifier);
        ASSERT_EQ(PopupSeam_Records().size(), 1u) << k.title;
        EXPECT_EQ(PopupSeam_Records()[0].title, k.title);
        EXPECT_EQ(PopupSeam_Records()[0].kind, PopupRecord::FileSelect);
    }

    PopupSeam_Clear();
    for (int button : {MAIN_BTN_SAVE_IMAGE, MAIN_BTN_EXPORT_CSV, MAIN_BTN_STATISTICS})
        QTest::mouseClick(Inspect_Control(panels.pHandle, button), Qt::RightButton);
    EXPECT_TRUE(PopupSeam_Records().empty()) << "a right click opens no dialog";
    // Starts at -1, which is neither shown nor hidden, so a call that fails to fill it in cannot
    // pass for a hidden panel.
    int shown = -1;
    GetPanelAttribute(workbench().statisticsPanel(), ATTR_PANEL_VISIBLE, &shown);
    EXPECT_EQ(shown, 0);
}

TEST_F(WorkbenchViews, SaveWhileRunIsRunning_IsRefusedWithAStatusText) {
    // The presses come once the window shows RUN going, as a user's would.
    whenInsideLoop(
        [this] {
            // Both are needed: the frames show that the controller is being asked, and runState
            // that the program has RUN marked as going.
            return sim_->receivedFrames().size() >= 5 && acquisition().runState == RUN_GOING;
        },
        [] {
            // STOP comes last. Pressed earlier it could end RUN, and the two save buttons would
            // then no longer be refused.
            click(MAIN_BTN_EXPORT_CSV);
            click(MAIN_BTN_SAVE_IMAGE);
            click(MAIN_BTN_STOP);
        },
        10, [] { click(MAIN_BTN_STOP); });
    click(MAIN_BTN_RUN);
    ASSERT_FALSE(gaveUp());
    // The refusal comes before a file name is asked for, so no dialog may have been recorded. The
    // count below expects one status text for each of the two presses.
    EXPECT_TRUE(PopupSeam_Records().empty());
    const std::vector<std::string> texts = statusHistory();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Press STOP before saving the view!"), 2);
}

TEST_F(WorkbenchViews, Legends_NameTheShownTracesAndTheVideoCurves_StripChartRunsInSeconds) {
    // The switch selects the other group of traces: the six names expected below take the place of
    // MASTER and SLAVE, which are shown by default.
    SetCtrlVal(panelHandles().pHandle, MAIN_BINSW_TRACE, 1);
    runFrames(6);
    QChart* strip = chartOf(MAIN_STRIPCHART);
    ASSERT_TRUE(strip->legend()->isVisible());
    std::vector<std::string> listed;
    // The legend can keep a marker for a trace that is hidden, so only the visible markers count
    // as listed.
    for (QLegendMarker* m : strip->legend()->markers())
        if (m->isVisible())
            listed.push_back(latin1(m->label()));
    const std::vector<std::string> expected = {"Target [pixel]",      "Value [pixel]",
                                               "Analog 1 [pixel]",    "Analog 2 [pixel]",
                                               "Upper limit [pixel]", "Lower limit [pixel]"};
    EXPECT_EQ(listed, expected);
    int timeAxis = 0;
    GetCtrlAttribute(panelHandles().pHandle, MAIN_STRIPCHART, ATTR_XAXIS_TIME, &timeAxis);
    EXPECT_EQ(timeAxis, 1);

    stopAfterFrames(10);
    click(MAIN_BTN_VIDEO);
    listed.clear();
    for (QLegendMarker* m : chartOf(MAIN_GRAPH_VIDEO_B)->legend()->markers())
        if (m->isVisible())
            listed.push_back(latin1(m->label()));
    EXPECT_EQ(listed, (std::vector<std::string>{"SLAVE video [ADC]", "SLAVE threshold [ADC]"}));
}

// The mean and spread of the last n values of a strip-chart trace.
struct Expected {
    double min, max, mean, deviation;
};
// Works out the figures independently of the statistics under test. n must be at least 2, because
// the spread divides by n - 1, and no larger than the trace's history, because the values are
// taken from its end.
Expected fromTrace(int trace, std::size_t n) {
    const std::vector<double> h =
        Inspect_StripTrace(panelHandles().pHandle, MAIN_STRIPCHART, trace);
    const std::vector<double> v(h.end() - static_cast<std::ptrdiff_t>(n), h.end());
    Expected e{*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()), 0, 0};
    for (double x : v)
        e.mean += x / static_cast<double>(n);
    // Until the root is taken, deviation holds the sum of squares. For 1 and 3 the mean is 2, the
    // sum 2, and the result the square root of 2 / 1.
    for (double x : v)
        e.deviation += (x - e.mean) * (x - e.mean);
    e.deviation = std::sqrt(e.deviation / static_cast<double>(n - 1));
    return e;
}

TEST_F(WorkbenchViews, Statistics_OfTheFramesTaken_EqualThoseOfTheStripChartValues) {
    click(MAIN_BTN_STATISTICS);
    int shown = 0;
    GetPanelAttribute(workbench().statisticsPanel(), ATTR_PANEL_VISIBLE, &shown);
    EXPECT_EQ(shown, 1);
    // Beside the main window, as a user would put it, so that clicks reach the main window.
    SetPanelPos(workbench().statisticsPanel(), 0, 1500);
    activateMainWindow();

    runFrames(30);
    const ChannelSet window = workbench().statistics().overWindow();
    const std::size_t n = window[STAT_MASTER].count();
    // The stop comes only about after the frames asked for, so 20 of 30 are enough. The limit
    // below makes sure the window has dropped nothing, which is why the count since the reset can
    // equal n as well.
    ASSERT_GE(n, 20u) << lastStatus() << "\n" << wire();
    ASSERT_LE(n, static_cast<std::size_t>(STRIP_FRAMES));
    // Traces 7, 8 and 2 hold MASTER, SLAVE and the value of every frame in pixel mode.
    const int traces[STAT_CHANNELS] = {7, 8, 2};
    for (int c = 0; c < STAT_CHANNELS; ++c) {
        SCOPED_TRACE(StatisticsChannelName(c));
        const Expected e = fromTrace(traces[c], n);
        EXPECT_EQ(window[c].count(), n);
        EXPECT_EQ(window[c].min(), e.min);
        EXPECT_EQ(window[c].max(), e.max);
        // Extremes are picked from the values and must match exactly. Mean and spread are sums
        // whose rounding depends on how they are added up, so they get a small tolerance.
        EXPECT_NEAR(window[c].mean(), e.mean, 1e-9);
        EXPECT_NEAR(window[c].standardDeviation(), e.deviation, 1e-9);
        EXPECT_EQ(window[c].peakToPeak(), e.max - e.min);
        EXPECT_EQ(workbench().statistics().sinceReset()[c].count(), n);
    }
    const std::vector<std::string> table =
        Inspect_TextHistory(workbench().statisticsPanel(), STATS_TABLE);
    // Fatal, because back() on an empty history is undefined. The last entry is the table as it
    // was drawn most recently.
    ASSERT_FALSE(table.empty());
    EXPECT_NE(table.back().find("Strip chart window"), std::string::npos) << table.back();

    // The reset button sits on the statistics panel, so it is pressed through that panel's own
    // handle. The press can leave that window active, hence the return to the main window before
    // the next RUN.
    QTest::mouseClick(Inspect_Control(workbench().statisticsPanel(), STATS_BTN_RESET),
                      Qt::LeftButton);
    EXPECT_EQ(workbench().statistics().sinceReset()[STAT_VALUE].count(), 0u);
    EXPECT_EQ(workbench().statistics().overWindow()[STAT_VALUE].count(), n);
    activateMainWindow();
    runFrames(5);
    const std::size_t since = workbench().statistics().sinceReset()[STAT_VALUE].count();
    EXPECT_GE(since, 1u);
    // The reset leaves the window's frames in place: with n = 30 and 5 new ones it holds 35, or
    // STRIP_FRAMES if that is less.
    EXPECT_EQ(workbench().statistics().overWindow()[STAT_VALUE].count(),
              std::min<std::size_t>(n + since, STRIP_FRAMES));
}

// The statistics describe the strip chart of the window they sit beside: a program started
// again in the same process, with a new and empty strip chart, starts them with no frame.
TEST_F(WorkbenchViews, Statistics_AfterTheProgramStartsAgain_HoldNoFrame) {
    runFrames(8);
    // There must be frames before the restart, or the zeros expected after it would prove nothing.
    ASSERT_GT(workbench().statistics().sinceReset()[STAT_VALUE].count(), 0u);
    endProgramNow();
    startProgram();
    for (int c = 0; c < STAT_CHANNELS; ++c) {
        SCOPED_TRACE(StatisticsChannelName(c));
        EXPECT_EQ(workbench().statistics().overWindow()[c].count(), 0u);
        EXPECT_EQ(workbench().statistics().sinceReset()[c].count(), 0u);
    }
    // The first frames taken then are all the statistics count.
    runFrames(5);
    const std::size_t taken = workbench().statistics().sinceReset()[STAT_VALUE].count();
    EXPECT_GE(taken, 1u);
    // Equal counts show that no frame from before the restart is left in the window; a leftover
    // would make it larger than the count since the start.
    EXPECT_EQ(workbench().statistics().overWindow()[STAT_VALUE].count(), taken);
}

} // namespace
