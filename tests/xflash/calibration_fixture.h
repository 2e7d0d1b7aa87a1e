// SPDX-License-Identifier: GPL-3.0-or-later
// The program against the virtual controller with the calibration panel shown in its service
// state: calibration files written by the test, file dialogs answered in advance, presses on
// the panel's buttons, and the wire, the status line and the buttons as the user would see them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QByteArray>

#include "sensor_fixture.h"
#include "wire_frame.h"

class CalibrationTest : public SensorTest {
  public:
    // A calibration file's content: the six header values in file order (header word 0, word 1,
    // Range, Offset, word 2, word 3) and the table values.
    struct CalibFile {
        std::vector<std::int64_t> header;
        std::vector<std::int64_t> table;
    };

    using Frame = WireFrame;

    // A well-formed file: "[HEADER]", six "name<TAB>value" lines, "[XFLASH]", one value a line.
    static QByteArray calibText(const CalibFile& file);
    // A table of distinct values that depend on `seed`, and a header with a Range above 16 bits.
    static CalibFile sampleFile(int seed);

  protected:
    void SetUp() override;

    std::string writeFile(const char* name, const QByteArray& bytes) const;

    // Answers the next file dialog with `path` and presses the channel's file button.
    void readFile(int fileButton, const std::string& path);
    // A full click on a calibration-panel button; returns when its callback has returned.
    static void click(int control);

    std::vector<Frame> frames() const;
    std::string wire() const; // every frame in hex, one a line, for failure messages

    static std::vector<std::string> statusHistory();
    static std::string lastStatus();
    static bool dimmed(int control);
    static std::string textBox(int control);
};
