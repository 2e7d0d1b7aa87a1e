// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing progress on standard error.
#include "app/ctl/progress_meter.h"

#include <cstdio>
#include <string>
#include <utility>

#include "platform/services/interrupt_request.h"

namespace {

constexpr int BAR_WIDTH = 20;
constexpr int QUARTERS = 4;

// Standard error has one cursor: whether a progress line on it waits for its end.
bool lineOpen = false;

} // namespace

void EndProgressLine() {
    if (!lineOpen)
        return;
    std::fputc('\n', stderr);
    std::fflush(stderr);
    lineOpen = false;
}

ProgressMeter::ProgressMeter(std::string label, int total, std::string unit, Style style,
                             bool terminal)
    : label_(std::move(label)), total_(total > 0 ? total : 1), unit_(std::move(unit)),
      style_(style), terminal_(terminal) {}

void ProgressMeter::update(int done) {
    if (done < 0)
        done = 0;
    if (done > total_)
        done = total_;
    // After Ctrl-C the line the terminal echoed "^C" into is left as it is.
    if (InterruptRequested()) {
        EndProgressLine();
        return;
    }
    if (terminal_)
        redraw(done);
    else
        writeQuarter(done);
}

void ProgressMeter::redraw(int done) {
    if (done == shown_)
        return;
    shown_ = done;
    std::fprintf(stderr, "\rkvor-ctl: %s ", label_.c_str());
    if (style_ == Style::Bar) {
        const int filled = done * BAR_WIDTH / total_;
        std::fputc('[', stderr);
        for (int i = 0; i < BAR_WIDTH; ++i)
            std::fputc(i < filled ? '#' : '.', stderr);
        std::fputs("] ", stderr);
    }
    // The count keeps its width, so a redrawn line covers the one before.
    const int width = static_cast<int>(std::to_string(total_).size());
    std::fprintf(stderr, "%*d/%d %s", width, done, total_, unit_.c_str());
    lineOpen = true;
    if (done == total_)
        EndProgressLine();
    std::fflush(stderr);
}

// One line when a quarter is passed; several passed at once give one line.
void ProgressMeter::writeQuarter(int done) {
    const int quarters = done * QUARTERS / total_;
    if (quarters <= quartersWritten_)
        return;
    quartersWritten_ = quarters;
    std::fprintf(stderr, "kvor-ctl: %s %d %% (%d/%d %s)\n", label_.c_str(), done * 100 / total_,
                 done, total_, unit_.c_str());
    std::fflush(stderr);
}
