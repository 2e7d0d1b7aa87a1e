// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the scope program's port map and taking and giving back one entry in it.
#include "port_map.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "platform/services/port_map_file.h"

namespace kvorsim {

namespace {

constexpr const char* MAP_FILE = "com-ports.ini";
constexpr const char* WINDOW_PROGRAM = "kvor-qxdu";

// The directory of the window program as found from this program's directory.
std::filesystem::path windowDirectory(const std::filesystem::path& programDirectory) {
    std::error_code failed;
    // canonical follows links, so a link beside this program leads to the directory the window
    // really lives in. It fails when nothing is there, and the error code keeps that from
    // throwing.
    const std::filesystem::path window =
        std::filesystem::canonical(programDirectory / WINDOW_PROGRAM, failed);
    if (failed || !std::filesystem::is_regular_file(window, failed) ||
        ::access(window.c_str(), X_OK) != 0)
        return programDirectory;
    return window.parent_path();
}

// Builds the refusal text and repeats the entry as the file spells it, for example "COM3 =
// /dev/ttyS0", so the user sees what holds the number.
std::string taken(int com, const std::string& mapPath, const std::string& device) {
    return "COM" + std::to_string(com) + " is taken in " + mapPath + " (COM" + std::to_string(com) +
           " = " + device + "); give a free number, or --com auto for the first free one";
}

} // namespace

std::string defaultPortMapPath(const std::string& programDirectory) {
    if (!programDirectory.empty()) {
        const std::filesystem::path window = windowDirectory(programDirectory);
        // W_OK on a directory asks whether files can be created in it; a read-only installation
        // therefore goes on to the settings directory of the user.
        if (::access(window.c_str(), W_OK) == 0)
            return (window / MAP_FILE).string();
    }
    std::filesystem::path config;
    // A variable that is set but empty counts as unset. With only HOME=/home/me the result is
    // /home/me/.config/kvor-qxdu/com-ports.ini.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = std::filesystem::path(home) / ".config";
    else
        config = std::filesystem::temp_directory_path();
    return (config / "kvor-qxdu" / MAP_FILE).string();
}

int registerPort(const std::string& mapPath, int com, const std::string& devicePath,
                 std::string& error) {
    // Stays 0 unless the callback below gets as far as setting the entry.
    int registered = 0;
    const bool edited = portmap::editPortMap(
        mapPath,
        [&](portmap::PortMapText& map) {
            const int chosen = com == COM_AUTO ? map.firstFree() : com;
            // firstFree gives 0 when no number is left, so 0 can never be a registered port and
            // serves as the failure result.
            if (chosen == 0) {
                error = "every COM number is taken in " + mapPath;
                return false;
            }
            if (const auto device = map.device(chosen)) {
                error = taken(chosen, mapPath, *device);
                return false;
            }
            map.set(chosen, devicePath);
            registered = chosen;
            return true;
        },
        error);
    // The callback may have set registered although the edit as a whole failed, so both count.
    return edited ? registered : 0;
}

bool unregisterPort(const std::string& mapPath, int com, const std::string& devicePath) {
    bool removed = false;
    std::string error;
    const bool edited = portmap::editPortMap(
        mapPath,
        [&](portmap::PortMapText& map) {
            // A missing entry compares unequal to any path, so it is treated like one that names
            // another device: nothing is removed.
            removed = map.device(com) == devicePath;
            if (removed)
                map.remove(com);
            return removed;
        },
        error);
    // The error text is dropped here; the caller learns only whether the entry is gone through
    // this call.
    return edited && removed;
}

} // namespace kvorsim
