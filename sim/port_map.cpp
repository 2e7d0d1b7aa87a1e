// SPDX-License-Identifier: GPL-3.0-or-later
// Reading, changing and atomically rewriting the port map file.
#include "port_map.h"

#include <SimpleIni.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace kvorsim {

namespace {

constexpr const char* SECTION = "PORTS";
constexpr const char* MAP_FILE = "com-ports.ini";

std::string keyFor(int com) {
    return "COM" + std::to_string(com);
}

bool loadMap(const std::string& path, CSimpleIniA& ini) {
    ini.SetUnicode(false);
    ini.SetSpaces(true);
    const SI_Error result = ini.LoadFile(path.c_str());
    // A missing file is an empty map.
    return result >= 0 || !std::filesystem::exists(path);
}

bool saveMap(const std::string& path, const CSimpleIniA& ini, std::string& error) {
    std::string text;
    ini.Save(text);
    const std::filesystem::path target(path);
    std::error_code ignored;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ignored);
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            error = "cannot write " + temporary + ": " + std::strerror(errno);
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

std::string defaultPortMapPath(const std::string& programDirectory) {
    if (!programDirectory.empty() && ::access(programDirectory.c_str(), W_OK) == 0)
        return (std::filesystem::path(programDirectory) / MAP_FILE).string();
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = std::filesystem::path(home) / ".config";
    else
        config = std::filesystem::temp_directory_path();
    return (config / "kvor-qxdu" / MAP_FILE).string();
}

bool registerPort(const std::string& mapPath, int com, const std::string& devicePath,
                  std::string& error) {
    CSimpleIniA ini;
    if (!loadMap(mapPath, ini)) {
        error = "cannot read " + mapPath;
        return false;
    }
    ini.SetValue(SECTION, keyFor(com).c_str(), devicePath.c_str());
    return saveMap(mapPath, ini, error);
}

bool unregisterPort(const std::string& mapPath, int com, const std::string& devicePath) {
    CSimpleIniA ini;
    if (!loadMap(mapPath, ini))
        return false;
    const char* current = ini.GetValue(SECTION, keyFor(com).c_str(), nullptr);
    if (!current || devicePath != current)
        return false;
    ini.Delete(SECTION, keyFor(com).c_str());
    std::string error;
    return saveMap(mapPath, ini, error);
}

} // namespace kvorsim
