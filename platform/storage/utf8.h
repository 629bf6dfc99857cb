#pragma once

// UTF-8 and UTF-16 for stream names and the workbook's strings: lenient
// (a truncated sequence keeps the bits it has), never throws.

#include <string>
#include <string_view>

namespace platform::storage {

std::u16string utf8ToUtf16(std::string_view text);
// Appends one code point as UTF-8 (a surrogate as its three bytes).
void appendUtf8(std::string& out, char32_t cp);

} // namespace platform::storage
