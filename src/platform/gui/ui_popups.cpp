// SPDX-License-Identifier: GPL-3.0-or-later
// Popups: message, confirmation and file selection, all through one seam that tests script.
#include <cstring>
#include <deque>
#include <vector>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "platform/gui/window_thread.h"
#include "platform/services/path_text.h"

namespace {

// The popups reach this state only after moving to the window thread, since it has no lock of its
// own. Both answer queues are used up front first, one entry per popup.
struct Seam {
    bool scripted = false;
    std::deque<int> confirms;
    std::deque<std::string> files; // empty string: cancelled
    std::vector<PopupRecord> records;
};

// Built on first use, so it is ready whatever order other static objects are set up in.
Seam& seam() {
    static Seam s;
    return s;
}

// Null when no window of the application is active; the dialog then opens without a parent.
QWidget* dialogParent() {
    return QApplication::activeWindow();
}

// With the extension restricted, a name that does not end in one of the filter's extensions
// ("*.dat") gets the first of them, as the file is of that kind whatever the user typed.
QString withRestrictedExtension(const QString& chosen, const char* filter) {
    // With "*.dat;*.txt", "run1" becomes "run1.dat", while "RUN.TXT" is kept because the second
    // pattern matches.
    const QStringList patterns =
        QString::fromLatin1(filter ? filter : "").split(';', Qt::SkipEmptyParts);
    QString first;
    for (const QString& pattern : patterns) {
        const QString p = pattern.trimmed();
        // Patterns such as "*", "*." and "*.*" name no definite extension, so they can neither
        // match nor be appended.
        if (!p.startsWith(QLatin1String("*.")) || p.size() < 3 || p.indexOf('*', 1) >= 0)
            continue;
        // mid(1) keeps the dot, so "mydat" does not count as ending in ".dat".
        if (chosen.endsWith(p.mid(1), Qt::CaseInsensitive))
            return chosen;
        // Only remembered here, as a later pattern may still match the name.
        if (first.isEmpty())
            first = p.mid(1);
    }
    // Without a usable pattern `first` is empty and the name comes back unchanged.
    return chosen + first;
}

// Qt's filter syntax wants "Files (*.ini)" rather than a bare pattern list.
QString qtFilter(const char* filter) {
    // "*.dat;*.txt" becomes "Files (*.dat *.txt);;All files (*)"; Qt separates patterns by spaces
    // and whole filters by ";;".
    const QString patterns = QString::fromLatin1(filter ? filter : "*").replace(';', ' ');
    return QStringLiteral("Files (%1);;All files (*)").arg(patterns);
}

} // namespace

void PopupSeam_SetScripted(bool scripted) {
    seam().scripted = scripted;
}
void PopupSeam_AnswerConfirm(int answer) {
    seam().confirms.push_back(answer);
}
void PopupSeam_AnswerFile(const char* path) {
    // A null path is queued as an empty string and so plays a cancelled dialog.
    seam().files.push_back(path ? path : "");
}
// This is the live list, not a copy: later popups add to it and PopupSeam_Clear empties it.
const std::vector<PopupRecord>& PopupSeam_Records() {
    return seam().records;
}
// Leaves the scripted flag as it is, so popups stay scripted after a clear.
void PopupSeam_Clear() {
    seam().confirms.clear();
    seam().files.clear();
    seam().records.clear();
}

int MessagePopup(const char* title, const char* message) {
    // Capturing by reference works because the caller waits until the call has run or been
    // dropped. The repeated call finds itself on the window thread and goes on below.
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return MessagePopup(title, message); });
    // Recorded before the scripted check, so popups really shown are listed too.
    seam().records.push_back({PopupRecord::Message, title ? title : "", message ? message : ""});
    if (seam().scripted)
        return 0;
    QMessageBox::information(dialogParent(), QString::fromLatin1(title ? title : ""),
                             QString::fromLatin1(message ? message : ""));
    return 0;
}

int ConfirmPopup(const char* title, const char* message) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return ConfirmPopup(title, message); });
    seam().records.push_back({PopupRecord::Confirm, title ? title : "", message ? message : ""});
    if (seam().scripted) {
        // A scripted confirmation with no answer left counts as "no" rather than waiting for a
        // user.
        if (seam().confirms.empty())
            return 0;
        const int answer = seam().confirms.front();
        seam().confirms.pop_front();
        return answer ? 1 : 0;
    }
    return QMessageBox::question(dialogParent(), QString::fromLatin1(title ? title : ""),
                                 QString::fromLatin1(message ? message : "")) == QMessageBox::Yes
               ? 1
               : 0;
}

int FileSelectPopup(const char* directory, const char* defaultName, const char* filter,
                    const char* title, FileSelectButton button, int restrictDirectory,
                    int restrictExtension, int allowCancel, int allowMakeDirectory, char* path,
                    std::size_t pathSize) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] {
            return FileSelectPopup(directory, defaultName, filter, title, button, restrictDirectory,
                                   restrictExtension, allowCancel, allowMakeDirectory, path,
                                   pathSize);
        });
    // The record holds the suggested name, not the file chosen later.
    seam().records.push_back(
        {PopupRecord::FileSelect, title ? title : "", defaultName ? defaultName : ""});
    QString chosen;
    if (seam().scripted) {
        if (!seam().files.empty()) {
            // Scripted paths are read as UTF-8, unlike the Latin-1 arguments, so a script can also
            // supply names that the Latin-1 check below refuses.
            chosen = QString::fromUtf8(seam().files.front().c_str());
            seam().files.pop_front();
        }
    } else {
        const QString start = QString::fromLatin1(directory ? directory : "") + QLatin1Char('/') +
                              QString::fromLatin1(defaultName ? defaultName : "");
        const QString caption = QString::fromLatin1(title ? title : "");
        // Qt's overwrite question is off; the caller learns of an existing file from the return
        // value.
        chosen =
            button == VAL_LOAD_BUTTON
                ? QFileDialog::getOpenFileName(dialogParent(), caption, start, qtFilter(filter))
                : QFileDialog::getSaveFileName(dialogParent(), caption, start, qtFilter(filter),
                                               nullptr, QFileDialog::DontConfirmOverwrite);
    }
    // A null `path` is noticed only here, after the dialog has run or a scripted answer was used
    // up.
    if (chosen.isEmpty() || path == nullptr)
        return VAL_NO_FILE_SELECTED;
    // Done before the length check and the existence test, so both see the final name. A file to
    // load keeps its name as chosen.
    if (restrictExtension && button != VAL_LOAD_BUTTON)
        chosen = withRestrictedExtension(chosen, filter);
    // A path cut to fit the buffer, or with '?' for characters outside Latin-1, would name
    // another file: such a choice is refused and the caller's buffer left as it was.
    std::vector<char> text(pathSize);
    if (!platform::textFromPath(chosen, text.data(), text.size())) {
        // The zero test keeps the unsigned subtraction from wrapping; the one taken off is the
        // terminator.
        const QByteArray why = QStringLiteral("This path cannot be used: it is longer than %1 "
                                              "characters or holds characters outside "
                                              "Latin-1.\n%2")
                                   .arg(pathSize == 0 ? 0 : pathSize - 1)
                                   .arg(chosen)
                                   .toLatin1();
        // Adds a Message record after the FileSelect one.
        MessagePopup(title, why.constData());
        return VAL_NO_FILE_SELECTED;
    }
    // Copies all `pathSize` bytes, not just the text, so the caller's buffer must really be that
    // large.
    std::memcpy(path, text.data(), text.size());
    return QFileInfo::exists(chosen) ? VAL_EXISTING_FILE_SELECTED : VAL_NEW_FILE_SELECTED;
}
