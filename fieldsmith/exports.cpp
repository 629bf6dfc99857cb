// The exported line workers and item-list functions: thin wrappers that
// keep every write inside the caller's buffer.
#include "fieldsmith.h"
#include "lineworkers.h"
#include "todoitems.h"

#include <cstring>
#include <string>

using namespace fieldsmith;

namespace {

char firstChar(const char *text)
{
    return text == nullptr ? '\0' : text[0];
}

} // namespace

extern "C" {

int CSVLineChangeDelimitationChar(char *line, const char *newChar)
{
    if (line == nullptr || *line == '\0')
        return 0;
    changeDelimiter(line, std::strlen(line), ',', firstChar(newChar));
    return 1;
}

int PadCSVLineWithQuotes(char *line)
{
    if (line == nullptr || *line == '\0')
        return 0;
    const std::size_t length = std::strlen(line);
    std::string result;
    quoteFields(std::string_view(line, length), result);
    copyIntoLineBuffer(line, length, result);
    return 1;
}

int PadCSVLineWithSpaces(char *line)
{
    if (line == nullptr || *line == '\0')
        return 0;
    const std::size_t length = std::strlen(line);
    std::string result;
    padCommasWithSpaces(std::string_view(line, length), result, kSpacePadCut);
    copyIntoLineBuffer(line, length, result);
    return 1;
}

int TrimCSVLine(char *line)
{
    if (line == nullptr || *line == '\0')
        return 0;
    const std::size_t length = std::strlen(line);
    std::string result;
    trimTrailingCommas(std::string_view(line, length), result);
    copyIntoLineBuffer(line, length, result);
    return 1;
}

int FillToDoItemsArray(const char *list, int *pairs, int largest)
{
    return fillToDoItems(list, pairs, largest);
}

int bIsValidToDo(const int *pairs, int number, int count)
{
    return isValidToDo(pairs, number, count) ? 1 : 0;
}

} // extern "C"
