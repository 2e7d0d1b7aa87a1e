// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the parameter file through a platform .ini object, and reading it whole for the
// line-numbered reader.
#include "device/files/parameter_file.h"

#include <cstddef>
#include <string_view>

#include "device/files/ini_text_items.h"
#include "platform/services/files.h"

namespace {

// The limit of the program's .ini files; a parameter file has a few hundred bytes.
constexpr std::size_t MAX_FILE_BYTES = 1 << 20;

} // namespace

int SendParaToFile(const unsigned short* words, const char* path) {
    IniText ini = Ini_New(0);
    IniTextItems items(ini);
    int result = PutParameterItems(items, words);
    if (result == 1 && Ini_WriteToFile(ini, path) < 0)
        result = 0;
    Ini_Dispose(ini);
    return result;
}

ParameterFileValues ReadParameterFileValues(const char* path) {
    std::vector<char> text(MAX_FILE_BYTES + 1, '\0');
    std::size_t length = 0;
    if (ReadTextFile(path, text.data(), text.size(), &length) != 0)
        return {};
    return ParameterValuesFromText(std::string_view(text.data(), length));
}

int ReadParaFromFile(unsigned short* words, const char* path,
                     std::vector<ParameterValueProblem>* problems) {
    const ParameterFileValues values = ReadParameterFileValues(path);
    if (problems != nullptr)
        *problems = values.problems;
    return values.read ? TakeParameterValues(values, words) : -1;
}
