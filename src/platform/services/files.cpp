// SPDX-License-Identifier: GPL-3.0-or-later
// File, path and date services: the project directory, path joining, file information and
// attributes, deletion, appending, bounded whole-file reading, and the date and time texts.
#include "platform/services/files.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "platform/services/path_text.h"

namespace {

QString& projectDirOverride() {
    static QString directory;
    return directory;
}

struct DateTimeOverride {
    bool active = false;
    char date[sizeof "MM-DD-YYYY"] = {};
    char time[sizeof "HH:MM:SS"] = {};
};

DateTimeOverride& dateTimeOverride() {
    static DateTimeOverride fixed;
    return fixed;
}

#ifdef Q_OS_WIN
constexpr char PATH_SEPARATOR = '\\';
bool isSeparator(char c) {
    return c == '\\' || c == '/';
}
#else
constexpr char PATH_SEPARATOR = '/';
bool isSeparator(char c) {
    return c == '/';
}
#endif

std::filesystem::path fileSystemPath(const char* path) {
    return std::filesystem::path(platform::pathFromText(path).toStdU16String());
}

// 1 set, 0 clear, -1 leave: anything else is a caller's mistake.
bool validAttributeValue(int value) {
    return value >= -1 && value <= 1;
}

constexpr QFile::Permissions WRITE_PERMISSIONS =
    QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;

// The directory of the program the application is named after, found from the directory of
// the running one: the window program finds itself; kvor-ctl (and kvor-sim) are installed
// beside a link to it, while it lives in a directory of its own, and take its directory, so
// that all three share one settings directory in every layout. Without such a program beside
// it the running program's own directory stands for it.
QString windowProgramDirectory(const QString& ownDirectory) {
    const QString link = QDir(ownDirectory).filePath(QCoreApplication::applicationName());
    const QFileInfo window(QFileInfo(link).canonicalFilePath());
    if (window.filePath().isEmpty() || !window.isFile() || !window.isExecutable())
        return ownDirectory;
    return window.path();
}

} // namespace

void SetProjectDirOverride(const char* directory) {
    projectDirOverride() = directory == nullptr ? QString() : platform::pathFromText(directory);
}

int GetProjectDir(char* directory, std::size_t size) {
    if (directory == nullptr || size == 0)
        return -1;
    directory[0] = '\0';
    QString path = projectDirOverride();
    if (path.isEmpty()) {
        if (QCoreApplication::instance() == nullptr)
            return -1;
        path = windowProgramDirectory(QCoreApplication::applicationDirPath());
        // An installed program usually lives in a directory its user cannot write to; its
        // files then go to the user's own configuration directory.
        if (!QFileInfo(path).isWritable()) {
            path = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
            if (path.isEmpty() || !QDir().mkpath(path))
                return -1;
        }
    }
    return platform::textFromPath(path, directory, size) ? 0 : -1;
}

int MakePathname(const char* directory, const char* fileName, char* path, std::size_t size) {
    if (directory == nullptr || fileName == nullptr || path == nullptr || size == 0)
        return -1;
    path[0] = '\0';
    const std::size_t directoryLength = std::strlen(directory);
    const std::size_t nameLength = std::strlen(fileName);
    const bool separator = directoryLength > 0 && !isSeparator(directory[directoryLength - 1]);
    const std::size_t length = directoryLength + (separator ? 1 : 0) + nameLength;
    if (length >= size)
        return -1;
    std::memcpy(path, directory, directoryLength);
    if (separator)
        path[directoryLength] = PATH_SEPARATOR;
    std::memcpy(path + directoryLength + (separator ? 1 : 0), fileName, nameLength);
    path[length] = '\0';
    return 0;
}

int GetFileInfo(const char* path, long* size) {
    if (path == nullptr)
        return -1;
    std::error_code error;
    const std::filesystem::path fsPath = fileSystemPath(path);
    const std::filesystem::file_status status = std::filesystem::status(fsPath, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return 0;
    if (error)
        return -1;
    if (size != nullptr) {
        long bytes = 0;
        if (std::filesystem::is_regular_file(status)) {
            const auto fileSize = std::filesystem::file_size(fsPath, error);
            if (error)
                return -1;
            bytes = static_cast<long>(fileSize);
        }
        *size = bytes;
    }
    return 1;
}

int SetFileAttrs(const char* path, int readOnly, int system, int hidden, int archive) {
    if (path == nullptr || !validAttributeValue(readOnly) || !validAttributeValue(system) ||
        !validAttributeValue(hidden) || !validAttributeValue(archive))
        return -1;
    const QString name = platform::pathFromText(path);
    if (!QFileInfo::exists(name))
        return -1;
    if (readOnly != -1) {
        QFile::Permissions permissions = QFile::permissions(name);
        // Clearing read-only gives write access to the owner only, never to everybody.
        if (readOnly == 1)
            permissions &= ~WRITE_PERMISSIONS;
        else
            permissions |= QFile::WriteOwner | QFile::WriteUser;
        if (!QFile::setPermissions(name, permissions))
            return -1;
    }
#ifdef Q_OS_WIN
    const std::wstring wide = name.toStdWString();
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return -1;
    const auto apply = [&attributes](int value, DWORD bit) {
        if (value == 1)
            attributes |= bit;
        else if (value == 0)
            attributes &= ~bit;
    };
    apply(system, FILE_ATTRIBUTE_SYSTEM);
    apply(hidden, FILE_ATTRIBUTE_HIDDEN);
    apply(archive, FILE_ATTRIBUTE_ARCHIVE);
    if (!SetFileAttributesW(wide.c_str(), attributes))
        return -1;
#else
    // No hidden, system or archive attribute on this file system.
    (void)system;
    (void)hidden;
    (void)archive;
#endif
    return 0;
}

int GetFileAttrs(const char* path, int* readOnly, int* system, int* hidden, int* archive) {
    if (path == nullptr)
        return -1;
    const QString name = platform::pathFromText(path);
    const QFileInfo info(name);
    if (!info.exists())
        return -1;
    int systemValue = 0;
    int hiddenValue = 0;
    int archiveValue = 0;
#ifdef Q_OS_WIN
    const DWORD attributes = GetFileAttributesW(name.toStdWString().c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return -1;
    systemValue = (attributes & FILE_ATTRIBUTE_SYSTEM) ? 1 : 0;
    hiddenValue = (attributes & FILE_ATTRIBUTE_HIDDEN) ? 1 : 0;
    archiveValue = (attributes & FILE_ATTRIBUTE_ARCHIVE) ? 1 : 0;
#endif
    if (readOnly != nullptr)
        *readOnly = (info.permissions() & QFile::WriteOwner) ? 0 : 1;
    if (system != nullptr)
        *system = systemValue;
    if (hidden != nullptr)
        *hidden = hiddenValue;
    if (archive != nullptr)
        *archive = archiveValue;
    return 0;
}

int CVI_DeleteFile(const char* path) {
    if (path == nullptr)
        return -1;
    return QFile::remove(platform::pathFromText(path)) ? 0 : -1;
}

int ReadTextFile(const char* path, char* buffer, std::size_t size, std::size_t* length) {
    if (length != nullptr)
        *length = 0;
    if (buffer == nullptr || size == 0)
        return READ_TEXT_CANNOT_OPEN;
    buffer[0] = '\0';
    if (path == nullptr || length == nullptr)
        return READ_TEXT_CANNOT_OPEN;
    QFile file(platform::pathFromText(path));
    // A directory or a device would open but is no text file to read whole.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return READ_TEXT_CANNOT_OPEN;
    const qint64 room = static_cast<qint64>(size - 1);
    qint64 total = 0;
    while (total < room) {
        const qint64 got = file.read(buffer + total, room - total);
        if (got < 0) {
            buffer[0] = '\0';
            return READ_TEXT_READ_ERROR;
        }
        if (got == 0)
            break;
        total += got;
    }
    // The size reported before reading may be stale, so a byte beyond the room decides.
    char extra = 0;
    if (total == room && file.read(&extra, 1) == 1) {
        buffer[0] = '\0';
        return READ_TEXT_TOO_LARGE;
    }
    buffer[total] = '\0';
    *length = static_cast<std::size_t>(total);
    return 0;
}

const char* DateStr() {
    if (dateTimeOverride().active)
        return dateTimeOverride().date;
    static char text[sizeof "MM-DD-YYYY"];
    const QByteArray date = QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")).toLatin1();
    qstrncpy(text, date.constData(), sizeof text);
    return text;
}

const char* TimeStr() {
    if (dateTimeOverride().active)
        return dateTimeOverride().time;
    static char text[sizeof "HH:MM:SS"];
    const QByteArray time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toLatin1();
    qstrncpy(text, time.constData(), sizeof text);
    return text;
}

void SetDateTimeOverride(const char* date, const char* time) {
    DateTimeOverride& fixed = dateTimeOverride();
    fixed.active = date != nullptr && time != nullptr;
    qstrncpy(fixed.date, fixed.active ? date : "", sizeof fixed.date);
    qstrncpy(fixed.time, fixed.active ? time : "", sizeof fixed.time);
}

int WriteWholeFile(const char* path, const char* bytes, std::size_t length) {
    if (path == nullptr || (bytes == nullptr && length > 0))
        return -1;
    QSaveFile file(platform::pathFromText(path));
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    const qint64 written = file.write(bytes, static_cast<qint64>(length));
    if (written != static_cast<qint64>(length)) {
        file.cancelWriting();
        return -1;
    }
    return file.commit() ? 0 : -1;
}

int AppendToFile(const char* path, const char* bytes, std::size_t length) {
    if (path == nullptr || (bytes == nullptr && length > 0))
        return -1;
    QFile file(platform::pathFromText(path));
    if (!file.open(QIODevice::Append))
        return -1;
    const qint64 written = file.write(bytes, static_cast<qint64>(length));
    // The write only fills Qt's buffer; a full disk shows in the flush.
    const bool flushed = file.flush();
    file.close();
    const bool ok =
        written == static_cast<qint64>(length) && flushed && file.error() == QFileDevice::NoError;
    return ok ? 0 : -1;
}
