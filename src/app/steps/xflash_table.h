// SPDX-License-Identifier: GPL-3.0-or-later
// Programming a calibration file into a channel's X-FLASH as kvor-ctl and the library do it:
// the file read before the port is touched, its table programmed page by page with the pages
// that failed counted from the status texts, then the file's calibration header sent.
// Channels: 1 MASTER, 0 SLAVE.
#pragma once

#include <set>
#include <string>

#include "protocol/calibration_file.h"

// Page numbers as the status texts count them: MASTER pages 2-5, SLAVE pages 6-9.
inline constexpr int XFLASH_TABLE_PAGES = 4;
int FirstTablePage(unsigned short channel);
const char* HeadName(unsigned short channel);
// Page numbers as a message lists them: "3, 4".
std::string PageList(const std::set<int>& pages);

// Reads the calibration file at `path`: its table into the channel's table of the session in
// use (cleared first), its header fields into `header`, which starts as the channel's block.
// False with the reason when the window would refuse the file; nothing is sent either way.
bool ReadTableFile(const std::string& path, unsigned short channel, CalibrationChannel& header,
                   std::string& reason);
// The header fields the file gave take the place of those the identification read; the block
// is then completed as the calibration panel's header button completes it.
void TakeFileHeader(unsigned short channel, const CalibrationChannel& header);
// Sends the channel's calibration header; true when the controller confirmed it.
bool SendTableHeader(unsigned short channel);

// The pages of one table's programming, told by the status texts and page starts it shows.
class XflashPages {
  public:
    void begin(int firstPage);
    // The four clears each end with one status text (the page's "... OK!" or a time-out); then
    // each page's write starts with pageStarted() and fails with a text ending in "Error!".
    void noteStatus(const std::string& text);
    void pageStarted();
    // The pages whose clear or write failed or whose write never began.
    std::set<int> missing() const;

  private:
    int firstPage_ = 0;
    int clearsSeen_ = 0;
    int currentPage_ = -1;
    std::set<int> failed_;
    std::set<int> written_;
};
