// SPDX-License-Identifier: GPL-3.0-or-later
// Every device event as a line of text.
#include "recording_events.h"

#include <algorithm>

namespace {

// Turns the device layer's callbacks into plain text that tests compare word for word. Each
// override builds its line and passes it to note, which first appends it to lines and then calls
// onEvent, so a handler that counts lines finds the current one already included. Nothing is
// filtered or merged, and lines keeps the order in which the events came until a test clears it.
const char* modeName(AcquisitionMode mode) {
    switch (mode) {
    case AcquisitionMode::Run:
        return "RUN";
    case AcquisitionMode::Video:
        return "VIDEO";
    // Any value other than Run and Video reads as DATA, so a mode added to the enumeration would
    // be reported as DATA until it gets a case here.
    default:
        return "DATA";
    }
}

} // namespace

// Compares whole lines: "frame" does not match "timed out 8 after 2 wrong frames". To test for the
// start of a line, search lines directly.
std::size_t RecordingEvents::count(const std::string& line) const {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

std::string RecordingEvents::all() const {
    std::string text;
    for (const auto& line : lines)
        text += "  " + line + "\n";
    return text;
}

// The handler is given this function's own copy, not the element in lines, so it may clear lines
// or set off further events without losing the text it is reading.
void RecordingEvents::note(std::string line) {
    lines.push_back(line);
    if (onEvent)
        onEvent(line);
}

// Any place other than Main is written as "status both".
void RecordingEvents::statusShown(const char* text, StatusPlace place) {
    note(std::string(place == StatusPlace::Main ? "status " : "status both ") + text);
}
void RecordingEvents::portOpening(unsigned short port) {
    note("port opening " + std::to_string(port));
}
void RecordingEvents::portAccessHint(const char* hint) {
    note(std::string("access hint ") + hint);
}
void RecordingEvents::connectionOffered() {
    note("connection offered");
}
void RecordingEvents::sensorButtonsUsable(bool usable) {
    note(usable ? "buttons usable" : "buttons not usable");
}
void RecordingEvents::incompatibleHardware(const char* text) {
    note(std::string("incompatible ") + text);
}
void RecordingEvents::hardwareDescribed(unsigned short reportedLine) {
    note("hardware " + std::to_string(reportedLine));
}
void RecordingEvents::parametersRead() {
    note("parameters read");
}
void RecordingEvents::modeStarted(AcquisitionMode mode) {
    note(std::string("started ") + modeName(mode));
}
void RecordingEvents::measurementFrameTaken() {
    note("frame");
}
void RecordingEvents::videoProfilesStored() {
    note("profiles");
}
void RecordingEvents::scanBuffersStored(bool normalised) {
    note(normalised ? "scans normalised" : "scans raw");
}
void RecordingEvents::modeStopped() {
    note("stopped");
}
void RecordingEvents::modeEnded(AcquisitionMode mode) {
    note(std::string("ended ") + modeName(mode));
}
void RecordingEvents::calibrationHeaderRead(unsigned short channel) {
    note("calibration header " + std::to_string(channel));
}
void RecordingEvents::millimetreScaleRead() {
    note("mm scale");
}
void RecordingEvents::recordingStarted() {
    note("recording started");
}
void RecordingEvents::recordingStep(const char* text) {
    note(std::string("recording step ") + text);
}
void RecordingEvents::recorderSampleTaken() {
    note("sample");
}
void RecordingEvents::recorderRowWritten(int rows) {
    note("row " + std::to_string(rows));
}
void RecordingEvents::recordingElapsed(int seconds) {
    note("elapsed " + std::to_string(seconds));
}
void RecordingEvents::recordingEnded(int end) {
    note("recording ended " + std::to_string(end));
}
void RecordingEvents::xflashPageStarted(unsigned short channel) {
    note("page " + std::to_string(channel));
}
void RecordingEvents::xflashProgress(unsigned short channel, int words) {
    note("progress " + std::to_string(channel) + " " + std::to_string(words));
}
void RecordingEvents::betweenExchanges() {
    note("between");
}
// The two suffixes are independent and are left out at zero: (5, 0, 0) gives "timed out 5", while
// (5, 2, 7) gives "timed out 5 after 2 wrong frames after 7 bytes".
void RecordingEvents::answerTimedOut(unsigned short command, int wrongFrames, int bytesQueued) {
    note("timed out " + std::to_string(command) +
         (wrongFrames > 0 ? " after " + std::to_string(wrongFrames) + " wrong frames" : "") +
         (bytesQueued > 0 ? " after " + std::to_string(bytesQueued) + " bytes" : ""));
}
