// SPDX-License-Identifier: GPL-3.0-or-later
// The help boxes: placement beside the control, toggling, texts, closing by a click on the box.
#include <string>

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "program_fixture.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/help_texts.h"
#include "ui/shell/panel_ids.h"

namespace {

using HelpTexts = ProgramTest;

// A help box, named by its panel and control. The panel is a pointer to the handle and not the
// handle itself, because the constants and tables below are built before any test starts the
// program. Reading through the pointer gives the handle as it is when the test runs.
struct Box {
    const int* panel;
    int control;
};
// The stored addresses are good as long as panelHandles() returns the same object for the whole
// run. Boxes 1 and 2 lie on the main panel, box 3 on the connection panel.
const Box kBox1{&panelHandles().pHandle, MAIN_HELPTEXT1};
const Box kBox2{&panelHandles().pHandle, MAIN_HELPTEXT2};
const Box kBox3{&panelHandles().pConn, CONN_HELPTEXT3};

// Any nonzero value counts as visible, also the starting -1, so a read that writes nothing fails
// the checks that expect a hidden box.
bool visible(int panel, int control) {
    int v = -1;
    GetCtrlAttribute(panel, control, ATTR_VISIBLE, &v);
    return v != 0;
}
bool visible(const Box& b) {
    return visible(*b.panel, b.control);
}

// The buffer is far longer than the longest text in the table, so the comparisons see whole texts.
std::string text(const Box& b) {
    char buffer[1024] = "";
    GetCtrlString(*b.panel, b.control, buffer, sizeof buffer);
    return buffer;
}

// The place is relative to the panel that holds the box, which for box 1 is the main panel even
// when the control stands on a parameter panel.
QPoint place(const Box& b) {
    int left = -1, top = -1;
    GetCtrlAttribute(*b.panel, b.control, ATTR_LEFT, &left);
    GetCtrlAttribute(*b.panel, b.control, ATTR_TOP, &top);
    return {left, top};
}

QWidget* viewport(int panel, int control) {
    return qobject_cast<QAbstractScrollArea*>(Inspect_Control(panel, control))->viewport();
}

// Named because the toggle tests compare with it as well as the table.
const char* const kRunText = "RUN-BUTTON:\nStart the continuous serial RS232\ndata-transfer "
                             "between PC and K-VOR\nsensor. 16 words are transferred!";
const char* const kVideoText = "VIDEO-BUTTON:\nTransfer video-signal (pixel-info)\n= intensity "
                               "profile at CCD-line,\nvia RS232 communication to PC.";

// Shared by two rows, as both parameter panels with a trigger threshold show the same help.
const char* const kTriggerText = "TRIGGER-THRESHOLD:\nWith this edit-field, the "
                                 "trigger-threshold\nfor the internal trigger function can be "
                                 "set.\nIt is displayed by the grey horiz. line!";

// Where a row puts its box: the box's left counts from the control's right edge or its left.
enum Anchor { RIGHT_EDGE, LEFT };

// The control and its box may stand on different panels: the parameter panels' controls open box 1
// on the main panel. The offsets are in pixels, and a negative one moves the box left or up.
struct Row {
    const int* panel;
    int control;
    Box box;
    Anchor anchor;
    int leftOffset, topOffset;
    const char* text;
};

// Every row of the help table: the three boxes, both anchors, both parameter panels and the
// texts with blanks before line breaks, a double blank, an empty line and a closing line break.
const Row kRows[] = {
    {&panelHandles().pHandle, MAIN_BTN_RUN, kBox1, RIGHT_EDGE, 10, -20, kRunText},
    {&panelHandles().pHandle, MAIN_BTN_VIDEO, kBox1, RIGHT_EDGE, 10, -20, kVideoText},
    {&panelHandles().pHandle, MAIN_BTN_DATA, kBox1, RIGHT_EDGE, 10, -20,
     "DATA-BUTTON:\nTransfer measurement-curve\nof MASTER and SLAVE via RS-232 to PC."},
    {&panelHandles().pHandle, MAIN_BTN_STOP, kBox1, RIGHT_EDGE, 10, -20,
     "STOP-BUTTON:\nStops the serial RS232-data-\ntransfer between PC and\nK-VOR sensor."},
    {&panelHandles().pHandle, MAIN_BTN_SEND, kBox1, RIGHT_EDGE, 20, -25,
     "SEND-BUTTON:\nSend parameter-frame to EEPROM-\nor RAM-memory of the K-VOR-sensor!"},
    {&panelHandles().pHandle, MAIN_BTN_TEACH, kBox1, LEFT, -200, -20,
     "TEACH-BUTTON:\nStart teach procedure at K-VOR-\nsensor. The actual pixel-position ==\nnew "
     "teach value!"},
    {&panelHandles().pHandle, MAIN_BTN_RESET, kBox1, RIGHT_EDGE, 10, -60,
     "RESET-BUTTON:\nReset the actual maxima und minima\nvalues at the K-VOR-hardware.\nNo "
     "software/hardware reset is done !"},
    {&panelHandles().pHandle, MAIN_BTN_GET, kBox1, RIGHT_EDGE, 20, -25,
     "GET-BUTTON:\nGet parameter-frame of K-VOR-\nsensor from EEPROM-memory\nor RAM-memory ..."},
    {&panelHandles().pHandle, MAIN_TOGGLE_CONNECT, kBox1, RIGHT_EDGE, 10, -60,
     "CONNECT-BUTTON:\nOpens a popup-window to preset some\nsettings for the serial rs232 "
     "data-transfer"},
    {&panelHandles().pPara0, PARA0_TOL_UP, kBox1, RIGHT_EDGE, 20, -10,
     "TOLERANCE-UP:\nNumerical input field to preset \nthe upper tolerance limit in [pixel] \nat "
     "the sensor-hardware."},
    {&panelHandles().pPara0, PARA0_TOL_LO, kBox1, RIGHT_EDGE, 20, -10,
     "TOLERANCE-LO:\nNumerical input field to preset \nthe lower tolerance limit in [pixel] \nat "
     "the sensor-hardware."},
    {&panelHandles().pPara0, PARA0_EVAL_MODE, kBox1, RIGHT_EDGE, 20, -10,
     "EVALUATION-MODE:\nDrop-down element to select an\nevaluation mode at the K-VOR-sensor."},
    {&panelHandles().pPara1, PARA_TRIGG_THRESHOLD, kBox1, RIGHT_EDGE, 30, -10, kTriggerText},
    {&panelHandles().pPara2, PARA_TRIGG_THRESHOLD, kBox1, RIGHT_EDGE, 30, -10, kTriggerText},
    {&panelHandles().pHandle, MAIN_GRAPH_VIDEO_B, kBox2, LEFT, 60, 30,
     "VIDEO-GRAPH-SLAVE:\nVisualizes the actual video signal\nof the SLAVE-sensor. The "
     "video\nsignal represents the analog-value\nof each pixel over the CCD-line.\nBecause of the "
     "limited baudrate via\nthe serial RS232 interface, the\nvideo graph is refreshed slowly !"},
    {&panelHandles().pHandle, MAIN_GRAPH_VIDEO_A, kBox2, LEFT, 40, 30,
     "VIDEO-GRAPH-MASTER:\nVisualizes the actual video signal\nof the MASTER-sensor. The "
     "video\nsignal represents the analog-value\nof each pixel over the CCD-line.\nBecause of the "
     "limited baudrate via\nthe serial RS232 interface, the\nvideo graph is refreshed slowly !"},
    {&panelHandles().pHandle, MAIN_GRAPH_DATA_NORM, kBox2, LEFT, 40, 30,
     "DATA-GRAPH-NORM:\nVisualizes the actual measurement-\nvalue-buffer of the sensor.\nThis "
     "buffer is 256-scans long,\n"},
    {&panelHandles().pHandle, MAIN_GRAPH_DATA_RAW, kBox2, LEFT, 40, 30,
     "DATA-GRAPH-SLAVE:\nVisualizes the actual raw-data- \nvalue-buffer of the sensor.\nThis "
     "buffer is 256-scans long.\n\ngreen curve := master-raw-data \nblue curve  := "
     "slave-raw-data."},
    {&panelHandles().pConn, CONN_BTN_TRY, kBox3, LEFT, 15, -65,
     "TRY TO CONNECT BUTTON:\nOutputs a serial data-frame to sensor and\nwaiting for an echo! The "
     "data-frame is sent\nwith the preset baudrate and rs232port port number."},
    {&panelHandles().pConn, CONN_BTN_ACCEPT, kBox3, LEFT, 10, -65,
     "ACCEPT COM SETTINGS BUTTON:\nExit the CONNECT-popup-window !\nStore actual settings for "
     "baudrate and rs232port port number."},
    {&panelHandles().pConn, CONN_BTN_DISCARD, kBox3, LEFT, -200, -65,
     "DISCARD BUTTON:\nExit the CONNECT-popup-window !\nUse old settings for baudrate and "
     "rs232port port number."},
};

// Works out where the box must be from where the control stands now, so the table needs no
// absolute positions. For RUN that is 10 px right of the button's right edge and 20 px above its
// top.
QPoint expectedPlace(const Row& r) {
    PanelHandles& panels = panelHandles();

    int top = 0, left = 0, height = 0, width = 0;
    // The rectangle covers the control with its caption, so its top and width can differ from
    // those of the bare field.
    GetCtrlBoundingRect(*r.panel, r.control, &top, &left, &height, &width);
    // The rectangle is relative to the control's own panel, but the box for these controls lies on
    // the main panel, so the parameter panel's position is added. Controls of the main and
    // connection panels share a panel with their box and need no shift.
    if (*r.panel == panels.pPara0 || *r.panel == panels.pPara1 || *r.panel == panels.pPara2) {
        int panelLeft = 0, panelTop = 0;
        GetPanelAttribute(*r.panel, ATTR_PANEL_LEFT, &panelLeft);
        GetPanelAttribute(*r.panel, ATTR_PANEL_TOP, &panelTop);
        left += panelLeft;
        top += panelTop;
    }
    // With RIGHT_EDGE the width is added before the offset, with LEFT it is not. TEACH uses LEFT
    // with -200, so its box begins 200 px left of the button.
    return {(r.anchor == RIGHT_EDGE ? left + width : left) + r.leftOffset, top + r.topOffset};
}

TEST_F(HelpTexts, EachRowPlacesItsBoxBesideTheControlInsideThePanelWithItsExactText) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.text);
        ShowHelpText(*r.panel, r.control);
        EXPECT_TRUE(visible(r.box));
        EXPECT_EQ(place(r.box), expectedPlace(r));
        EXPECT_EQ(text(r.box), r.text);
        const QWidget* box = Inspect_Control(*r.box.panel, r.box.control);
        // Both rectangles are in the parent's coordinates, so this fails for a box that sticks out
        // of its panel at any side.
        EXPECT_TRUE(box->parentWidget()->rect().contains(box->geometry()));
        // The second call closes the box. Many rows share box 1, and since a call toggles, a box
        // left open would be closed by the next row's first call.
        ShowHelpText(*r.panel, r.control);
        EXPECT_FALSE(visible(r.box));
    }
}

TEST_F(HelpTexts, RightClickTwiceShowsThenHidesWithTheSameText) {
    ShowHelpText(panelHandles().pHandle, MAIN_BTN_RUN);
    EXPECT_TRUE(visible(kBox1));
    EXPECT_EQ(text(kBox1), kRunText);
    ShowHelpText(panelHandles().pHandle, MAIN_BTN_RUN);
    EXPECT_FALSE(visible(kBox1));
    // Closing the box does not clear its text.
    EXPECT_EQ(text(kBox1), kRunText);
}

TEST_F(HelpTexts, AnotherControlMovesTheBoxAndTogglesIt) {
    PanelHandles& panels = panelHandles();

    ShowHelpText(panels.pHandle, MAIN_BTN_RUN);
    const QPoint besideRun = place(kBox1);
    ShowHelpText(panels.pHandle, MAIN_BTN_VIDEO);
    // The toggle belongs to the box and not to the control: a request for VIDEO closes the box
    // that RUN had opened. It still moves the box and changes the text, which the next two checks
    // read while the box is hidden.
    EXPECT_FALSE(visible(kBox1));
    EXPECT_EQ(text(kBox1), kVideoText);
    // VIDEO sits 86 px right of RUN on the same row.
    EXPECT_EQ(place(kBox1), besideRun + QPoint(86, 0));
    // The box is hidden at this point, so this third call opens it, again with the place and text
    // of RUN.
    ShowHelpText(panels.pHandle, MAIN_BTN_RUN);
    EXPECT_TRUE(visible(kBox1));
    EXPECT_EQ(place(kBox1), besideRun);
    EXPECT_EQ(text(kBox1), kRunText);
}

TEST_F(HelpTexts, ParameterPanelPlaceIsAddedAsThePanelStandsNow) {
    PanelHandles& panels = panelHandles();

    // The lower tolerance field with its caption spans left 100, top 50; the caption may be
    // wider than the field, so the width is the rectangle's.
    SetCtrlAttribute(panels.pPara0, PARA0_TOL_LO, ATTR_LEFT, 100);
    // The top attribute is that of the field itself. Its caption reaches 15 px higher, so a field
    // at 65 gives a rectangle that starts at 50.
    SetCtrlAttribute(panels.pPara0, PARA0_TOL_LO, ATTR_TOP, 65);
    int top = 0, left = 0, height = 0, width = 0;
    GetCtrlBoundingRect(panels.pPara0, PARA0_TOL_LO, &top, &left, &height, &width);
    // The sums below are built on these two numbers, so the test stops here if the rectangle is
    // not where it is expected.
    ASSERT_EQ(QPoint(left, top), QPoint(100, 50));
    ShowHelpText(panels.pPara0, PARA0_TOL_LO);
    // The parameter panel stands at left 8, top 98. The box's left is the panel's 8, the field's
    // 100, its width and the offset 20; its top is 98 + 50 - 10 = 138.
    EXPECT_EQ(place(kBox1), QPoint(8 + 100 + width + 20, 98 + 50 - 10));
    EXPECT_EQ(text(kBox1), "TOLERANCE-LO:\nNumerical input field to preset \nthe lower tolerance "
                           "limit in [pixel] \nat the sensor-hardware.");

    // SetPanelPos() takes the top before the left, so the panel moves to left 20, top 120, and the
    // box's top becomes 120 + 50 - 10 = 160.
    SetPanelPos(panels.pPara0, 120, 20);
    // Two calls are needed because the box is still open: the first closes it and the second opens
    // it again.
    ShowHelpText(panels.pPara0, PARA0_TOL_LO);
    ShowHelpText(panels.pPara0, PARA0_TOL_LO);
    EXPECT_TRUE(visible(kBox1));
    EXPECT_EQ(place(kBox1), QPoint(20 + 100 + width + 20, 120 + 50 - 10));
}

TEST_F(HelpTexts, BoxesAreIndependent) {
    PanelHandles& panels = panelHandles();

    ShowHelpText(panels.pHandle, MAIN_BTN_RUN);
    ShowHelpText(panels.pHandle, MAIN_GRAPH_VIDEO_A);
    ShowHelpText(panels.pConn, CONN_BTN_TRY);
    EXPECT_TRUE(visible(kBox1));
    EXPECT_TRUE(visible(kBox2));
    EXPECT_TRUE(visible(kBox3));
    EXPECT_EQ(text(kBox1), kRunText);

    // Asking again for the graph's help closes box 2. The other two must stay open, as each box
    // keeps its own state.
    ShowHelpText(panels.pHandle, MAIN_GRAPH_VIDEO_A);
    EXPECT_FALSE(visible(kBox2));
    EXPECT_TRUE(visible(kBox1));
    EXPECT_TRUE(visible(kBox3));
}

TEST_F(HelpTexts, ControlWithoutHelpChangesNoBox) {
    PanelHandles& panels = panelHandles();

    // Box 1 is opened first, so that a control without help would be caught if it closed the box
    // or changed its text. Neither of the two controls below has a row in kRows.
    ShowHelpText(panels.pHandle, MAIN_BTN_RUN);
    ShowHelpText(panels.pHandle, MAIN_TOGGLE_ZOOM);
    ShowHelpText(panels.pPara1, PARA_POWER);
    EXPECT_TRUE(visible(kBox1));
    EXPECT_FALSE(visible(kBox2));
    EXPECT_EQ(text(kBox1), kRunText);
}

TEST_F(HelpTexts, LeftOrRightClickOnABoxHidesIt) {
    PanelHandles& panels = panelHandles();

    // Box 3 lies on the connection panel, which has to be on display before the box can take a
    // real click.
    DisplayPanel(panels.pConn);
    const struct {
        Box box;
        const int* panel;
        int control; // a control that opens the box
    } cases[] = {{kBox1, &panels.pHandle, MAIN_BTN_STOP},
                 {kBox2, &panels.pHandle, MAIN_GRAPH_DATA_RAW},
                 {kBox3, &panels.pConn, CONN_BTN_TRY}};
    for (const auto& c : cases) {
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            SCOPED_TRACE(testing::Message() << "box " << c.box.control << " button " << button);
            // The click at the end of the previous pass closed the box, so this call opens it. If
            // that click failed to close it, this call would hide the box and the assertion would
            // end the test.
            ShowHelpText(*c.panel, c.control);
            ASSERT_TRUE(visible(c.box));
            QTest::mouseClick(viewport(*c.box.panel, c.box.control), button);
            settle();
            EXPECT_FALSE(visible(c.box));
        }
    }
}

TEST_F(HelpTexts, EveryTextFitsItsBox) {
    for (const Row& r : kRows) {
        auto* box = qobject_cast<QPlainTextEdit*>(Inspect_Control(*r.box.panel, r.box.control));
        const QFontMetrics metrics(box->font());
        // The split keeps empty parts, so empty lines count for the height. DATA-GRAPH-NORM has
        // four written lines and ends in a line break, which makes five.
        const QStringList lines = QString::fromLatin1(r.text).split(QLatin1Char('\n'));
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // The frame and the document margin take room on both sides, hence the factor 2. A frame
        // of 1 and a margin of 4 would leave 10 px less for the text in each direction.
        const int margins =
            2 * (box->frameWidth() + static_cast<int>(box->document()->documentMargin()));
        EXPECT_LE(widest + margins, box->width()) << r.text;
        EXPECT_LE(static_cast<int>(lines.size()) * metrics.lineSpacing() + margins, box->height())
            << r.text;
    }
}

} // namespace

namespace {

// A real right click on a control reaches its callback, which shows the control's help.
TEST_F(HelpTexts, RightClickOnModeButtonsAndGraphsShowsTheirHelp) {
    PanelHandles& panels = panelHandles();

    struct Case {
        int control;
        bool scrolling; // graphs take the mouse on their viewport
        Box box;
        const char* heading;
    };
    const Case cases[] = {
        {MAIN_BTN_RUN, false, kBox1, "RUN-BUTTON:"},
        {MAIN_BTN_VIDEO, false, kBox1, "VIDEO-BUTTON:"},
        {MAIN_BTN_DATA, false, kBox1, "DATA-BUTTON:"},
        {MAIN_BTN_STOP, false, kBox1, "STOP-BUTTON:"},
        {MAIN_GRAPH_VIDEO_A, true, kBox2, "VIDEO-GRAPH-MASTER:"},
        {MAIN_GRAPH_VIDEO_B, true, kBox2, "VIDEO-GRAPH-SLAVE:"},
        {MAIN_GRAPH_DATA_NORM, true, kBox2, "DATA-GRAPH-NORM:"},
        {MAIN_GRAPH_DATA_RAW, true, kBox2, "DATA-GRAPH-SLAVE:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        // The test shows the control itself, so the click does not depend on which graphs the
        // program has on display after its start.
        SetCtrlAttribute(panels.pHandle, c.control, ATTR_VISIBLE, 1);
        // viewport() works for scroll areas alone; for a button its cast would give null, so
        // buttons are clicked directly.
        QWidget* target = c.scrolling ? viewport(panels.pHandle, c.control)
                                      : Inspect_Control(panels.pHandle, c.control);
        // A control whose callback works on the session shows its help from there.
        QTest::mouseClick(target, Qt::RightButton);
        settle();
        EXPECT_TRUE(visible(c.box));
        // Searching backwards from position 0 can match at the very start only, so this demands
        // that the text begins with the heading.
        EXPECT_EQ(text(c.box).rfind(c.heading, 0), 0u) << text(c.box);
        // The same click again closes the box. Four cases share each box, so it has to be hidden
        // before the next case clicks.
        QTest::mouseClick(target, Qt::RightButton);
        settle();
        EXPECT_FALSE(visible(c.box));
    }
}

} // namespace
