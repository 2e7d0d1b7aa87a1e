// SPDX-License-Identifier: GPL-3.0-or-later
// File, path and date services.
#pragma once

#include <cstddef>

// The longest path the program's text buffers hold, terminator included.
inline constexpr int MAX_PATHNAME_LEN = 260;

// The program's working directory for its files (the settings directory): the program's own
// directory when it is writable, else the per-user configuration directory. The program's own
// directory is that of the program named by the application name beside the running one,
// following a link, so that kvor-ctl, installed beside a link to the window program, uses the
// window's. 0 on success, negative on failure.
int GetProjectDir(char* directory, std::size_t size);
// Tests point the project directory elsewhere; an empty or null path restores the rule above.
void SetProjectDirOverride(const char* directory);

// Joins directory and file name with the platform's separator. 0 on success, negative when
// the result does not fit `size`.
int MakePathname(const char* directory, const char* fileName, char* path, std::size_t size);

// 1 when the file exists (size in bytes stored when `size` is not null), 0 when it does not,
// negative when the file system reports another error.
int GetFileInfo(const char* path, long* size);

// Attribute values: 1 set, 0 clear, -1 leave as it is. "Hidden" and "system" are no-ops where
// the file system has no such attribute. 0 on success, negative on failure.
int SetFileAttrs(const char* path, int readOnly, int system, int hidden, int archive);
int GetFileAttrs(const char* path, int* readOnly, int* system, int* hidden, int* archive);

// 0 on success, negative on failure.
int CVI_DeleteFile(const char* path);

// Results of ReadTextFile besides 0.
enum ReadTextFileError {
    READ_TEXT_CANNOT_OPEN = -1, // missing, unreadable, not a regular file, or bad arguments
    READ_TEXT_TOO_LARGE = -2,   // the file holds `size` bytes or more
    READ_TEXT_READ_ERROR = -3,
};
// Reads a whole file into `buffer` and terminates it with a zero byte, so it never holds more
// than `size` - 1 bytes of the file; `length` receives the number of bytes read (the file may
// contain zero bytes of its own). On failure the buffer holds an empty text and `length` 0.
int ReadTextFile(const char* path, char* buffer, std::size_t size, std::size_t* length);

// Current local date as "MM-DD-YYYY" and time as "HH:MM:SS" (24-hour clock).
const char* DateStr();
const char* TimeStr();

// Appends `length` bytes to the file (created when missing): opens it, writes, closes it again,
// so the file is complete after every call. 0 on success, negative when anything fails: the
// open, a short write, or the flush and close that put the bytes on the disk.
int AppendToFile(const char* path, const char* bytes, std::size_t length);

// Writes `length` bytes as the whole file, replacing it at once: a failed write leaves the
// file as it was. 0 on success, negative when the file could not be written.
int WriteWholeFile(const char* path, const char* bytes, std::size_t length);

// Tests fix the texts DateStr and TimeStr return; null restores the clock.
void SetDateTimeOverride(const char* date, const char* time);
