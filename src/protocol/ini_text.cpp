// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting .ini text into its items, keeping the line of each. The rules follow the .ini
// objects' reader step by step, odd corners included (a section line's name may begin on a
// later line, a lone CR ends a line), so that both take the same value for a name.
#include "protocol/ini_text.h"

#include <cstddef>

namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNewLine(char c) {
    return c == '\n' || c == '\r';
}

bool isComment(char c) {
    return c == ';' || c == '#';
}

char lowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

class Splitter {
  public:
    explicit Splitter(std::string_view text) : text_(text) {}

    std::vector<IniTextItem> items() {
        std::vector<IniTextItem> found;
        while (skipSpace(), position_ < text_.size()) {
            const char c = text_[position_];
            if (isComment(c))
                position_ = endOfLine(position_);
            else if (c == '[')
                readSectionLine();
            else
                readItemLine(found);
        }
        return found;
    }

  private:
    void skipSpace() {
        while (position_ < text_.size() && isSpace(text_[position_]))
            ++position_;
    }

    std::size_t endOfLine(std::size_t from) const {
        while (from < text_.size() && !isNewLine(text_[from]))
            ++from;
        return from;
    }

    std::string_view trimmedRight(std::size_t begin, std::size_t end) const {
        while (end > begin && isSpace(text_[end - 1]))
            --end;
        return text_.substr(begin, end - begin);
    }

    // Positions only grow, so the line ends are counted once. CR LF is one line end.
    int lineAt(std::size_t position) {
        for (; counted_ < position; ++counted_) {
            const char c = text_[counted_];
            const bool crBeforeLf =
                c == '\r' && counted_ + 1 < text_.size() && text_[counted_ + 1] == '\n';
            if (c == '\n' || (c == '\r' && !crBeforeLf))
                ++line_;
        }
        return line_;
    }

    // The name may start after blanks and even line ends; it must close on its own line.
    void readSectionLine() {
        ++position_;
        skipSpace();
        const std::size_t begin = position_;
        while (position_ < text_.size() && text_[position_] != ']' && !isNewLine(text_[position_]))
            ++position_;
        if (position_ >= text_.size() || text_[position_] != ']') {
            inSection_ = false;
            return;
        }
        section_ = trimmedRight(begin, position_);
        inSection_ = true;
        position_ = endOfLine(position_ + 1);
    }

    void readItemLine(std::vector<IniTextItem>& found) {
        const std::size_t begin = position_;
        while (position_ < text_.size() && text_[position_] != '=' && !isNewLine(text_[position_]))
            ++position_;
        if (position_ >= text_.size() || text_[position_] != '=')
            return;
        if (position_ == begin) {
            position_ = endOfLine(position_);
            return;
        }
        const std::string_view key = trimmedRight(begin, position_);
        ++position_;
        while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t'))
            ++position_;
        const std::size_t valueBegin = position_;
        position_ = endOfLine(position_);
        if (inSection_)
            found.push_back({section_, key, trimmedRight(valueBegin, position_), lineAt(begin)});
    }

    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t counted_ = 0;
    int line_ = 1;
    std::string_view section_;
    bool inSection_ = true;
};

} // namespace

std::vector<IniTextItem> SplitIniText(std::string_view text) {
    if (text.substr(0, UTF8_BOM.size()) == UTF8_BOM)
        text.remove_prefix(UTF8_BOM.size());
    return Splitter(text.substr(0, text.find('\0'))).items();
}

bool SameIniName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerCase(a[i]) != lowerCase(b[i]))
            return false;
    }
    return true;
}
