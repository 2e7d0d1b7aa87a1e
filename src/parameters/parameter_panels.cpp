// SPDX-License-Identifier: GPL-3.0-or-later
// Moving the parameter words between the panels and the model, and the display lines.
#include "parameters/parameter_panels.h"

#include <cstdint>

#include "parameters/parameter_model.h"
#include "platform/ui.h"
#include "serial/identification.h"
#include "shell/app_shell.h"
#include "shell/panel_ids.h"

unsigned short thdArrayA[256], thdArrayB[256];
unsigned short upTHD[256], loTHD[256], refTHD[256];

namespace {

// The panel is held as a pointer to its handle variable, so each read uses the handle's current
// value, not the one it had when the table was built.
struct WordControl {
    const int* panel;
    int control;
    int word;
};

// The order in which the panels are read into the model.
const WordControl kPanelWords[] = {
    {&pPara0, PARA0_EVAL_MODE, PW_EVAL_MODE},
    {&pPara0, PARA0_TOL_UP, PW_UPPER_TOLERANCE},
    {&pPara0, PARA0_TOL_LO, PW_LOWER_TOLERANCE},
    {&pPara0, PARA0_HARDWARE_MODE, PW_HARDWARE_MODE},
    {&pPara0, PARA0_TRIGGER_MODE, PW_TRIGGER_MODE},
    {&pPara0, PARA0_AVERAGE, PW_AVERAGE},
    {&pPara0, PARA0_ANALOG_OUT_MODE, PW_ANALOG_OUT_MODE},
    {&pPara0, PARA0_ANALOG_ZOOM, PW_ANALOG_ZOOM_MODE},
    {&pPara0, PARA0_POLARITY, PW_POLARITY},
    {&pConn, CONN_RING_BAUDRATE, PW_RS232_BAUDRATE},
    {&pRec, REC_RS232_MODE, PW_RS232_MODE},
    {&pPara1, PARA_POWER, PW_POWER_A},
    {&pPara1, PARA_POWER_MODE, PW_POWER_MODE_A},
    {&pPara1, PARA_VIDEO_THD, PW_VIDEO_THD_A},
    {&pPara1, PARA_TEACH_VALUE, PW_TEACH_VALUE_A},
    {&pPara1, PARA_EVAL_BEGIN, PW_EVAL_BEGIN_A},
    {&pPara1, PARA_EVAL_END, PW_EVAL_END_A},
    {&pPara2, PARA_POWER, PW_POWER_B},
    {&pPara2, PARA_POWER_MODE, PW_POWER_MODE_B},
    {&pPara2, PARA_VIDEO_THD, PW_VIDEO_THD_B},
    {&pPara2, PARA_TEACH_VALUE, PW_TEACH_VALUE_B},
    {&pPara2, PARA_EVAL_BEGIN, PW_EVAL_BEGIN_B},
    {&pPara2, PARA_EVAL_END, PW_EVAL_END_B},
};

// The reference of the evaluation in virtual pixels, by evaluation mode.
unsigned short reference() {
    const unsigned short a = parameter[PW_TEACH_VALUE_A];
    const unsigned short b = parameter[PW_TEACH_VALUE_B];
    switch (parameter[PW_EVAL_MODE]) {
    case 0:
        return b;
    case 1:
        return a;
    case 2:
        // The result wraps to 16 bits: a sum one above ccdvirtpixel gives 65535, not -1.
        return static_cast<unsigned short>(ccdvirtpixel - (a + b));
    default:
        return ccdvirtpixel;
    }
}

} // namespace

void GetPanelValues() {
    for (const WordControl& wc : kPanelWords)
        GetCtrlVal(*wc.panel, wc.control, &parameter[wc.word]);
    // The thresholds are derived from the evaluation mode, teach value, tolerance and video
    // threshold words, so they are computed only after the loop has stored these.
    SetThresholds();
}

// Works from the parameter words alone and reads no panel, so a change to those words reaches the
// five arrays only when this is called again.
void SetThresholds() {
    const unsigned short r = reference();
    // The limits are computed as signed 16-bit values, then held within 0 .. 2 x ccdvirtpixel.
    int16_t up = static_cast<int16_t>(r + parameter[PW_UPPER_TOLERANCE]);
    int16_t lo = static_cast<int16_t>(r - parameter[PW_LOWER_TOLERANCE]);
    // A reference of 100 with a tolerance of 150 gives -50, which is raised to 0 here. Held as
    // unsigned it would be 65486 and pass this test as a huge lower limit.
    if (lo < 0)
        lo = 0;
    if (up > 2 * ccdvirtpixel)
        up = static_cast<int16_t>(2 * ccdvirtpixel);
    // Each array gets one value repeated over its 256 elements, which makes it a level line.
    for (int i = 0; i < 256; ++i) {
        thdArrayA[i] = parameter[PW_VIDEO_THD_A];
        thdArrayB[i] = parameter[PW_VIDEO_THD_B];
        upTHD[i] = static_cast<unsigned short>(up);
        loTHD[i] = static_cast<unsigned short>(lo);
        // The reference is stored as computed; only the two limits are clamped.
        refTHD[i] = r;
    }
}
