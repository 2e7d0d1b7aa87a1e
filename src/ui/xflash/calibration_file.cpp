// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a channel's calibration file (a [HEADER] section of six named values, an [XFLASH]
// section of 1024 table values) and the calibration panel's two file buttons.
#include "ui/xflash/calibration_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "protocol/calibration_words.h"
#include "ui/parameters/parameter_panels.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

// A calibration file holds about 1100 numbers; anything near this size is not one, and the
// limit keeps the whole-file read bounded.
constexpr std::size_t CALIB_FILE_MAX_BYTES = 1024 * 1024;
constexpr int HEADER_ITEMS = 6;

constexpr const char* HEADER_TAG = "[HEADER]";
constexpr const char* TABLE_TAG = "[XFLASH]";
constexpr const char* NO_FILE_TEXT = "No Calibration-Data-File selected!";

struct ChannelControls {
    unsigned short channel;
    unsigned short* table;
    int fileName, lookupButton, headerButton;
    const char* readText;
};

const ChannelControls MASTER_CONTROLS = {1,
                                         sensorModel().linArrayA,
                                         CALIB_FILE_NAME_A,
                                         CALIB_BTN_LOOKUP_A,
                                         CALIB_BTN_HEADER_A,
                                         "Calibration-Data-File read for MASTER!"};
const ChannelControls SLAVE_CONTROLS = {0,
                                        sensorModel().linArrayB,
                                        CALIB_FILE_NAME_B,
                                        CALIB_BTN_LOOKUP_B,
                                        CALIB_BTN_HEADER_B,
                                        "Calibration-Data-File read for SLAVE!"};

int fail(const char* reason) {
    char text[STATUS_TEXT_SIZE + 1];
    std::snprintf(text, sizeof text, "Calibration file not read: %s", reason);
    SetStatus(text);
    ShowStatus();
    return 0;
}

// The file's header order: header word 0, header word 1, Range, Offset, header word 2, word 3.
// Header words keep their low 16 bits, Range and Offset their 32 bits.
void storeHeaderItem(CalibrationChannel& block, int item, std::int64_t value) {
    const auto word = static_cast<unsigned short>(value);
    const auto wide = static_cast<std::uint32_t>(value);
    switch (item) {
    case 0:
        block.header[0] = word;
        break;
    case 1:
        block.header[1] = word;
        break;
    case 2:
        block.range = wide;
        break;
    case 3:
        block.offset = wide;
        break;
    case 4:
        block.header[2] = word;
        break;
    default:
        block.header[3] = word;
        break;
    }
}

// Each item is a name (not used) and a number. Values go into the block as they are read, so
// a file that fails later still leaves the header values read before.
bool readHeader(WordScanner& scanner, CalibrationChannel& block) {
    for (int item = 0; item < HEADER_ITEMS; ++item) {
        Word name{}, number{};
        std::int64_t value = 0;
        if (!NextWord(scanner, name) || !NextWord(scanner, number) || !WordToNumber(number, value))
            return false;
        storeHeaderItem(block, item, value);
    }
    return true;
}

// Reads the table values into `values`; returns how many valid numbers came before the first
// word that is not one, at most LIN_TABLE_WORDS. Nothing after the last value is looked at.
int readTable(WordScanner& scanner, unsigned short* values) {
    for (int i = 0; i < LIN_TABLE_WORDS; ++i) {
        Word word{};
        std::int64_t value = 0;
        if (!NextWord(scanner, word) || !WordToNumber(word, value))
            return i;
        values[i] = static_cast<unsigned short>(value);
    }
    return LIN_TABLE_WORDS;
}

int parseCalibrationText(const char* text, std::size_t length, CalibrationChannel& block,
                         unsigned short* table) {
    WordScanner scanner{text, length, 0};
    Word word{};
    if (!NextWord(scanner, word))
        return fail("the file is empty");
    // Without a header the first word is skipped, and the next one must open the table.
    if (WordBeginsWith(word, HEADER_TAG) && !readHeader(scanner, block))
        return fail("bad [HEADER] (six names with 32-bit numbers)");
    if (!NextWord(scanner, word) || !WordBeginsWith(word, TABLE_TAG))
        return fail("no [XFLASH] section after the header");
    unsigned short values[LIN_ARRAY_WORDS] = {};
    const int count = readTable(scanner, values);
    if (count < LIN_TABLE_WORDS) {
        // At most 39 characters, so the status text keeps its 72.
        char reason[40];
        std::snprintf(reason, sizeof reason, "table value %hu missing or not 32-bit",
                      static_cast<unsigned short>(count + 1));
        return fail(reason);
    }
    std::memcpy(table, values, sizeof values);
    return 1;
}

int readFileText(const char* path, std::vector<char>& text, std::size_t& length) {
    text.assign(CALIB_FILE_MAX_BYTES + 1, '\0');
    switch (ReadTextFile(path, text.data(), text.size(), &length)) {
    case 0:
        return 1;
    case READ_TEXT_TOO_LARGE:
        return fail("the file is larger than 1 MiB");
    case READ_TEXT_CANNOT_OPEN:
        return fail("the file cannot be opened");
    default:
        return fail("the file cannot be read");
    }
}

int selectCalibFile(const ChannelControls& c) {
    PanelHandles& panels = panelHandles();

    std::memset(c.table, 0, LIN_ARRAY_WORDS * sizeof c.table[0]);
    char path[MAX_PATHNAME_LEN] = "";
    const int read = ReadCalibrationDataFromFile(path, LIN_TABLE_WORDS, c.channel, c.table);
    if (read == 1) {
        ResetTextBox(panels.pCalib, c.fileName, path);
        SetCalibPanelValues(c.channel);
        SetStatus(c.readText);
        ShowStatus();
    } else {
        ResetTextBox(panels.pCalib, c.fileName, NO_FILE_TEXT);
    }
    // The table is all zero after a failed read; such a table must never reach the sensor.
    SetCtrlAttribute(panels.pCalib, c.lookupButton, ATTR_DIMMED, read != 1);
    SetCtrlAttribute(panels.pCalib, c.headerButton, ATTR_DIMMED, read != 1);
    return 0;
}

} // namespace

int ReadCalibrationDataFromFile(char* path, int, unsigned short channel, unsigned short* table) {
    CalibrationChannel* block = calibrationChannel(channel);
    if (path == nullptr || table == nullptr || block == nullptr)
        return fail("no such channel");
    const int chosen = FileSelectPopup(programFiles().proj_dir, "XF-LINEAR.DAT", "*.dat",
                                       "K-VOR-XFLASH-Calibration-File", VAL_LOAD_BUTTON, 0, 1, 1, 1,
                                       path, MAX_PATHNAME_LEN);
    if (chosen == VAL_NO_FILE_SELECTED)
        return fail("no file selected");
    std::vector<char> text;
    std::size_t length = 0;
    if (!readFileText(path, text, length))
        return 0;
    return parseCalibrationText(text.data(), length, *block, table);
}

int CC_PICBTNSelectCalibFileMA(int, int, int event, void*, int, int) {
    return event == EVENT_COMMIT ? selectCalibFile(MASTER_CONTROLS) : 0;
}

int CC_PICBTNSelectCalibFileSL(int, int, int event, void*, int, int) {
    return event == EVENT_COMMIT ? selectCalibFile(SLAVE_CONTROLS) : 0;
}
