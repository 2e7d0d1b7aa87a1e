// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the calibration file reader with whole files: a failed read leaves the table as it
// was and says why in the status line, a file refused for a value that does not fit its word
// leaves the header as it was too; a good read fills exactly the 1024 table words, and the
// header and table it produced read back the same when written out again.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "fuzz_check.h"
#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "program_start.h"
#include "ui/xflash/calibration_file.h"

namespace {

// Fills the table before a read, so any word the reader writes shows up as a change, unless it
// writes this same value.
constexpr unsigned short UNTOUCHED = 0xA5A5;
constexpr unsigned short MASTER = 1;
// Paired by index with the values in canonicalText, so both lists must keep the same order.
constexpr const char* HEADER_NAMES[6] = {"Sensor-Type", "Serial", "Range",
                                         "Offset",      "Mode",   "Points"};

// The reader gets its path through a file popup, so the scripted answer has to be queued before
// the call; `chosen` starts empty and is dropped on return.
int readFile(const std::string& path, unsigned short* table) {
    PopupSeam_Clear();
    PopupSeam_AnswerFile(path.c_str());
    char chosen[MAX_PATHNAME_LEN] = "";
    return ReadCalibrationDataFromFile(chosen, LIN_TABLE_WORDS, MASTER, table);
}

// Renders a channel and its table as a calibration file: six name-tab-value lines, then one
// decimal word per line, each ended by CR LF.
std::string canonicalText(const CalibrationChannel& block, const unsigned short* table) {
    // Mode and Points are header[2] and header[3], listed after range and offset to match
    // HEADER_NAMES.
    const std::int64_t header[6] = {block.header[0], block.header[1], block.range,
                                    block.offset,    block.header[2], block.header[3]};
    std::string text = "[HEADER]\r\n";
    for (int i = 0; i < 6; ++i)
        text += std::string(HEADER_NAMES[i]) + "\t" + std::to_string(header[i]) + "\r\n";
    text += "[XFLASH]\r\n";
    for (int i = 0; i < LIN_TABLE_WORDS; ++i)
        text += std::to_string(table[i]) + "\r\n";
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    startProgramForFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzPath("input.dat");
    writeFuzzFile(path, data, size);
    // Static, so it still holds the previous input's words until the fill below resets it.
    static unsigned short table[LIN_ARRAY_WORDS];
    std::fill(std::begin(table), std::end(table), UNTOUCHED);
    // Cleared so that the text checked below comes from this read and not from an earlier input.
    SetStatus("");
    const CalibrationChannel headerBefore = *calibrationChannel(MASTER);
    const int read = readFile(path, table);
    fuzzCheck(read == 0 || read == 1, "the reader returns 0 or 1");
    fuzzCheck(std::strlen(statusLine().szStatus) <= STATUS_TEXT_SIZE,
              "the status text keeps its length");
    if (read == 0) {
        // Compares the 27 characters of the prefix only; the reason after it varies.
        fuzzCheck(std::strncmp(statusLine().szStatus, "Calibration file not read: ", 27) == 0,
                  "a failed read says why in the status line");
        for (unsigned short word : table)
            fuzzCheck(word == UNTOUCHED, "a failed read leaves the table untouched");
        const std::string status = statusLine().szStatus;
        // Only these two reasons promise an unchanged header; after any other failure the header
        // is not checked.
        const bool refused = status.find(", not 0..65535") != std::string::npos ||
                             status.find("more than 1024 table values") != std::string::npos;
        const bool headerKept =
            std::memcmp(calibrationChannel(MASTER), &headerBefore, sizeof headerBefore) == 0;
        fuzzCheck(!refused || headerKept, "a value that does not fit leaves the header untouched");
        return 0;
    }
    // The fill left 0xA5A5 here, so zeros prove that the reader wrote these words itself.
    for (int i = LIN_TABLE_WORDS; i < LIN_ARRAY_WORDS; ++i)
        fuzzCheck(table[i] == 0, "the words after the table are zero");

    // Copied by value, because reading the file back goes into the same MASTER channel.
    const CalibrationChannel before = *calibrationChannel(MASTER);
    const std::string text = canonicalText(before, table);
    const std::string again = fuzzPath("again.dat");
    writeFuzzFile(again, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    static unsigned short reread[LIN_ARRAY_WORDS];
    fuzzCheck(readFile(again, reread) == 1, "a written-out table reads back");
    // sizeof covers the whole array, so the words after the table are compared too.
    fuzzCheck(std::memcmp(reread, table, sizeof table) == 0, "the table reads back the same");
    fuzzCheck(std::memcmp(calibrationChannel(MASTER), &before, sizeof before) == 0,
              "the header reads back the same");
    return 0;
}
