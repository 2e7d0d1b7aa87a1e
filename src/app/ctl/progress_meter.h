// SPDX-License-Identifier: GPL-3.0-or-later
// Progress of a long command (X-FLASH programming, a recording) on standard error: on a
// terminal one line redrawn in place, a bar or a counter; in a file or pipe a line at each
// quarter, so that a log holds four lines and not a thousand.
#pragma once

#include <string>

class ProgressMeter {
  public:
    enum class Style { Bar, Counter };

    // `label` names the work ("X-FLASH MASTER"), `total` how much of `unit` ("words") it is.
    ProgressMeter(std::string label, int total, std::string unit, Style style, bool terminal);

    // `done` of the total are done; draws the line or writes a quarter's line.
    void update(int done);

  private:
    void redraw(int done);
    void writeQuarter(int done);

    std::string label_;
    int total_;
    std::string unit_;
    Style style_;
    bool terminal_;
    int shown_ = -1;
    int quartersWritten_ = 0;
};

// Ends a progress line left open on a terminal, so that what is written next (a message, the
// shell's prompt after Ctrl-C) starts on a line of its own.
void EndProgressLine();
