// SPDX-License-Identifier: GPL-3.0-or-later
// Registration of the simulator's pty in the scope program's port map "com-ports.ini":
// section [PORTS], keys COM<n> = <device path>. Other entries of the file are kept.
#pragma once

#include <string>

namespace kvorsim {

// The map file in the scope program's settings directory: the directory of the executables
// when it is writable, else $XDG_CONFIG_HOME (or ~/.config) + "/kvor-qxdu".
std::string defaultPortMapPath(const std::string& programDirectory);

// Sets COM<com> to devicePath; the file is replaced atomically. False with `error` set when
// the file cannot be written.
bool registerPort(const std::string& mapPath, int com, const std::string& devicePath,
                  std::string& error);
// Removes COM<com>, but only while it still names devicePath (another simulator may have
// taken the number since).
bool unregisterPort(const std::string& mapPath, int com, const std::string& devicePath);

} // namespace kvorsim
