// SPDX-License-Identifier: GPL-3.0-or-later
// The items of an .ini text with the line each stands on, split by the rules of the program's
// .ini objects, so that a reader can say where a value it refuses is written.
#pragma once

#include <string_view>
#include <vector>

struct IniTextItem {
    std::string_view section; // without brackets and surrounding blanks; "" before any section
    std::string_view key;     // without surrounding blanks
    std::string_view value;   // without surrounding blanks
    int line;                 // 1 for the text's first line
};

// The items of `text` in the order they stand. The rules of the .ini objects: the text ends at
// a zero byte, a UTF-8 byte-order mark at its start is skipped, a line whose first character
// that is not blank is ';' or '#' is a comment, a line without '=' or with nothing before it
// is skipped, and the items after a section line without its closing bracket belong to no
// section (they are left out). A line ends at CR LF, LF or a lone CR.
std::vector<IniTextItem> SplitIniText(std::string_view text);

// True when the names are equal without regard to the letter case of A-Z, as .ini names are
// matched.
bool SameIniName(std::string_view a, std::string_view b);
