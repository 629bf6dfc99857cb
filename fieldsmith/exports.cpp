// The exported line workers and item-list functions: thin wrappers that
// keep every write inside the caller's buffer.
#include "fieldsmith.h"
#include "lineworkers.h"
#include "todoitems.h"

#include <cstring>
#include <string>

using namespace fieldsmith;

namespace {

char firstChar(const char* text)
{
    return text == nullptr ? '\0' : text[0];
}

// Runs a worker that writes the line anew and puts the result back into the
// caller's buffer, cut to the line's own length; 0 for no line at all.
template<typename Rewrite> int rewriteLine(char* line, Rewrite rewrite)
{
    if (line == nullptr || *line == '\0')
        return 0;
    const std::size_t length = std::strlen(line);
    std::string result;
    rewrite(std::string_view(line, length), result);
    copyIntoLineBuffer(line, length, result);
    return 1;
}

} // namespace

extern "C" {

int CSVLineChangeDelimitationChar(char* line, const char* newChar)
{
    if (line == nullptr || *line == '\0')
        return 0;
    changeDelimiter(line, std::strlen(line), ',', firstChar(newChar));
    return 1;
}

int PadCSVLineWithQuotes(char* line)
{
    return rewriteLine(line, [](std::string_view in, std::string& out) { quoteFields(in, out); });
}

int PadCSVLineWithSpaces(char* line)
{
    return rewriteLine(line, [](std::string_view in, std::string& out) { padCommasWithSpaces(in, out, kSpacePadCut); });
}

int TrimCSVLine(char* line)
{
    return rewriteLine(line, [](std::string_view in, std::string& out) { trimTrailingCommas(in, out); });
}

int FillToDoItemsArray(const char* list, int* pairs, int largest)
{
    return fillToDoItems(list, pairs, largest);
}

int bIsValidToDo(const int* pairs, int number, int count)
{
    return isValidToDo(pairs, number, count) ? 1 : 0;
}

} // extern "C"
