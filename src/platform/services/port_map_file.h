// SPDX-License-Identifier: GPL-3.0-or-later
// The port map file "com-ports.ini" ([PORTS], COM<n> = <device>) as its writers share it: the
// window's connection panel and every kvor-sim. An entry is read and changed line by line, so
// comments, blank lines, other sections and the file's line ends stay as the user wrote them;
// every change is read, made and written under an exclusive lock and replaces the file at
// once. Plain C++ and POSIX, so that the virtual controller uses the same code.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace portmap {

inline constexpr int FIRST_COM = 1;
inline constexpr int LAST_COM = 255;

// The text of a map. Section and key names match in any case and without the blanks around
// them; of two entries with one name the later one counts, as for every reader of .ini files.
class PortMapText {
  public:
    PortMapText() = default;
    explicit PortMapText(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }

    // The device of COM<com>; none without an entry.
    std::optional<std::string> device(int com) const;
    // The COM numbers with an entry, in increasing order.
    std::vector<int> numbers() const;
    // The lowest COM number without an entry; 0 when every one has one.
    int firstFree() const;

    // Gives every entry of COM<com> the device; without one, adds an entry after the last
    // entry of the [PORTS] section (a section is added at the end when there is none).
    void set(int com, const std::string& device);
    // Removes every entry of COM<com>; the lines around it stay.
    void remove(int com);

  private:
    std::string text_;
};

// Reads the map at `path`; a missing file is an empty map. False with `error` set when it
// cannot be read, is not a regular file, or is far larger than any map.
bool readPortMap(const std::string& path, PortMapText& map, std::string& error);

// The longest wait for another writer's lock.
inline constexpr int LOCK_WAIT_MS = 5000;

// Locks the map at `path` (through the lock file "<path>.lock" beside it, waiting up to
// LOCK_WAIT_MS), reads it and hands it to `change`. When `change` returns true the file is
// replaced by the changed text: a temporary file beside it, flushed to the disk, renamed over
// it, with the old file's permissions. The directory is created when missing. False with
// `error` set when the lock, the read or the write failed; the file is then as it was.
bool editPortMap(const std::string& path, const std::function<bool(PortMapText& map)>& change,
                 std::string& error);

} // namespace portmap
