// SPDX-License-Identifier: GPL-3.0-or-later
// What the parameter controls do at once when the user changes them: dimming and showing the
// controls that depend on them, the threshold lines of the video profiles, the tolerance
// preview in mm and the teach cursors.
#include "ui/parameters/parameter_panel_callbacks.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <mutex>

#include "device/model/acquisition_buffers.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "platform/gui/ui.h"
#include "ui/acquisition/video_plot.h"
#include "ui/parameters/parameter_panels.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/help_texts.h"
#include "ui/shell/panel_ids.h"

namespace {

// Answers the events of the parameter controls with an immediate change on screen, ahead of the
// parameter words in the model, which are read here but not written. Each callback picks the
// events it acts on, reads the control's value and hands it to a helper here or to a dimming
// function of the parameter panels; the return value is 0 throughout. Two pieces of shared state
// do change at once: YAXISMAX with the evaluation mode, and the threshold lines in displayCurves,
// which are written under their lock.
constexpr double TEACH_CURSOR_Y = 1.0;

int controlValue(int panel, int control) {
    int value = 0;
    GetCtrlVal(panel, control, &value);
    return value;
}

// The per-frame display sets the marker style of cursor 2 in Eval-Mode 3 and 4 alone, so a marker
// left over from those modes would stay visible if it were not hidden here.
void hideCursor2Markers() {
    for (int graph : {MAIN_GRAPH_BAR_A, MAIN_GRAPH_BAR_B})
        SetCursorAttribute(panelHandles().pHandle, graph, 2, ATTR_CURSOR_POINT_STYLE, VAL_NO_POINT);
}

// `mode` comes from the control; the model's PW_EVAL_MODE may still hold the previous mode at this
// point.
void changeEvaluationMode(int mode) {
    SensorModel& model = sensorModel();

    const int traces = controlValue(panelHandles().pHandle, MAIN_BINSW_TRACE);
    // Set before the switch so that leaving mode 3 brings the measurement axis back to one line
    // length.
    model.YAXISMAX = model.ccdvirtpixel;
    switch (mode) {
    case 0:
        DimTeachNumerics(1, 0);
        break;
    case 1:
        DimTeachNumerics(0, 1);
        break;
    case 2:
        DimTeachNumerics(0, 0);
        break;
    case 3:
        DimTeachNumerics(1, 1);
        // The combined value runs up to twice the line, so with the trace switch at 1 the axis
        // doubles, for example from 1000 to 2000.
        if (traces == 1)
            model.YAXISMAX = static_cast<unsigned short>(2 * model.ccdvirtpixel);
        // Returns past hideCursor2Markers, because the combined value is shown with those markers;
        // the default branch does the same, which covers mode 4.
        return;
    default:
        DimTeachNumerics(0, 1);
        return;
    }
    hideCursor2Markers();
}

// The tolerance in mm for `pixels`, limited so that the reference plus the tolerance stays on
// the CCD line. Only the preview is limited; the numeric keeps what the user typed.
double previewMillimetres(int pixels) {
    SensorModel& model = sensorModel();

    int limit = model.ccdvirtpixel;
    float slope = model.umSlopeAB;
    // Mode and teach values are those in the model. Modes 0 and 1 measure from one channel's teach
    // value with that channel's slope; the others allow the whole line and use the mean slope.
    switch (model.parameter[PW_EVAL_MODE]) {
    case 1:
        limit = model.ccdvirtpixel - model.parameter[PW_TEACH_VALUE_A];
        slope = model.umSlopeA;
        break;
    case 0:
        limit = model.ccdvirtpixel - model.parameter[PW_TEACH_VALUE_B];
        slope = model.umSlopeB;
        break;
    default:
        break;
    }
    // With 1000 pixels and a teach value of 900 the limit is 100: a typed 150 is previewed as 99,
    // which at a slope of 5.0 gives 0.495 mm, while 100 itself is kept.
    if (pixels > limit)
        pixels = limit - 1;
    // A teach value at the very end of the line leaves no room at all, not a negative one.
    if (pixels < 0)
        pixels = 0;
    return slope * pixels / 1000.0;
}

void previewTolerance(int panel, int control, int indicator) {
    SetCtrlVal(panelHandles().pHandle, indicator, previewMillimetres(controlValue(panel, control)));
}

// The cursor stays at the teach value until the next drawn frame, when drawBar sets cursor 2 to
// the measured position.
void placeTeachCursor(int panel, int control, int barGraph) {
    SetGraphCursor(panelHandles().pHandle, barGraph, 2, controlValue(panel, control),
                   TEACH_CURSOR_Y);
}

// Holds a typed teach value on the CCD line and writes it back into the numeric.
void limitTeachValue(int panel, int control) {
    // On a line of 1000 pixels a typed 1200 becomes 999, and 0 or a negative value becomes 1.
    int value = controlValue(panel, control);
    if (value > sensorModel().ccdvirtpixel)
        value = sensorModel().ccdvirtpixel - 1;
    if (value < 1)
        value = 1;
    SetCtrlVal(panel, control, value);
}

// Sets the drawn points of a channel's threshold line to `value` and returns a copy to draw.
std::array<unsigned short, MAXPOINT> setThresholdLine(unsigned short* line, int value) {
    std::array<unsigned short, MAXPOINT> copy;
    copy.fill(static_cast<unsigned short>(value));
    // The lock covers just the write to the shared line. The caller draws from the returned copy
    // after it is released, so slow plotting does not hold up other users of the curves.
    const std::lock_guard<std::recursive_mutex> held(displayCurvesLock());
    std::copy(copy.begin(), copy.end(), line);
    return copy;
}

// The new line lasts until SetThresholds refills the array from PW_VIDEO_THD_A, so the slider's
// value persists once GetPanelValues has taken it into the model.
void redrawThresholdA(int value) {
    const auto line = setThresholdLine(displayCurves().thdArrayA, value);
    PlotVIDEOCurveA(acquisition().adcbufA, line.data(), acquisition().xArray128);
}

void redrawThresholdB(int value) {
    const auto line = setThresholdLine(displayCurves().thdArrayB, value);
    PlotVIDEOCurveB(acquisition().adcbufB, line.data(), acquisition().xArray128);
}

} // namespace

int CC_DropEvalMode(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        changeEvaluationMode(controlValue(panel, control));
    else if (event == EVENT_RIGHT_CLICK)
        ShowHelpText(panel, control);
    return 0;
}

int CC_DROPAnaMode(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        ShowAnalogControls(static_cast<unsigned short>(controlValue(panel, control)));
    return 0;
}

int CC_DROPHardwareMode(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        DimToleranceNumerics(static_cast<unsigned short>(controlValue(panel, control)));
    return 0;
}

// `panel` tells the channels apart, since the power numeric has the same control ID on both
// panels; the SLAVE callback can therefore forward here.
int CC_DROPpmodeA(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        DimPowerNumeric(panel, static_cast<unsigned short>(controlValue(panel, control)));
    return 0;
}

int CC_DROPpmodeB(int panel, int control, int event, void*, int, int) {
    return CC_DROPpmodeA(panel, control, event, nullptr, 0, 0);
}

// Acts on each change of value and not on commit, so the line follows the slider while it is being
// dragged.
int CC_SLIDEVideoTHD_A(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_VAL_CHANGED)
        redrawThresholdA(controlValue(panel, control));
    return 0;
}

int CC_SLIDEVideoTHD_B(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_VAL_CHANGED)
        redrawThresholdB(controlValue(panel, control));
    return 0;
}

// The preview follows each change, while a right click shows the help text; the typed number
// itself is left alone.
int CC_NUMToleranceUP(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_VAL_CHANGED)
        previewTolerance(panel, control, MAIN_NUM_TOL_UP);
    else if (event == EVENT_RIGHT_CLICK)
        ShowHelpText(panel, control);
    return 0;
}

int CC_NUMToleranceLO(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_VAL_CHANGED)
        previewTolerance(panel, control, MAIN_NUM_TOL_LO);
    else if (event == EVENT_RIGHT_CLICK)
        ShowHelpText(panel, control);
    return 0;
}

int CC_NEDITeachA(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        placeTeachCursor(panel, control, MAIN_GRAPH_BAR_A);
    return 0;
}

int CC_NEDITeachB(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        placeTeachCursor(panel, control, MAIN_GRAPH_BAR_B);
    return 0;
}

// The limit is written back first because CC_NEDITeachA reads the control again; the cursor then
// lands on the limited value and not on the typed one.
int CC_NUMTeachA(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        limitTeachValue(panel, control);
    return CC_NEDITeachA(panel, control, event, nullptr, 0, 0);
}

int CC_NUMTeachB(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        limitTeachValue(panel, control);
    return CC_NEDITeachB(panel, control, event, nullptr, 0, 0);
}

// The threshold value causes no reaction here; a right click for the help text is the one event
// acted on.
int CC_NUMTriggThresholdA(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK)
        ShowHelpText(panel, control);
    return 0;
}

int CC_NUMTriggThresholdB(int panel, int control, int event, void*, int, int) {
    return CC_NUMTriggThresholdA(panel, control, event, nullptr, 0, 0);
}

int CC_NEDITTolLeff(int, int, int, void*, int, int) {
    return 0;
}
