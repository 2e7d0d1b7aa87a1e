// SPDX-License-Identifier: GPL-3.0-or-later
// .ini objects on SimpleIni: items keep their insertion order, names match without regard to
// letter case and surrounding blanks, files are replaced atomically.
#include "platform/services/ini.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/services/ini_file.h"
#include "platform/services/path_text.h"

struct IniObject {
    CSimpleIniA document;
};

namespace platform {

namespace {

// Far above any settings or parameter file (a few kilobytes).
constexpr qint64 MAX_INI_FILE_BYTES = 1 << 20;

} // namespace

void configureIniDocument(CSimpleIniA& document) {
    document.SetUnicode(false);
    document.SetMultiKey(false);
    document.SetMultiLine(false);
    document.SetSpaces(true);
}

bool loadIniFile(CSimpleIniA& document, const QString& path) {
    // Only a regular file of a sensible size: a device such as /dev/zero never ends, and
    // reading it whole would take all memory.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(MAX_INI_FILE_BYTES + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > MAX_INI_FILE_BYTES)
        return false;
    // Lines SimpleIni cannot parse are skipped; a NUL byte ends the text it looks at.
    return document.LoadData(bytes.constData(), static_cast<std::size_t>(bytes.size())) >= 0;
}

bool saveIniFileAtomically(const CSimpleIniA& document, const QString& path) {
    std::string text;
    if (document.Save(text, false) < 0)
        return false;
    // CR LF, so that the files read the same in Windows editors as the ones written there.
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(text.size() + text.size() / 8));
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            bytes.append('\r');
        bytes.append(text[i]);
    }
    // A save file would put a regular file in place of a device or a folder.
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // An uncommitted save file removes its temporary file and leaves the old file as it was.
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

std::string trimmedName(const char* name) {
    const char* begin = name;
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    const char* end = begin + std::strlen(begin);
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    return std::string(begin, end);
}

} // namespace platform

namespace {

// A name that would break the line syntax when written is refused rather than written.
bool validSection(const std::string& section) {
    return !section.empty() && section.find_first_of("]\r\n") == std::string::npos;
}

bool validKey(const std::string& key) {
    return !key.empty() && key.front() != '[' && key.front() != ';' && key.front() != '#' &&
           key.find_first_of("=\r\n") == std::string::npos;
}

} // namespace

IniText Ini_New(int /*automaticSorting*/) {
    auto* ini = new IniObject;
    platform::configureIniDocument(ini->document);
    return ini;
}

void Ini_Dispose(IniText ini) {
    delete ini;
}

int Ini_PutString(IniText ini, const char* section, const char* key, const char* value) {
    if (ini == nullptr || section == nullptr || key == nullptr || value == nullptr)
        return -1;
    const std::string sectionName = platform::trimmedName(section);
    const std::string keyName = platform::trimmedName(key);
    if (!validSection(sectionName) || !validKey(keyName) || std::strpbrk(value, "\r\n"))
        return -1;
    return ini->document.SetValue(sectionName.c_str(), keyName.c_str(), value) < 0 ? -1 : 0;
}

int Ini_PutInt(IniText ini, const char* section, const char* key, int value) {
    return Ini_PutString(ini, section, key, std::to_string(value).c_str());
}

int Ini_GetInt(IniText ini, const char* section, const char* key, int* value) {
    if (ini == nullptr || section == nullptr || key == nullptr || value == nullptr)
        return -1;
    const std::string sectionName = platform::trimmedName(section);
    const std::string keyName = platform::trimmedName(key);
    const char* text = ini->document.GetValue(sectionName.c_str(), keyName.c_str(), nullptr);
    if (text == nullptr)
        return 0;
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE)
        return 0;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return 0;
    // The whole 32-bit value: callers that hold 16-bit words take its low half themselves.
    *value = static_cast<int>(static_cast<std::uint32_t>(number));
    return 1;
}

int Ini_WriteToFile(IniText ini, const char* path) {
    if (ini == nullptr || path == nullptr || *path == '\0')
        return -1;
    return platform::saveIniFileAtomically(ini->document, platform::pathFromText(path)) ? 0 : -1;
}

int Ini_ReadFromFile(IniText ini, const char* path) {
    if (ini == nullptr || path == nullptr || *path == '\0')
        return -1;
    return platform::loadIniFile(ini->document, platform::pathFromText(path)) ? 0 : -1;
}
