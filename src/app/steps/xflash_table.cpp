// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of a table's X-FLASH programming that kvor-ctl and the library share.
#include "app/steps/xflash_table.h"

#include <cstring>

#include "device/files/calibration_file.h"
#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "device/xflash/roles_and_header.h"

namespace {

// Holds the steps around programming one channel's table: loading the file, tracking the pages,
// and sending the header. The file's header stays outside the session until TakeFileHeader copies
// it into the channel's block. XflashPages judges the pages purely from the status texts and page
// starts reported to it.
constexpr int MASTER_FIRST_PAGE = 2;
constexpr int SLAVE_FIRST_PAGE = 6;

bool endsWith(const std::string& text, const std::string& end) {
    // The size test comes first, since a shorter text would make the unsigned subtraction wrap and
    // compare throw.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

int FirstTablePage(unsigned short channel) {
    return channel == 1 ? MASTER_FIRST_PAGE : SLAVE_FIRST_PAGE;
}

const char* HeadName(unsigned short channel) {
    return channel == 1 ? "MASTER" : "SLAVE";
}

std::string PageList(const std::set<int>& pages) {
    std::string text;
    for (int page : pages)
        text += (text.empty() ? "" : ", ") + std::to_string(page);
    return text;
}

bool ReadTableFile(const std::string& path, unsigned short channel, CalibrationChannel& header,
                   std::string& reason) {
    header = *calibrationChannel(channel);
    unsigned short* table = channel == 1 ? sensorModel().linArrayA : sensorModel().linArrayB;
    std::memset(table, 0, LIN_ARRAY_WORDS * sizeof table[0]);
    char text[64] = "";
    if (ReadCalibrationFile(path.c_str(), header, table, text, sizeof text) == CALIB_FILE_READ)
        return true;
    reason = text;
    return false;
}

void TakeFileHeader(unsigned short channel, const CalibrationChannel& header) {
    CalibrationChannel& block = *calibrationChannel(channel);

    for (int word = 0; word < 4; ++word)
        block.header[word] = header.header[word];
    block.range = header.range;
    block.offset = header.offset;
    // Runs after the copies so that it completes the block with the file's values.
    CompleteCalibHeader(channel);
}

bool SendTableHeader(unsigned short channel) {
    const std::string sent = std::string("Calibration Header sent to ") + HeadName(channel) + "!";
    PushSendCalibHeader(channel);
    // Success is read from the status line, so the expected text must match it exactly, head name
    // included.
    return sent == statusLine().szStatus;
}

void XflashPages::begin(int firstPage) {
    firstPage_ = firstPage;
    clearsSeen_ = 0;
    currentPage_ = -1;
    failed_.clear();
    written_.clear();
}

void XflashPages::noteStatus(const std::string& text) {
    // Until a page starts, texts count as clear results in page order: with first page 2, a second
    // text not ending in "OK!" marks page 3.
    if (currentPage_ < 0) {
        if (clearsSeen_ < XFLASH_TABLE_PAGES) {
            if (!endsWith(text, "OK!"))
                failed_.insert(firstPage_ + clearsSeen_);
            ++clearsSeen_;
        }
        return;
    }
    if (endsWith(text, "Error!"))
        failed_.insert(currentPage_);
}

void XflashPages::pageStarted() {
    // The page number comes from counting calls, so each page must be reported once and in order.
    currentPage_ = currentPage_ < 0 ? firstPage_ : currentPage_ + 1;
    written_.insert(currentPage_);
}

std::set<int> XflashPages::missing() const {
    // For pages 2 to 5, a failed clear of 3 and no start after 4 give 3 and 5.
    std::set<int> pages = failed_;
    for (int page = firstPage_; page < firstPage_ + XFLASH_TABLE_PAGES; ++page) {
        if (written_.count(page) == 0)
            pages.insert(page);
    }
    return pages;
}
