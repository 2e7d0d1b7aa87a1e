// SPDX-License-Identifier: GPL-3.0-or-later
// Registration of the simulator's pty in the scope program's port map "com-ports.ini":
// section [PORTS], keys COM<n> = <device path>. Only a COM number without an entry is taken,
// and only the simulator's own entry is removed again; the rest of the file stays as it was.
#pragma once

#include <string>

namespace kvorsim {

// A COM number to register as: the lowest one the map has no entry for.
inline constexpr int COM_AUTO = -1;

// The map file in the scope program's settings directory, the one the window and kvor-ctl
// use: the window program's directory when it is writable, else $XDG_CONFIG_HOME (or
// ~/.config) + "/kvor-qxdu". The window program is "kvor-qxdu" beside this program, or the
// file that link beside it leads to (installed, the window lives in a directory of its own);
// without one, this program's own directory stands for it.
std::string defaultPortMapPath(const std::string& programDirectory);

// Sets COM<com> (or, for COM_AUTO, the lowest free number) to devicePath, when the map has no
// entry for it, under the map's lock. Returns the COM number registered; 0 with `error` set
// when the number is taken, every number is, or the map cannot be read or written.
int registerPort(const std::string& mapPath, int com, const std::string& devicePath,
                 std::string& error);
// Removes COM<com>, but only while it still names devicePath (the user may have pointed the
// number elsewhere since).
bool unregisterPort(const std::string& mapPath, int com, const std::string& devicePath);

} // namespace kvorsim
