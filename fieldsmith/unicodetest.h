// The UTF-16 test on the first bytes of a file.
#ifndef FIELDSMITH_UNICODETEST_H
#define FIELDSMITH_UNICODETEST_H

#include <cstddef>

namespace fieldsmith {

// How many bytes of a file the test looks at.
constexpr std::size_t kUnicodeProbe = 10;

// Judges whether `bytes` (the start of a file, as read in text mode) are
// UTF-16 little-endian text. See docs/fieldsmith.md for the rules.
bool looksLikeUtf16(const unsigned char* bytes, std::size_t size);

} // namespace fieldsmith

#endif
