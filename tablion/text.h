// Text helpers. "ANSI" text on this platform is UTF-8; the model keeps UTF-8
// and the UTF-16 writers convert at the end.
#ifndef TABLION_TEXT_H
#define TABLION_TEXT_H

#include <cstdint>
#include <string>
#include <string_view>

namespace tablion {

void appendUtf8(std::string& out, char32_t cp);
std::string utf16ToUtf8(const char16_t* units, std::size_t count);
std::u16string utf8ToUtf16(std::string_view text);
// Length in UTF-16 code units of a UTF-8 text.
std::size_t utf16Length(std::string_view text);
// Windows-1252 bytes as UTF-8.
std::string cp1252ToUtf8(std::string_view bytes);
// Bytes taken as UTF-8 when valid, else as Windows-1252.
std::string bytesToUtf8(std::string_view bytes);
bool isValidUtf8(std::string_view bytes);

} // namespace tablion

#endif
