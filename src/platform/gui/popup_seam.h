// SPDX-License-Identifier: GPL-3.0-or-later
// The one seam through which every popup passes. Tests switch it to scripted mode and answer
// popups in advance, so no test ever waits on a modal dialog.
#pragma once

#include <string>
#include <vector>

struct PopupRecord {
    enum Kind { Message, Confirm, FileSelect } kind;
    std::string title;
    std::string text; // message text, or the default file name of a file dialog
};

// In scripted mode popups are answered from the queues below and recorded; an empty queue
// answers "no" or "cancelled".
void PopupSeam_SetScripted(bool scripted);
void PopupSeam_AnswerConfirm(int answer);
// A null path answers "cancelled"; otherwise the file dialog returns this path (UTF-8, as a user
// may choose any name) and reports it as an existing or a new file by what is on disk.
void PopupSeam_AnswerFile(const char* path);
const std::vector<PopupRecord>& PopupSeam_Records();
void PopupSeam_Clear();
