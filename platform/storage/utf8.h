#pragma once

// UTF-8 to UTF-16 for stream names and the workbook's strings: lenient
// (a truncated sequence keeps the bits it has), never throws.

#include <string>
#include <string_view>

namespace platform::storage {

std::u16string utf8ToUtf16(std::string_view text);

} // namespace platform::storage
