#pragma once
// One compiled ignore or heading pattern of the line comparison: a GNU
// regular expression in the library's default (Emacs) syntax, compiled and
// searched in the C locale so that "." and character sets see single bytes.

#include <cstddef>
#include <string_view>

#include <regex.h>

namespace matchloom::diff {

class IgnorePattern
{
public:
    // Compiles the whole text. A pattern the library refuses is kept (the
    // option list stays as given) but then matches no line.
    explicit IgnorePattern(std::string_view text);
    ~IgnorePattern();
    IgnorePattern(const IgnorePattern&) = delete;
    IgnorePattern& operator=(const IgnorePattern&) = delete;

    bool isValid() const { return m_valid; }
    // True when the pattern matches anywhere in the text.
    bool matches(const char* text, std::size_t length) const;

private:
    mutable re_pattern_buffer m_buffer;
    bool m_valid = false;
};

} // namespace matchloom::diff
