// SPDX-License-Identifier: GPL-3.0-or-later
// The display rules of the parameter words: one row per word, limit and replacement either a
// fixed number or derived from the number of virtual pixels of the CCD line.
#include "protocol/display_rules.h"

#include "protocol/parameter_words.h"

namespace {

enum class Scale { Fixed, VirtPixel, HalfVirtPixel };

struct Amount {
    Scale scale;
    unsigned short fixed;
};

unsigned short valueOf(Amount a, unsigned short virtPixels) {
    switch (a.scale) {
    case Scale::VirtPixel:
        return virtPixels;
    case Scale::HalfVirtPixel:
        return static_cast<unsigned short>(virtPixels / 2);
    case Scale::Fixed:
        break;
    }
    return a.fixed;
}

constexpr Amount fixed(unsigned short n) {
    return {Scale::Fixed, n};
}
constexpr Amount VIRT = {Scale::VirtPixel, 0};
constexpr Amount HALF_VIRT = {Scale::HalfVirtPixel, 0};

struct Rule {
    int word;
    Amount limit;       // the largest value shown as it is
    Amount replacement; // what a larger value becomes
};

// In the order SetPanelValues applies them.
const Rule kRules[] = {
    {PW_EVAL_MODE, fixed(4), fixed(1)},
    {PW_TRIGGER_MODE, fixed(3), fixed(0)},
    {PW_ANALOG_OUT_MODE, fixed(4), fixed(0)},
    {PW_ANALOG_ZOOM_MODE, fixed(7), fixed(0)},
    {PW_HARDWARE_MODE, fixed(4), fixed(1)},
    {PW_AVERAGE, fixed(2048), fixed(1)},
    {PW_POLARITY, fixed(1), fixed(1)},
    {PW_UPPER_TOLERANCE, VIRT, VIRT},
    {PW_LOWER_TOLERANCE, VIRT, VIRT},
    {PW_RS232_BAUDRATE, fixed(4), fixed(1)},
    {PW_RS232_MODE, fixed(2), fixed(0)},
    {PW_POWER_A, fixed(1000), fixed(500)},
    {PW_POWER_MODE_A, fixed(1), fixed(0)},
    {PW_VIDEO_THD_A, fixed(250), fixed(100)},
    {PW_TEACH_VALUE_A, VIRT, HALF_VIRT},
    {PW_EVAL_BEGIN_A, VIRT, fixed(1)},
    {PW_EVAL_END_A, VIRT, VIRT},
    {PW_POWER_B, fixed(1000), fixed(500)},
    {PW_POWER_MODE_B, fixed(1), fixed(0)},
    {PW_VIDEO_THD_B, fixed(250), fixed(100)},
    {PW_TEACH_VALUE_B, VIRT, HALF_VIRT},
    {PW_EVAL_BEGIN_B, VIRT, fixed(1)},
    {PW_EVAL_END_B, VIRT, VIRT},
};

} // namespace

void ApplyDisplayRules(unsigned short* parameter, unsigned short virtPixels) {
    for (const Rule& r : kRules) {
        if (parameter[r.word] > valueOf(r.limit, virtPixels))
            parameter[r.word] = valueOf(r.replacement, virtPixels);
    }
}
