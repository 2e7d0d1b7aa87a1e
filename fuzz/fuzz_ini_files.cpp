// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the .ini readers as the parameter file and the settings file use them: any text reads
// without harm, only the 45 parameter words and usable connection values are taken, the
// parameter file's reader takes for every key what the .ini objects read, and what was read
// writes out and reads back the same.
#include <cstdint>
#include <cstring>
#include <string>

#include "app/app_settings.h"
#include "device/files/parameter_file.h"
#include "device/link/com232.h"
#include "device/model/parameter_model.h"
#include "fuzz_check.h"
#include "platform/gui/ui.h"
#include "platform/services/ini.h"
#include "program_start.h"
#include "protocol/parameter_keys.h"
#include "ui/parameters/parameter_file.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

// A word value the file is unlikely to hold, different for every word.
unsigned short marker(int word) {
    return static_cast<unsigned short>(0xB00B + 7919 * word);
}

bool isParameterWord(int word) {
    for (const ParameterKey& k : kParameterKeys) {
        if (k.word == word)
            return true;
    }
    return false;
}

void checkParameterFile(const std::string& path) {
    unsigned short words[PARAMETER_WORDS];
    for (int i = 0; i < PARAMETER_WORDS; ++i)
        words[i] = marker(i);
    const int found = ReadParaFromFile(words, path.c_str());
    fuzzCheck(found >= -1 && found <= PARAMETER_KEY_COUNT, "the count of words read is sane");
    int changed = 0;
    for (int i = 0; i < PARAMETER_WORDS; ++i) {
        if (words[i] != marker(i)) {
            fuzzCheck(isParameterWord(i), "only parameter words change");
            ++changed;
        }
    }
    fuzzCheck(changed <= (found < 0 ? 0 : found), "no more words change than were read");

    const std::string out = fuzzPath("written.par");
    fuzzCheck(SendParaToFile(words, out.c_str()) == 1, "the words write to a file");
    unsigned short reread[PARAMETER_WORDS] = {};
    fuzzCheck(ReadParaFromFile(reread, out.c_str()) == PARAMETER_KEY_COUNT,
              "a written parameter file holds every word");
    for (const ParameterKey& k : kParameterKeys)
        fuzzCheck(reread[k.word] == words[k.word], "a parameter word reads back the same");
}

bool hasProblem(const ParameterFileValues& values, const ParameterKey& key,
                ParameterValueFault fault) {
    for (const ParameterValueProblem& p : values.problems) {
        if (std::strcmp(p.key, key.key) == 0 && std::strcmp(p.section, key.section) == 0 &&
            p.fault == fault)
            return true;
    }
    return false;
}

// The parameter file's reader splits the text itself, to name lines; it must find for every
// key the value the .ini objects find, as the settings file is read by those.
void checkAgreementWithIniObjects(const std::string& path) {
    const ParameterFileValues values = ReadParameterFileValues(path.c_str());
    IniText ini = Ini_New(0);
    const bool loaded = Ini_ReadFromFile(ini, path.c_str()) == 0;
    fuzzCheck(loaded == values.read, "both read the file, or neither");
    for (const ParameterKey& k : kParameterKeys) {
        int value = 0;
        const bool isInteger = loaded && Ini_GetInt(ini, k.section, k.key, &value) > 0;
        const bool found = values.taken[k.word] ||
                           hasProblem(values, k, ParameterValueFault::NotAWord) ||
                           hasProblem(values, k, ParameterValueFault::NotANumber);
        fuzzCheck(!values.taken[k.word] || (isInteger && value == values.words[k.word]),
                  "a word taken is the value the .ini objects read");
        fuzzCheck(!isInteger || found, "a key the .ini objects read is found");
        fuzzCheck(!hasProblem(values, k, ParameterValueFault::NotANumber) || !isInteger,
                  "a value that is not a number is none to the .ini objects either");
    }
    Ini_Dispose(ini);
}

unsigned short controlValue(int panel, int control) {
    unsigned short value = 0;
    GetCtrlVal(panel, control, &value);
    return value;
}

void checkSettingsFile(const std::string& path) {
    SensorModel& model = sensorModel();
    SensorLink& line = sensorLink();
    PanelHandles& panels = panelHandles();

    // As at start-up: the port, the baud rate and the panel showing them come from the last
    // input otherwise, and a file without a connection item leaves them as they are.
    line.port = 1;
    line.baudIndex = 1;
    SetCtrlVal(panels.pConn, CONN_NUM_COMPORT, 1);
    SetCtrlVal(panels.pConn, CONN_RING_BAUDRATE, 1);
    ReadAppVarFromIniFile(model.parameter, path.c_str());
    fuzzCheck(line.port >= 1 && line.port <= 255, "the COM port is one the program can use");
    fuzzCheck(line.baudIndex <= 4, "the baud-rate index is in the table");
    fuzzCheck(controlValue(panels.pConn, CONN_NUM_COMPORT) == line.port,
              "the connection panel shows the COM port taken");

    unsigned short words[PARAMETER_WORDS];
    std::memcpy(words, model.parameter, sizeof words);
    const unsigned short port = line.port;
    const std::string out = fuzzPath("written.ini");
    fuzzCheck(WriteAppVarToIniFile(words, out.c_str()) == 1, "the settings write to a file");
    line.port = 1;
    ReadAppVarFromIniFile(model.parameter, out.c_str());
    fuzzCheck(line.port == port, "the COM port reads back the same");
    for (const ParameterKey& k : kParameterKeys)
        fuzzCheck(model.parameter[k.word] == words[k.word], "a settings word reads back the same");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    startProgramForFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzPath("input.ini");
    writeFuzzFile(path, data, size);
    checkParameterFile(path);
    checkAgreementWithIniObjects(path);
    checkSettingsFile(path);
    return 0;
}
