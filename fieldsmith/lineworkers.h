// The per-line rewrites behind the file transforms. Each takes one line as
// read (with its LF when it has one) and works on it whole.
#ifndef FIELDSMITH_LINEWORKERS_H
#define FIELDSMITH_LINEWORKERS_H

#include <cstddef>
#include <string>
#include <string_view>

namespace fieldsmith {

constexpr std::size_t kLineBuffer = 32000;
// Where the exported blank padding stops a line: a group " , " started
// below this length is written whole, so the result stays within the buffer.
constexpr std::size_t kSpacePadCut = 31997;

// Every `oldChar` outside double quotes becomes `newChar`; each quote toggles
// the state and restarts nothing else. A quote as `oldChar` is never
// replaced, and a NUL on either side changes nothing.
void changeDelimiter(char* data, std::size_t size, char oldChar, char newChar);

// The line's text (without its LF) between quotes, each comma becoming
// quote-comma-quote, ending with one LF.
void quoteFields(std::string_view line, std::string& out);

// Every comma outside quotes becomes blank-comma-blank; stops before
// `cutAt` characters are reached (the rest, LF included, is dropped).
void padCommasWithSpaces(std::string_view line, std::string& out, std::size_t cutAt = std::string_view::npos);

// Drops the commas that end the line's text, never its first character, and
// ends the result with one LF.
void trimTrailingCommas(std::string_view line, std::string& out);

// Length of `text` without its trailing blanks, tabs, LF, VT, FF and CR.
std::size_t lengthWithoutTrailingSpace(std::string_view text);

// A line is empty when, without its trailing white space, nothing or only
// commas and blanks are left.
bool isEmptyCsvLine(std::string_view line);

// A LF or CR as the last character becomes a blank (column workers keep the
// blank on the last field, as files made by them always did).
void lastBreakToBlank(std::string& line);

// Copies `result` into a caller's line buffer that holds the line and is at
// least kLineBuffer bytes, cutting it so the NUL still fits.
void copyIntoLineBuffer(char* line, std::size_t lineLength, std::string_view result);

} // namespace fieldsmith

#endif
