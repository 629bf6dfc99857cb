// The per-line rewrites behind the file transforms.
#include "lineworkers.h"

#include <algorithm>
#include <cstring>

namespace fieldsmith {

namespace {

std::string_view withoutLineFeed(std::string_view line)
{
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    return line;
}

} // namespace

void changeDelimiter(char* data, std::size_t size, char oldChar, char newChar)
{
    if (oldChar == '\0' || newChar == '\0')
        return;
    bool inQuotes = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        // The quote test comes first, which is why a quote is never replaced itself.
        if (c == '"')
            inQuotes = !inQuotes;
        else if (!inQuotes && c == oldChar)
            data[i] = newChar;
    }
}

void quoteFields(std::string_view line, std::string& out)
{
    const std::string_view text = withoutLineFeed(line);
    out.clear();
    // Room for two quotes and the LF; each comma needs 2 more, so "a,b" ends up as 8 characters.
    out.reserve(text.size() + 3);
    out += '"';
    for (const char c : text) {
        if (c == ',')
            out.append("\",\"", 3);
        else
            out += c;
    }
    out.append("\"\n", 2);
}

void padCommasWithSpaces(std::string_view line, std::string& out, std::size_t cutAt)
{
    out.clear();
    out.reserve(line.size() + 8);
    bool inQuotes = false;
    for (const char c : line) {
        // Tested before each character, not after: a comma met at length 31996 with the cut at
        // 31997 still gives 31999 characters, and the NUL fills a buffer of 32000.
        if (out.size() >= cutAt)
            break;
        if (c == '"')
            inQuotes = !inQuotes;
        if (c == ',' && !inQuotes)
            out.append(" , ", 3);
        else
            out += c;
    }
}

void trimTrailingCommas(std::string_view line, std::string& out)
{
    const std::string_view text = withoutLineFeed(line);
    std::size_t keep = text.size();
    // "a,b,,\n" becomes "a,b\n", and ",,,\n" keeps one comma.
    while (keep > 1 && text[keep - 1] == ',')
        --keep;
    out.assign(text.substr(0, keep));
    out += '\n';
}

std::size_t lengthWithoutTrailingSpace(std::string_view text)
{
    std::size_t keep = text.size();
    while (keep > 0) {
        const char c = text[keep - 1];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r')
            break;
        --keep;
    }
    return keep;
}

bool isEmptyCsvLine(std::string_view line)
{
    const std::string_view text = line.substr(0, lengthWithoutTrailingSpace(line));
    // True for no characters at all, so a line of white space counts as empty. A tab between two
    // commas does not.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ',' || c == ' '; });
}

void lastBreakToBlank(std::string& line)
{
    if (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.back() = ' ';
}

void copyIntoLineBuffer(char* line, std::size_t lineLength, std::string_view result)
{
    // A line of 40000 characters proves a buffer of at least 40001 bytes; for a short one
    // kLineBuffer is assumed, leaving 31999 for text. `result` must not overlap `line`, as memcpy
    // requires.
    const std::size_t capacity = std::max(kLineBuffer, lineLength + 1);
    const std::size_t size = std::min(result.size(), capacity - 1);
    std::memcpy(line, result.data(), size);
    line[size] = '\0';
}

} // namespace fieldsmith
