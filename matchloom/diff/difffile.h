#pragma once
// One side of a file pair while it is compared: its text, its lines between
// the identical prefix and suffix, their classes and change flags.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace matchloom::diff {

struct DiffFile
{
    int fd = -1;
    std::string path;
    bool isRegular = false;
    long long sizeOnDisk = 0;

    // The text as read (after text-mode translation), with room for an
    // appended line feed and four zero bytes behind it.
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    std::size_t chars = 0;
    bool missingNewline = false;

    std::size_t prefixEnd = 0;
    std::size_t suffixBegin = 0;
    long prefixLines = 0;

    // Start of each line to compare, plus one entry for the end of the last.
    std::vector<const char*> lineStarts;
    std::vector<std::int32_t> classes;
    std::int32_t lines = 0;

    // Lines that take part in the search and their indexes among all lines.
    std::vector<std::int32_t> keptClasses;
    std::vector<std::int32_t> keptIndexes;

    // One flag per line, with a zero flag before the first and after the last
    // line: changed[-1] and changed[lines] are valid and stay 0.
    std::vector<char> changeBlock;
    char* changed = nullptr;

    const char* text() const { return buffer.get(); }
    std::size_t lineLength(std::int32_t line) const
    {
        return std::size_t(lineStarts[std::size_t(line) + 1] - lineStarts[std::size_t(line)]);
    }
};

} // namespace matchloom::diff
