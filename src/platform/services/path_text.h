// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions between the program's Latin-1 path texts and Qt strings, shared by the file,
// .ini and port-map services (internal to the platform layer).
#pragma once

#include <cstddef>
#include <cstring>

#include <QDir>
#include <QString>

namespace platform {

// A path as the program holds it (Latin-1 bytes) turned into a Qt string.
inline QString pathFromText(const char* text) {
    return QString::fromLatin1(text);
}

// Copies `path` into `buffer` as Latin-1 with its native separators. False when a character has
// no Latin-1 byte or the text does not fit `size` bytes with its terminating zero; the buffer
// then holds an empty text.
inline bool textFromPath(const QString& path, char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0)
        return false;
    buffer[0] = '\0';
    const QString native = QDir::toNativeSeparators(path);
    for (QChar c : native) {
        if (c.unicode() > 0xFF)
            return false;
    }
    const QByteArray bytes = native.toLatin1();
    if (static_cast<std::size_t>(bytes.size()) >= size)
        return false;
    std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(bytes.size()) + 1);
    return true;
}

} // namespace platform
