// SPDX-License-Identifier: GPL-3.0-or-later
// X-FLASH programming: the clear and write frames, a page in chunks of eight words with the
// progress bar, and the two look-up write buttons of the calibration panel.
#include "device/xflash/xflash_programming.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "device/device_events.h"
#include "device/link/com232.h"
#include "device/link/exchange.h"
#include "device/link/line_loss.h"
#include "device/link/line_waiter.h"
#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "protocol/frame_codec.h"

namespace {

// X-FLASH counts in 16-bit words: 16 pages of 256 words from 0x1000.
constexpr unsigned short XFLASH_BASE = 0x1000;
constexpr unsigned short PAGE_WORDS = 0x100;
constexpr unsigned short LAST_PAGE = 0x1F00;
constexpr int CHUNK_WORDS = 8;
constexpr int TABLE_PAGES = LIN_TABLE_WORDS / PAGE_WORDS;
// The clear frame carries no data; its data words are filled with this pattern.
constexpr unsigned short CLEAR_FILL = 0x00AA;
// The sensor needs time after a clear before the next page operation.
constexpr double CLEAR_PAUSE = 0.2;

constexpr const char* RANGE_TEXT = "error:FLASH-address out of range";
constexpr const char* TIMEOUT_TEXT = "Timeout-RS-232...";
constexpr const char* INCOMPLETE_TEXT = "X-FLASH table not completely programmed!";
constexpr const char* STOPPED_TEXT = "X-FLASH programming stopped - table incomplete!";

// A channel's four pages and its table in the sensor model.
struct TablePages {
    unsigned short firstPage;
    unsigned short channel;
    unsigned short (SensorModel::*table)[LIN_ARRAY_WORDS];
};

const TablePages MASTER_PAGES = {0x1200, 1, &SensorModel::linArrayA};
const TablePages SLAVE_PAGES = {0x1600, 0, &SensorModel::linArrayB};

unsigned short pageAddress(const TablePages& t, int k) {
    return static_cast<unsigned short>(t.firstPage + k * PAGE_WORDS);
}

// The channel whose pages hold `page`, or null for pages of no channel.
const TablePages* tableOfPage(unsigned short page) {
    for (const TablePages* t : {&MASTER_PAGES, &SLAVE_PAGES}) {
        if (page >= t->firstPage && page <= pageAddress(*t, TABLE_PAGES - 1))
            return t;
    }
    return nullptr;
}

bool addressAccepted(unsigned short address) {
    return address >= kvor::XFLASH_FIRST && address <= kvor::XFLASH_LAST;
}

bool isPageStart(unsigned short address) {
    return address >= XFLASH_BASE && address <= LAST_PAGE && address % PAGE_WORDS == 0;
}

// "<verb> X-FLASH-PAGE: nn ..." with the page number right-aligned in two characters.
void pageText(const char* verb, unsigned short page, char* text, std::size_t size) {
    std::snprintf(text, size, "%s X-FLASH-PAGE: %2d ...", verb, (page - XFLASH_BASE) / PAGE_WORDS);
}

void showStatus(const char* text) {
    SetStatus(text);
    ShowStatus();
}

// Sends the frame built in requestFrame and waits for an ordinary answer; true when it came.
bool exchangeBuiltFrame() {
    sensorLink().answerKind = ANSWER_NONE;
    writeBuiltFrame(sensorLink().port);
    return waitForAnswer(1, TIMEOUT) > 0;
}

void buildClearFrame(unsigned short address) {
    SensorLink& line = sensorLink();

    PutFrameWord(line.requestFrame, 0, kvor::SYNC_OUT);
    PutFrameWord(line.requestFrame, 2, kvor::CMD_XFLASH_CLEAR);
    PutFrameWord(line.requestFrame, 4, address);
    for (int offset = 6; offset < kvor::FRAME_SIZE; offset += 2)
        PutFrameWord(line.requestFrame, offset, CLEAR_FILL);
}

void buildWriteFrame(unsigned short address, unsigned short count, const unsigned short* words) {
    SensorLink& line = sensorLink();

    // Bytes after the data words stay zero.
    std::memset(line.requestFrame, 0, sizeof line.requestFrame);
    PutFrameWord(line.requestFrame, 0, kvor::SYNC_OUT);
    PutFrameWord(line.requestFrame, 2, kvor::CMD_XFLASH_WRITE);
    PutFrameWord(line.requestFrame, 4, address);
    PutFrameWord(line.requestFrame, 6, count);
    const int sent = words == nullptr ? 0 : (count < CHUNK_WORDS ? count : CHUNK_WORDS);
    for (int i = 0; i < sent; ++i)
        PutFrameWord(line.requestFrame, 8 + 2 * i, words[i]);
}

// The sensor answers a write with the chunk's address in its first data word, so the words
// written so far are that address plus the chunk less the table's first page.
void showProgress(const TablePages& t) {
    deviceEvents().xflashProgress(t.channel,
                                  sensorModel().frameWords[0] + CHUNK_WORDS - t.firstPage);
}

// False once no later page can be written (the line is lost) or the window is closing, which
// ends the run as promptly as it ends RUN.
bool programmingGoesOn() {
    return !comLineLost() && !waitsCancelled();
}

// A pause that still serves the line (and, in the window, its events), unlike Delay.
void pauseWaitingForLine(double seconds) {
    const double start = Timer();
    while (Timer() - start < seconds && programmingGoesOn())
        waitForLine(sensorLink().port, kvor::FRAME_SIZE, seconds - (Timer() - start));
}

// Clears the four pages, then writes them. A failed step does not stop the run, since the
// later pages are still worth writing, but the end of the run says the table is incomplete.
void programTable(const TablePages& t) {
    // The window's waits process its events, so a file button may replace or zero the channel's
    // table meanwhile; the run programs the table as it was when the run began, never a mixture.
    unsigned short table[LIN_TABLE_WORDS];
    std::memcpy(table, sensorModel().*t.table, sizeof table);
    bool complete = true;
    for (int k = 0; k < TABLE_PAGES && programmingGoesOn(); ++k) {
        complete = ClearXFLASH(pageAddress(t, k)) == 1 && complete;
        pauseWaitingForLine(CLEAR_PAUSE);
    }
    for (int k = 0; k < TABLE_PAGES && programmingGoesOn(); ++k)
        complete = WritePageToXFLASH(pageAddress(t, k), table + k * PAGE_WORDS) == 1 && complete;
    if (waitsCancelled())
        showStatus(STOPPED_TEXT);
    else if (!complete || comLineLost())
        showStatus(lineFailureText(INCOMPLETE_TEXT));
}

} // namespace

int ClearXFLASH(unsigned short address) {
    if (!addressAccepted(address)) {
        showStatus(RANGE_TEXT);
        return 0;
    }
    sensorModel().parameter[PW_COMMAND] = kvor::CMD_XFLASH_CLEAR;
    buildClearFrame(address);
    char text[STATUS_TEXT_SIZE + 1] = "page address not valid!";
    if (isPageStart(address))
        pageText("Clearing", address, text, sizeof text);
    const bool answered = exchangeBuiltFrame();
    if (answered)
        std::strncat(text, " OK!", sizeof text - std::strlen(text) - 1);
    showStatus(answered ? text : lineFailureText(TIMEOUT_TEXT));
    return answered ? 1 : 0;
}

int WriteXFLASH(unsigned short address, unsigned short count, const unsigned short* words) {
    SensorModel& model = sensorModel();

    if (!addressAccepted(address)) {
        showStatus(RANGE_TEXT);
        return 0;
    }
    model.parameter[PW_COMMAND] = kvor::CMD_XFLASH_WRITE;
    buildWriteFrame(address, count, words);
    // A stale first word must not pass for the address of this chunk.
    std::memset(model.frameWords, 0, sizeof model.frameWords);
    if (exchangeBuiltFrame())
        return 1;
    SetStatus(lineFailureText(TIMEOUT_TEXT));
    return 0;
}

int WritePageToXFLASH(unsigned short page, const unsigned short* words) {
    SetStatus("");
    const TablePages* t = tableOfPage(page);
    if (t != nullptr)
        deviceEvents().xflashPageStarted(t->channel);
    // "Writing X-FLASH-PAGE: nn ..." and room to spare.
    char text[32] = "";
    if (isPageStart(page))
        pageText("Writing", page, text, sizeof text);
    char status[STATUS_TEXT_SIZE + 1];
    for (int e = 0; e < PAGE_WORDS; e += CHUNK_WORDS) {
        if (WriteXFLASH(static_cast<unsigned short>(page + e), CHUNK_WORDS, words + e) == 0) {
            std::snprintf(status, sizeof status, "%s Error!", text);
            showStatus(status);
            return 0;
        }
        std::snprintf(status, sizeof status, "%s OK!", text);
        if (t != nullptr)
            showProgress(*t);
        showStatus(status);
    }
    return 1;
}

void ProgramLookupTable(unsigned short channel) {
    programTable(channel == 1 ? MASTER_PAGES : SLAVE_PAGES);
}
