// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up defaults, the arrangement of the panels, and the program's end.
#include <sys/resource.h>

#include <atomic>
#include <functional>

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/program.h"
#include "device/link/com232.h"
#include "device/link/line_waiter.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "platform/gui/panel_decl.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/com_port_map.h"
#include "platform/services/files.h"
#include "program_fixture.h"
#include "protocol/commands.h"
#include "ui/parameters/parameter_file.h"
#include "ui/parameters/parameter_panels.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_decls.h"
#include "ui/shell/panel_ids.h"
#include "ui/shell/window_session_thread.h"

namespace {

// The defaults a first start without a settings file runs on.
const unsigned short kDefaultWords[48] = {
    85,  1, 0,                                               // header
    1,   0, 0,  1,   1, 2,    1, 100, 100, 0, 1, 0, 0, 0, 0, // PARA0
    500, 1, 50, 512, 1, 2048, 0, 0,   0,   0, 0, 0, 0, 0, 0, // PARA1
    500, 1, 50, 512, 1, 2048, 0, 0,   0,   0, 0, 0, 0, 0, 0, // PARA2
};

using StartUp = ProgramTest;

TEST_F(StartUp, WithoutSettingsFile_RunsOnTheDefaults) {
    SensorModel& model = sensorModel();

    // The 48 words are 3 header words and three blocks of 15, so a failure at word 3 is the first
    // of PARA0, word 18 the first of PARA1 and word 33 the first of PARA2. EXPECT lets one run
    // list all the words that differ.
    for (int w = 0; w < 48; ++w)
        EXPECT_EQ(model.parameter[w], kDefaultWords[w]) << "parameter word " << w;
    EXPECT_EQ(sensorLink().port, 1);
    EXPECT_EQ(sensorLink().baudIndex, 1);
    EXPECT_EQ(parameterTarget().target, TARGET_RAM);
    EXPECT_EQ(acquisition().runState, 1);
    EXPECT_EQ(model.ccdvirtpixel, 4096);
    EXPECT_EQ(model.YAXISMAX, 2048);
    EXPECT_EQ(model.ADCMAX, 256);
    // Both channels must start with the same header and range, so one set of expectations serves
    // the two.
    for (const CalibrationChannel* c : {&model.calibration.master, &model.calibration.slave}) {
        EXPECT_EQ(c->header[0], 0x9E66);
        EXPECT_EQ(c->header[2], 1);
        EXPECT_EQ(c->header[3], 1024);
        EXPECT_EQ(c->range, 0u);
    }
    EXPECT_STREQ(programFiles().szSoftName, "K-VOR-QX-DU-Zirir");
    EXPECT_STREQ(programFiles().szSoftVersion, "Version 3.11");
}

TEST_F(StartUp, StatusLineShowsInitVarsFirst) {
    // The history is read, not the current text, because later start-up messages may have replaced
    // the first one. The emptiness check must come before front(), which is undefined on an empty
    // container.
    const auto history = Inspect_TextHistory(panelHandles().pHandle, MAIN_STATUS);
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.front(), "InitVars");
}

TEST_F(StartUp, ArraysAndDisplayLinesHoldTheirStartValues) {
    Acquisition& buffers = acquisition();
    DisplayCurves& curves = displayCurves();

    // ASSERT ends the test at the first wrong element; with EXPECT a wrong start value could print
    // hundreds of equal failures.
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(buffers.xArrayMVAL[i], i);
        ASSERT_EQ(curves.refTHD[i], 512);
        ASSERT_EQ(buffers.trgBUFA[i], 100);
        ASSERT_EQ(buffers.trgBUFB[i], 100);
    }
    for (int i = 0; i < 128; ++i) {
        ASSERT_EQ(curves.thdArrayA[i], 50);
        ASSERT_EQ(curves.thdArrayB[i], 50);
    }
}

TEST_F(StartUp, RecorderPanelShowsDefaultFileAndToday) {
    char text[300];
    GetCtrlString(panelHandles().pRec, REC_FILE_NAME, text, sizeof text);
    EXPECT_EQ(QString::fromLatin1(text), projectPath("RECORD.DAT"));
    GetCtrlString(panelHandles().pRec, REC_DATE, text, sizeof text);
    EXPECT_STREQ(text, DateStr());
    EXPECT_EQ(QString::fromLatin1(programFiles().appini_pathname), projectPath("QX-DU-Zirir.ini"));
}

TEST_F(StartUp, Para0PanelShownAndStopHasTheFocus) {
    PanelHandles& panels = panelHandles();

    int visible = 0;
    GetPanelAttribute(panels.pPara0, ATTR_PANEL_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
    // The variable still holds 1 from the check above, so a read that does not set it fails here
    // instead of passing as hidden.
    for (int panel :
         {panels.pPara1, panels.pPara2, panels.pRec, panels.pCalib, panels.pTrigg, panels.pConn}) {
        GetPanelAttribute(panel, ATTR_PANEL_VISIBLE, &visible);
        EXPECT_EQ(visible, 0) << "panel " << panel;
    }
    EXPECT_EQ(GetActiveCtrl(panels.pHandle), MAIN_BTN_STOP);
}

TEST_F(StartUp, ChildPanelsAndHelpBoxesAreArranged) {
    PanelHandles& panels = panelHandles();

    // The order is top, then left: the trigger panel's 70, 590 means 70 down and 590 across. The
    // five panels of the toggle group share 98, 8 because only one of them is shown at a time.
    struct Place {
        int panel, top, left;
    };
    for (const Place& p :
         {Place{panels.pPara0, 98, 8}, Place{panels.pPara1, 98, 8}, Place{panels.pPara2, 98, 8},
          Place{panels.pRec, 98, 8}, Place{panels.pCalib, 98, 8}, Place{panels.pTrigg, 70, 590},
          Place{panels.pConn, 278, 290}}) {
        int top = 0, left = 0;
        GetPanelAttribute(p.panel, ATTR_PANEL_TOP, &top);
        GetPanelAttribute(p.panel, ATTR_PANEL_LEFT, &left);
        EXPECT_EQ(top, p.top);
        EXPECT_EQ(left, p.left);
    }
    struct Box {
        int panel, control;
        const char* text;
    };
    for (const Box& b : {Box{panels.pHandle, MAIN_HELPTEXT1, "HELPTEXT1"},
                         Box{panels.pHandle, MAIN_HELPTEXT2, "HELPTEXT2"},
                         Box{panels.pConn, CONN_HELPTEXT3, "HELPTEXT3"}}) {
        // Starts as shown, so a failed read cannot pass for a hidden box. The box must hold its
        // text even while it is hidden.
        int shown = 1;
        GetCtrlAttribute(b.panel, b.control, ATTR_VISIBLE, &shown);
        EXPECT_EQ(shown, 0);
        char text[32];
        GetCtrlString(b.panel, b.control, text, sizeof text);
        EXPECT_STREQ(text, b.text);
    }
    int left = 0, top = 0;
    GetCtrlAttribute(panels.pHandle, MAIN_HELPTEXT1, ATTR_LEFT, &left);
    GetCtrlAttribute(panels.pHandle, MAIN_HELPTEXT1, ATTR_TOP, &top);
    EXPECT_EQ(left, 3);
    EXPECT_EQ(top, 110);
}

// Dimming and visibility that start-up derives from the parameter words.
TEST_F(StartUp, InitGUIFollowsTheModes) {
    PanelHandles& panels = panelHandles();

    // The first three fields are the modes put into the parameter words, the last three the state
    // the controls must then have. In these cases power is dimmed in power mode 1, the tolerances
    // in hardware modes 1 and 3, and the analog controls are shown in analog modes 1 and 3.
    struct Case {
        int powerModeA, hardwareMode, analogMode;
        int powerDimmed, tolerancesDimmed, analogShown;
    };
    const Case cases[] = {
        {1, 1, 0, 1, 1, 0},
        {0, 0, 1, 0, 0, 1},
        {0, 2, 3, 0, 0, 1},
        {1, 3, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        // The words are set and InitGUI() is called in one piece of session work, so nothing else
        // on the session comes between them. The lambda holds c by reference and the checks follow
        // at once, so the work must be finished when onSession() returns.
        onSession([&c] {
            SensorModel& model = sensorModel();
            model.parameter[PW_POWER_MODE_A] = c.powerModeA;
            model.parameter[PW_HARDWARE_MODE] = c.hardwareMode;
            model.parameter[PW_ANALOG_OUT_MODE] = c.analogMode;
            InitGUI();
        });
        int dimmed = -1, shown = -1;
        GetCtrlAttribute(panels.pPara1, PARA_POWER, ATTR_DIMMED, &dimmed);
        EXPECT_EQ(dimmed, c.powerDimmed);
        for (int tol : {PARA0_TOL_UP, PARA0_TOL_LO}) {
            GetCtrlAttribute(panels.pPara0, tol, ATTR_DIMMED, &dimmed);
            EXPECT_EQ(dimmed, c.tolerancesDimmed) << "hardware mode " << c.hardwareMode;
        }
        for (int control : {MAIN_NUM_ANA_MAX, MAIN_NUM_ANA_MIN, MAIN_BTN_RESET}) {
            GetCtrlAttribute(panels.pHandle, control, ATTR_VISIBLE, &shown);
            EXPECT_EQ(shown, c.analogShown) << "analog mode " << c.analogMode;
        }
    }
}

TEST_F(StartUp, BarGraphsStartWithCursorOneAtTheOriginAndNoMarkerOnCursorTwo) {
    for (int graph : {MAIN_GRAPH_BAR_A, MAIN_GRAPH_BAR_B}) {
        // Neither -1 is an expected coordinate, so a read that fills in nothing is noticed.
        double x = -1, y = -1;
        GetGraphCursor(panelHandles().pHandle, graph, 1, &x, &y);
        EXPECT_EQ(x, 0.0);
        EXPECT_EQ(y, 1.0);
        int style = -1;
        GetCursorAttribute(panelHandles().pHandle, graph, 2, ATTR_CURSOR_POINT_STYLE, &style);
        EXPECT_EQ(style, VAL_NO_POINT);
    }
}

// WinMain itself, with the close of the main window scheduled before the loop starts.
class WinMainTest : public WindowProgramTest {
  protected:
    // The base fixture is set up first, since the port mapping uses its project path. Port 1 is
    // the one a start without a settings file uses, so this is the mapping that has to point to a
    // missing device.
    void SetUp() override {
        WindowProgramTest::SetUp();
        // No serial port of the machine is touched: start-up finds no device and goes on.
        ASSERT_EQ(SetComPortDevice(1, projectPath("no-sensor").toLatin1().constData()), 0);
        // The last test's panels are gone; no handle may name one of them.
        panelHandles() = PanelHandles{};
    }
    // A test may leave panels behind or have registered a broken resource. Discarding the panels
    // and registering the full set again keeps that from reaching the next test.
    void TearDown() override {
        WindowProgramTest::TearDown();
        for (int panel : Inspect_Panels())
            DiscardPanel(panel);
        RegisterPanels();
    }
    // Runs `action` `ms` after the event loop ran, once the main window is shown: with the
    // session on its own thread the start-up takes events while it loads the panels.
    static void onceShown(int ms, const std::function<void()>& action) {
        // Tries again with the same delay until the window is visible, so the action may run later
        // than ms, but it runs once. The captures are copies because this function has returned
        // long before the timer fires.
        QTimer::singleShot(ms, [ms, action] {
            const QWidget* main = Inspect_Panel(panelHandles().pHandle);
            if (main != nullptr && main->isVisible())
                action();
            else
                onceShown(ms, action);
        });
    }
    static void closeMainWindowSoon(int ms) {
        // The handle is looked up when the timer fires, because it is not yet set when a test
        // schedules the close.
        onceShown(ms, [] { Inspect_Panel(panelHandles().pHandle)->close(); });
    }
};

TEST_F(WinMainTest, ClosingTheMainWindowEndsWithZeroAndFreesThePanels) {
    // The close has to be queued first: runWinMain() does not return until the program has ended.
    closeMainWindowSoon(0);
    EXPECT_EQ(runWinMain(WindowOptions{}), 0);
    EXPECT_TRUE(Inspect_Panels().empty());
}

// The window can be closed while start-up still waits for the sensor, before the loop runs.
TEST_F(WinMainTest, ClosingBeforeTheLoopRunsEndsTheLoopAtOnce) {
    startProgram();
    ASSERT_TRUE(programStarted_);
    // No loop is running yet, so the request to end must be remembered until RunUserInterface() is
    // entered.
    Inspect_Panel(panelHandles().pHandle)->close();
    bool gaveUp = false;
    // Keeps a failing run from hanging for ever. The guard also ends the loop with 0, so the
    // return value cannot tell the two ends apart; only gaveUp can.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        gaveUp = true;
        QuitUserInterface(0);
    });
    guard.start(10000);
    EXPECT_EQ(RunUserInterface(), 0);
    EXPECT_FALSE(gaveUp) << "the loop ignored the close that came before it";
    // Needed here because this test starts the program by hand; in the others runWinMain() also
    // does the ending.
    endProgramNow();
    EXPECT_TRUE(Inspect_Panels().empty());
}

TEST_F(WinMainTest, ClosingWhileALongLoopRunsEndsTheLoopAndTheProgram) {
    // A loop of the session that waits for its line until the run state changes, as RUN's
    // does, started once the window's loop runs.
    std::atomic<bool> loopEnded{false};
    // Atomic because the session's thread writes it and the test's thread reads it. -1 shows that
    // the loop never got as far as storing a run state.
    std::atomic<int> endedAs{-1};
    onceShown(0, [&] {
        // The close is queued before the long loop is handed over, so it does not depend on that
        // call returning. The 100 ms give the loop time to be under way.
        closeMainWindowSoon(100);
        RunOnSessionThread([&] {
            acquisition().runState = RUN_GOING;
            // The run state is read again after each wait, so the close can end this loop only by
            // changing it.
            while (acquisition().runState == RUN_GOING)
                waitForLine(sensorLink().port, kvor::FRAME_SIZE, 0.05);
            endedAs = acquisition().runState;
            loopEnded = true;
        });
    });
    // The lambdas use locals of this test by reference, which holds because those locals outlive
    // the call.
    EXPECT_EQ(runWinMain(WindowOptions{}), 0);
    EXPECT_TRUE(loopEnded);
    EXPECT_EQ(endedAs, 1);
    // The settings are saved on the way out as after any other close.
    QFile settings(projectPath("QX-DU-Zirir.ini"));
    // Without the file there is nothing to compare, so the test stops here.
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().startsWith("[CONNECTION]\r\nCOM Port = 1\r\n"));
}

// A resource that lacks a panel, or names a callback nobody bound, ends start-up at once.
TEST_F(WinMainTest, BrokenPanelResourceReturnsMinusOneBeforeAnyWindow) {
    // The id and geometry are ordinary; only the callback name has no entry in the callback table.
    // The array is static because the declaration, and each copy of it made below, keeps just a
    // pointer to it.
    static ControlDecl unbound[] = {
        {1, CtrlKind::CommandButton, "X", 0, 0, 10, 10, "CC_NoSuchCallback"}};
    static PanelDecl brokenTrigger = kTriggPanelDecl;
    brokenTrigger.controls = unbound;
    // The count must change together with the array. The copied one belongs to the real trigger
    // panel and would lead past this single entry.
    brokenTrigger.controlCount = 1;

    struct Case {
        const char* name;
        std::vector<PanelDecl> panels;
    };
    const Case cases[] = {
        {"no main panel",
         {kPara0PanelDecl, kPara1PanelDecl, kPara2PanelDecl, kRecPanelDecl, kCalibPanelDecl,
          kTriggPanelDecl, kConnPanelDecl}},
        {"no connection panel",
         {kMainPanelDecl, kPara0PanelDecl, kPara1PanelDecl, kPara2PanelDecl, kRecPanelDecl,
          kCalibPanelDecl, kTriggPanelDecl}},
        {"unbound callback",
         {kMainPanelDecl, kPara0PanelDecl, kPara1PanelDecl, kPara2PanelDecl, kRecPanelDecl,
          kCalibPanelDecl, brokenTrigger, kConnPanelDecl}},
    };
    for (const Case& c : cases) {
        // Replaces the resource that start-up loads its panels from. The vectors in cases stay
        // alive through the call, so the registered data remains valid; TearDown() registers the
        // real set again.
        RegisterPanelResource(PANEL_RESOURCE, c.panels.data(), c.panels.size());
        EXPECT_EQ(runWinMain(WindowOptions{}), -1) << c.name;
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << c.name;
        // Start-up may stop after some panels were loaded. They are removed so that each case
        // begins with none.
        for (int panel : Inspect_Panels())
            DiscardPanel(panel);
    }
}

TEST_F(WinMainTest, IdleProgramUsesLittleCpu) {
    rusage before{}, after{};
    // The first sample is taken after 300 ms to keep the cost of start-up out of the figure, the
    // second 2000 ms later. RUSAGE_SELF covers all threads of the process, so a spinning session
    // thread is counted as well.
    QTimer::singleShot(300, [&] { getrusage(RUSAGE_SELF, &before); });
    QTimer::singleShot(2300, [&] {
        getrusage(RUSAGE_SELF, &after);
        Inspect_Panel(panelHandles().pHandle)->close();
    });
    ASSERT_EQ(runWinMain(WindowOptions{}), 0);
    // Adds user and system time and turns microseconds into seconds: 1 s of user time with 250000
    // and 50000 microseconds gives 1.3.
    auto seconds = [](const rusage& r) {
        return r.ru_utime.tv_sec + r.ru_stime.tv_sec +
               (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    };
    // Two idle seconds; the figure itself is measured in bench/, this only catches a spin.
    EXPECT_LT(seconds(after) - seconds(before), 0.2);
}

} // namespace

namespace {

TEST_F(StartUp, BarGraphsSpanTheWholeLineBeforeTheFirstFrame) {
    for (int graph : {MAIN_GRAPH_BAR_A, MAIN_GRAPH_BAR_B}) {
        // All three start with values the checks reject, so a read that changes nothing fails. The
        // expected maximum of 4096 equals the default ccdvirtpixel.
        AxisScaling mode = VAL_AUTOSCALE;
        double minimum = -1, maximum = -1;
        GetAxisScalingMode(panelHandles().pHandle, graph, VAL_XAXIS, &mode, &minimum, &maximum);
        EXPECT_EQ(mode, VAL_MANUAL);
        EXPECT_EQ(minimum, 0.0);
        EXPECT_EQ(maximum, 4096.0);
    }
}

} // namespace
