// SPDX-License-Identifier: GPL-3.0-or-later
// Progress on standard error, and the outcome of the device layer's steps kept for the command.
#include "app/ctl/console_events.h"

#include <cstdio>

#include <QByteArray>
#include <QString>

#include "platform/services/console_streams.h"
#include "protocol/calibration_file.h"

namespace {

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The status text this thread wrote last, while no other line of it followed: a command that
// fails with that very text does not write it a second time. Per thread, as each port of
// several has its own command.
thread_local std::string statusJustWritten;
// The port this thread's lines name, when several are worked on at once.
thread_local std::string portNamed;

void writeLine(const std::string& text) {
    EndProgressLine();
    // The system's texts are Latin-1 (the micro sign is one byte); the terminal may expect
    // another encoding.
    const QByteArray local = QString::fromLatin1(text.c_str()).toLocal8Bit();
    // A line that starts with the port's name already ("PORT: firmware") keeps it once.
    const bool named = portNamed.empty() || text.rfind(portNamed + ":", 0) == 0 ||
                       text.rfind(portNamed + " (", 0) == 0;
    const std::string port = named ? std::string() : portNamed + ": ";
    // One call per line: the stream's lock keeps lines of several threads whole.
    std::fprintf(stderr, "kvor-ctl: %s%s\n", port.c_str(), local.constData());
    std::fflush(stderr);
}

} // namespace

void ConsoleEvents::note(const std::string& text) const {
    if (verbosity_ != Verbosity::Quiet)
        message(text);
}

void ConsoleEvents::message(const std::string& text) {
    const bool repeated = text == statusJustWritten;
    statusJustWritten.clear();
    if (!repeated)
        writeLine(text);
}

void ConsoleEvents::namePort(const std::string& port) {
    portNamed = port;
}

void ConsoleEvents::statusShown(const char* text, StatusPlace) {
    const std::string line = text;
    // Every wait that ran out says so in its text; a line closed by its driver says which.
    if (contains(line, "Timeout") || contains(line, "Serial port closed"))
        timeoutSeen = true;
    if (flashing_) {
        xflashPages.noteStatus(line);
        // Each chunk of a page repeats its page's text; the progress line says it better.
        if (endsWith(line, "OK!"))
            return;
    }
    // What went wrong is said once by the command; the steps on the way only when asked for.
    if (verbosity_ != Verbosity::Verbose || line.empty() || line == lastStatus_ || statusHeld)
        return;
    lastStatus_ = line;
    writeLine(line);
    statusJustWritten = line;
}

void ConsoleEvents::forgetFailures() {
    timeoutSeen = false;
    badAnswerSeen = false;
}

void ConsoleEvents::answerTimedOut(unsigned short command, int wrongFrames, int bytesQueued) {
    const std::string prefix = "no answer to command " + std::to_string(command) + ": ";
    if (wrongFrames > 0)
        message(prefix + std::to_string(wrongFrames) +
                " frame(s) with another answer code came instead");
    if (bytesQueued > 0)
        message(prefix + std::to_string(bytesQueued) + " bytes came before the time-out");
    badAnswerSeen = badAnswerSeen || wrongFrames > 0 || bytesQueued > 0;
    // Some waits replace their time-out text by their own ("Error reading HARDWARE-info!").
    timeoutSeen = true;
}

void ConsoleEvents::incompatibleHardware(const char* text) {
    incompatibleText = text;
    for (char& c : incompatibleText) {
        if (c == '\n')
            c = ' ';
    }
}

void ConsoleEvents::measurementFrameTaken() {
    if (onFrame)
        onFrame();
}

void ConsoleEvents::videoProfilesStored() {
    if (onProfiles)
        onProfiles();
}

void ConsoleEvents::scanBuffersStored(bool) {
    if (onScans)
        onScans();
}

void ConsoleEvents::startMeter(const std::string& label, int total, const std::string& unit,
                               ProgressMeter::Style style) {
    meter_.reset();
    if (verbosity_ != Verbosity::Quiet && progressShown)
        meter_ = std::make_unique<ProgressMeter>(label, total, unit, style,
                                                 StandardErrorIsTerminal() == 1);
}

void ConsoleEvents::beginRecording(int samples) {
    startMeter("recording", samples, "samples", ProgressMeter::Style::Counter);
}

void ConsoleEvents::recorderRowWritten(int rows) {
    if (meter_)
        meter_->update(rows);
}

void ConsoleEvents::beginFlash(unsigned short channel, int firstPage) {
    startMeter(channel == 1 ? "X-FLASH MASTER" : "X-FLASH SLAVE", LIN_TABLE_WORDS, "words",
               ProgressMeter::Style::Bar);
    flashing_ = true;
    xflashPages.begin(firstPage);
}

void ConsoleEvents::xflashPageStarted(unsigned short) {
    xflashPages.pageStarted();
}

void ConsoleEvents::xflashProgress(unsigned short, int words) {
    if (meter_)
        meter_->update(words);
}

void ConsoleEvents::betweenExchanges() {
    if (onBetweenExchanges)
        onBetweenExchanges();
}
