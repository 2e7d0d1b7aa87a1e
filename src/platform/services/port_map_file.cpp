// SPDX-License-Identifier: GPL-3.0-or-later
// Entries of the port map changed line by line, and the locked, atomic replacement of the file.
#include "platform/services/port_map_file.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace portmap {

namespace {

constexpr std::string_view PORTS_SECTION = "PORTS";
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
// Far above any map (a few hundred bytes); a device file such as /dev/zero never ends.
constexpr std::uintmax_t MAX_MAP_BYTES = 1 << 20;

// One line of the text: its content from `begin` to `end`, its line break up to `next`.
struct Line {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
};

std::vector<Line> splitLines(const std::string& text) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t newline = text.find('\n', begin);
        const std::size_t next = newline == std::string::npos ? text.size() : newline + 1;
        std::size_t end = newline == std::string::npos ? text.size() : newline;
        if (end > begin && text[end - 1] == '\r')
            --end;
        lines.push_back({begin, end, next});
        begin = next;
    }
    return lines;
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The COM number a key names ("COM7", "com7"; not "COM07"), else 0.
int comNumberOf(std::string_view key) {
    if (key.size() < 4 || !sameName(key.substr(0, 3), "COM") || key[3] == '0')
        return 0;
    const char* end = key.data() + key.size();
    int com = 0;
    const auto [stop, failed] = std::from_chars(key.data() + 3, end, com);
    return failed == std::errc() && stop == end && com >= FIRST_COM && com <= LAST_COM ? com : 0;
}

// What a line of an .ini file is: a section header, an entry, or anything else (blank,
// comment, a line no reader takes).
struct ParsedLine {
    enum Kind { Other, Section, Entry } kind = Other;
    std::string_view name;
    std::string_view value;
};

ParsedLine parse(std::string_view content) {
    const std::string_view text = trimmed(content);
    if (text.empty() || text.front() == ';' || text.front() == '#')
        return {};
    if (text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos)
            return {};
        return {ParsedLine::Section, trimmed(text.substr(1, close - 1)), {}};
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return {};
    return {ParsedLine::Entry, trimmed(text.substr(0, equals)), trimmed(text.substr(equals + 1))};
}

// Calls `visit` for every line with what it is and whether it lies in a [PORTS] section.
template <typename Visit> void forEachLine(const std::string& text, Visit visit) {
    bool inPorts = false;
    bool first = true;
    for (const Line& line : splitLines(text)) {
        std::string_view content(text.data() + line.begin, line.end - line.begin);
        if (first && content.substr(0, UTF8_BOM.size()) == UTF8_BOM)
            content.remove_prefix(UTF8_BOM.size());
        first = false;
        const ParsedLine parsed = parse(content);
        if (parsed.kind == ParsedLine::Section)
            inPorts = sameName(parsed.name, PORTS_SECTION);
        visit(line, parsed, inPorts);
    }
}

// The line break the file uses; CR LF for a new file, as the program's other .ini files.
std::string lineBreakOf(const std::string& text) {
    const std::size_t newline = text.find('\n');
    return newline != std::string::npos && (newline == 0 || text[newline - 1] != '\r') ? "\n"
                                                                                       : "\r\n";
}

std::string entryLine(int com, const std::string& device) {
    return "COM" + std::to_string(com) + " = " + device;
}

std::string systemError(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

// Held while a map is read, changed and written: an advisory lock on the lock file beside it,
// which every writer of the map takes; closing the descriptor releases it.
class MapLock {
  public:
    MapLock() = default;
    MapLock(const MapLock&) = delete;
    MapLock& operator=(const MapLock&) = delete;
#ifndef _WIN32
    ~MapLock() {
        if (fd_ >= 0)
            ::close(fd_);
    }

    bool acquire(const std::filesystem::path& lockFile, std::string& error) {
        fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // A lock file another user created is locked as well through a read-only descriptor.
        if (fd_ < 0 && errno == EACCES)
            fd_ = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            error = systemError("cannot open the lock file", lockFile);
            return false;
        }
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(LOCK_WAIT_MS);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                error = systemError("cannot lock", lockFile);
                return false;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                error = "the port map is locked by another program (" + lockFile.string() + ")";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

  private:
    int fd_ = -1;
#else
    // The map names no device on Windows (COMn is the device), so nothing waits for it there.
    bool acquire(const std::filesystem::path&, std::string&) {
        return true;
    }
#endif
};

// Writes `text` as the whole file: a temporary file beside it, on the disk before it is
// renamed over the old one, so that a reader finds the old map or the new one, never a part.
bool replaceFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
    std::filesystem::path temporary = path;
    temporary += ".new";
    std::FILE* file = std::fopen(temporary.string().c_str(), "wb");
    if (file == nullptr) {
        error = systemError("cannot write", temporary);
        return false;
    }
    bool written =
        std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
#ifndef _WIN32
    written = written && ::fsync(::fileno(file)) == 0;
#endif
    written = std::fclose(file) == 0 && written;
    std::error_code failed;
    if (written && std::filesystem::exists(path, failed))
        std::filesystem::permissions(temporary, std::filesystem::status(path, failed).permissions(),
                                     failed);
    if (!written) {
        error = systemError("cannot write", temporary);
    } else if (std::filesystem::rename(temporary, path, failed); failed) {
        error = "cannot replace " + path.string() + ": " + failed.message();
        written = false;
    }
    if (!written)
        std::filesystem::remove(temporary, failed);
    return written;
}

// A map reached through a symbolic link is changed where it lies; the link stays.
std::filesystem::path fileOf(const std::string& path) {
    std::error_code failed;
    const std::filesystem::path given(path);
    if (std::filesystem::is_symlink(given, failed)) {
        const std::filesystem::path target = std::filesystem::canonical(given, failed);
        if (!failed)
            return target;
    }
    return given;
}

} // namespace

std::optional<std::string> PortMapText::device(int com) const {
    std::optional<std::string> found;
    forEachLine(text_, [&](const Line&, const ParsedLine& parsed, bool inPorts) {
        if (inPorts && parsed.kind == ParsedLine::Entry && comNumberOf(parsed.name) == com)
            found = std::string(parsed.value);
    });
    return found;
}

std::vector<int> PortMapText::numbers() const {
    std::vector<bool> named(LAST_COM + 1, false);
    forEachLine(text_, [&](const Line&, const ParsedLine& parsed, bool inPorts) {
        if (inPorts && parsed.kind == ParsedLine::Entry)
            named[static_cast<std::size_t>(comNumberOf(parsed.name))] = true;
    });
    std::vector<int> coms;
    for (int com = FIRST_COM; com <= LAST_COM; ++com) {
        if (named[static_cast<std::size_t>(com)])
            coms.push_back(com);
    }
    return coms;
}

int PortMapText::firstFree() const {
    const std::vector<int> taken = numbers();
    int com = FIRST_COM;
    for (const int named : taken) {
        if (named != com)
            break;
        ++com;
    }
    return com <= LAST_COM ? com : 0;
}

void PortMapText::set(int com, const std::string& device) {
    const std::string lineBreak = lineBreakOf(text_);
    std::string changed;
    bool replaced = false;
    // Where a new entry goes: after the last line of a [PORTS] section that is its header or
    // an entry, so that comments and blank lines before the next section stay before it.
    std::optional<Line> after;
    std::size_t copied = 0;
    forEachLine(text_, [&](const Line& line, const ParsedLine& parsed, bool inPorts) {
        if (!inPorts || parsed.kind == ParsedLine::Other)
            return;
        after = line;
        if (parsed.kind != ParsedLine::Entry || comNumberOf(parsed.name) != com)
            return;
        changed.append(text_, copied, line.begin - copied);
        changed += std::string(parsed.name) + " = " + device;
        copied = line.end;
        replaced = true;
    });
    if (replaced) {
        changed.append(text_, copied);
        text_ = std::move(changed);
    } else if (after) {
        const bool lastLineWithoutBreak = after->next == after->end;
        text_.insert(after->next, lastLineWithoutBreak ? lineBreak + entryLine(com, device)
                                                       : entryLine(com, device) + lineBreak);
    } else {
        if (!text_.empty() && text_.back() != '\n')
            text_ += lineBreak;
        text_ += "[PORTS]" + lineBreak + entryLine(com, device) + lineBreak;
    }
}

void PortMapText::remove(int com) {
    std::string changed;
    std::size_t copied = 0;
    forEachLine(text_, [&](const Line& line, const ParsedLine& parsed, bool inPorts) {
        if (!inPorts || parsed.kind != ParsedLine::Entry || comNumberOf(parsed.name) != com)
            return;
        changed.append(text_, copied, line.begin - copied);
        copied = line.next;
    });
    changed.append(text_, copied);
    text_ = std::move(changed);
}

bool readPortMap(const std::string& path, PortMapText& map, std::string& error) {
    std::error_code failed;
    const std::filesystem::file_status status = std::filesystem::status(path, failed);
    if (status.type() == std::filesystem::file_type::not_found) {
        map = PortMapText();
        return true;
    }
    if (failed || !std::filesystem::is_regular_file(status) ||
        std::filesystem::file_size(path, failed) > MAX_MAP_BYTES || failed) {
        error = "cannot read " + path + ": not a port map";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    map = PortMapText(text.str());
    return true;
}

bool editPortMap(const std::string& path, const std::function<bool(PortMapText& map)>& change,
                 std::string& error) {
    const std::filesystem::path file = fileOf(path);
    std::error_code failed;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), failed);
    std::filesystem::path lockFile = file;
    lockFile += ".lock";
    MapLock lock;
    if (!lock.acquire(lockFile, error))
        return false;
    PortMapText map;
    if (!readPortMap(file.string(), map, error))
        return false;
    if (!change(map))
        return true;
    return replaceFile(file, map.text(), error);
}

} // namespace portmap
