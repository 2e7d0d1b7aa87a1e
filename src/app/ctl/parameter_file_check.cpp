// SPDX-License-Identifier: GPL-3.0-or-later
// Telling why a parameter file cannot be sent.
#include "app/ctl/parameter_file_check.h"

#include <QFile>
#include <QFileInfo>

#include "device/files/parameter_file.h"
#include "protocol/parameter_words.h"

namespace {

// Lines looked at for a section: a parameter file has about fifty.
constexpr int MAX_LINES = 100000;

// A "[PARA0]", "[PARA1]" or "[PARA2]" line, in any case and with blanks around the name, as
// the .ini reader takes it.
bool hasParameterSection(QFile& file) {
    for (int n = 0; n < MAX_LINES && !file.atEnd(); ++n) {
        const QByteArray line = file.readLine(4096).trimmed();
        if (!line.startsWith('[') || !line.endsWith(']'))
            continue;
        const QByteArray name = line.mid(1, line.size() - 2).trimmed().toUpper();
        if (name == "PARA0" || name == "PARA1" || name == "PARA2")
            return true;
    }
    return false;
}

} // namespace

std::string ParameterFileProblem(const std::string& path) {
    const QString name = QString::fromLocal8Bit(path.c_str());
    const QFileInfo info(name);
    if (!info.exists())
        return "no such file";
    if (info.isDir())
        return "a directory, not a file";
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return "cannot be read: " + file.errorString().toStdString();
    if (!hasParameterSection(file))
        return "no [PARA0], [PARA1] or [PARA2] section";
    unsigned short words[PARAMETER_WORDS] = {};
    const int read = ReadParaFromFile(words, path.c_str());
    if (read < 0)
        return "not readable as an .ini file";
    if (read == 0)
        return "no parameter key (Eval-Mode, Power-A, ...) with a whole number in its sections";
    return {};
}
