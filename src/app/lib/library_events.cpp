// SPDX-License-Identifier: GPL-3.0-or-later
// What the library's listener notes of the device layer's events.
#include "app/lib/library_events.h"

void LibraryEvents::forget() {
    timeoutSeen = false;
    badAnswerSeen = false;
    parametersWereRead = false;
    hardwareWasDescribed = false;
    sensorServed = false;
    incompatibleText.clear();
}

void LibraryEvents::statusShown(const char* text, StatusPlace) {
    const std::string line = text;
    if (onFlashStatus)
        onFlashStatus(line);
    // Every wait that ran out says so in its text; a line closed by its driver says which.
    if (line.find("Timeout") != std::string::npos ||
        line.find("Serial port closed") != std::string::npos)
        timeoutSeen = true;
}

void LibraryEvents::measurementFrameTaken() {
    if (onFrame)
        onFrame();
}

void LibraryEvents::betweenExchanges() {
    if (onBetweenExchanges)
        onBetweenExchanges();
}

void LibraryEvents::videoProfilesStored() {
    if (onProfiles)
        onProfiles();
}

void LibraryEvents::scanBuffersStored(bool) {
    if (onScans)
        onScans();
}

void LibraryEvents::recorderRowWritten(int rows) {
    if (onRowWritten)
        onRowWritten(rows);
}

void LibraryEvents::xflashPageStarted(unsigned short) {
    if (onFlashPage)
        onFlashPage();
}

void LibraryEvents::xflashProgress(unsigned short, int words) {
    if (onFlashProgress)
        onFlashProgress(words);
}

void LibraryEvents::answerTimedOut(unsigned short, int wrongFrames, int bytesQueued) {
    badAnswerSeen = badAnswerSeen || wrongFrames > 0 || bytesQueued > 0;
    timeoutSeen = true;
}
