// SPDX-License-Identifier: GPL-3.0-or-later
// How a line monitor entry reads as text: frames by their fields, other bytes in hex.
#include "device/monitor/line_entry.h"

#include <cstdio>

#include "protocol/command_names.h"
#include "protocol/commands.h"
#include "protocol/frame_codec.h"

namespace {

// Turns a line monitor entry into one line of text. FormatLineEntry writes time, port and
// direction, then chooses the body: a whole frame with the sync word of its direction is split
// into fields, other sent or received bytes are labelled and shown in hex, and events get a
// phrase. EntryCode uses the same frame tests, so a frame is filtered by the code its text shows.
// The helpers append to the caller's string and keep no state.
bool isFrame(const LineEntry& e, unsigned short sync) {
    // The lengths are tested first, so the sync word is read only from an entry that holds a full
    // frame.
    return e.total == kvor::FRAME_SIZE && e.kept == kvor::FRAME_SIZE &&
           FrameWordAt(e.bytes, 0) == sync;
}

bool isCommandFrame(const LineEntry& e) {
    return e.kind == LineEntryKind::Sent && isFrame(e, kvor::SYNC_OUT);
}

bool isAnswerFrame(const LineEntry& e) {
    return e.kind == LineEntryKind::Received && isFrame(e, kvor::SYNC_IN);
}

void append(std::string& out, const char* format, auto... values) {
    // Holds 63 characters and cuts what is longer, so long output is built from many small pieces.
    char piece[64];
    std::snprintf(piece, sizeof piece, format, values...);
    out += piece;
}

void appendCode(std::string& out, int code) {
    if (const char* name = kvor::commandName(code))
        append(out, "%s (%d)", name, code);
    else
        append(out, "code %d", code);
}

void appendWords(std::string& out, const unsigned char* bytes, int offset, int count) {
    out += "  words";
    // A word takes two bytes: with offset 6, word 3 is read at byte 12.
    for (int i = 0; i < count; ++i)
        append(out, " %04X", FrameWordAt(bytes, offset + 2 * i));
}

void appendHex(std::string& out, const LineEntry& e) {
    out += ':';
    for (int i = 0; i < e.kept; ++i)
        append(out, " %02X", e.bytes[i]);
    // With 200 bytes on the line and 128 kept, this adds "... (72 more)".
    if (e.total > e.kept)
        append(out, " ... (%d more)", e.total - e.kept);
}

// A command frame: code, argument, the 15 data words.
void appendCommandFrame(std::string& out, const LineEntry& e) {
    appendCode(out, FrameWordAt(e.bytes, kvor::CODE_OFFSET));
    append(out, "  arg %u", FrameWordAt(e.bytes, kvor::ARGUMENT_OFFSET));
    appendWords(out, e.bytes, kvor::DATA_OFFSET, kvor::SENT_WORDS);
}

// An answer: code, then the argument echo and 15 words, or 16 words for the wide codes.
void appendAnswerFrame(std::string& out, const LineEntry& e) {
    const int code = FrameWordAt(e.bytes, kvor::CODE_OFFSET);
    appendCode(out, code);
    // In these answers data follows the code directly, so there is no argument to print.
    if (code == kvor::CMD_MEASURE || kvor::isWideAnswerCode(code)) {
        appendWords(out, e.bytes, kvor::WIDE_DATA_OFFSET, kvor::WIDE_WORDS);
        return;
    }
    append(out, "  arg %u", FrameWordAt(e.bytes, kvor::ARGUMENT_OFFSET));
    appendWords(out, e.bytes, kvor::DATA_OFFSET, kvor::SENT_WORDS);
}

// Received bytes that are not a frame: the answers that come without one, or bytes that did
// not make a frame (junk, a cut frame).
void appendOtherBytes(std::string& out, const LineEntry& e) {
    append(out, "%d bytes", e.total);
    // The label needs both the last command sent and the exact length; a text cut short by one
    // byte reads "no frame".
    if (e.kind == LineEntryKind::Received && e.code == kvor::CMD_FIRMWARE &&
        e.total == kvor::FIRMWARE_TEXT_SIZE)
        out += ", firmware text";
    else if (e.kind == LineEntryKind::Received && e.code == kvor::CMD_DATA64 &&
             e.total == kvor::DATA_BLOCK_BYTES)
        out += ", data block";
    else if (e.kind != LineEntryKind::Flushed)
        out += ", no frame";
    appendHex(out, e);
}

void appendEvent(std::string& out, const LineEntry& e) {
    switch (e.kind) {
    case LineEntryKind::TimedOut:
        out += "time-out: no answer to ";
        appendCode(out, e.code);
        break;
    case LineEntryKind::Flushed:
        out += "flushed ";
        // Flushed bytes are shown in hex even when they would make a whole frame.
        appendOtherBytes(out, e);
        break;
    case LineEntryKind::Opened:
        out += "port opened (";
        // Appended by length, which needs no terminating zero and spares a long path the cut in
        // append.
        out.append(reinterpret_cast<const char*>(e.bytes), static_cast<std::size_t>(e.kept));
        // A latency of 0 is printed; only a negative value, not known, leaves it out.
        if (e.code >= 0)
            append(out, ", USB adapter latency %d ms", e.code);
        out += ')';
        break;
    case LineEntryKind::Closed:
        out += "port closed";
        break;
    // Only Lost comes here, as FormatLineEntry handles sent and received entries itself.
    default:
        out += "port lost: the line failed";
        break;
    }
}

const char* directionOf(LineEntryKind kind) {
    switch (kind) {
    case LineEntryKind::Sent:
        return "PC->";
    case LineEntryKind::Received:
        return "->PC";
    default:
        return "--  ";
    }
}

} // namespace

int EntryCode(const LineEntry& entry) {
    if (entry.kind == LineEntryKind::TimedOut)
        return entry.code;
    if (isCommandFrame(entry) || isAnswerFrame(entry))
        return FrameWordAt(entry.bytes, kvor::CODE_OFFSET);
    // Received bytes that are no frame end here too, although their code field names the last
    // command.
    return -1;
}

std::string FormatLineEntry(const LineEntry& e) {
    std::string out;
    append(out, "%12.3f ms  COM%u  %s  ", e.ms, static_cast<unsigned>(e.port), directionOf(e.kind));
    if (isCommandFrame(e))
        appendCommandFrame(out, e);
    else if (isAnswerFrame(e))
        appendAnswerFrame(out, e);
    else if (e.kind == LineEntryKind::Sent || e.kind == LineEntryKind::Received)
        appendOtherBytes(out, e);
    else
        appendEvent(out, e);
    return out;
}
