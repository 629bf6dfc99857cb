// The UTF-16 test: decides on byte-order marks and on the zero high bytes
// that UTF-16 little-endian text of Latin letters, digits and punctuation
// is full of, and that 8-bit text never holds.
#include "unicodetest.h"
#include "fieldsmith.h"
#include "textfile.h"

#include <cerrno>

#include <unistd.h>

namespace fieldsmith {

bool looksLikeUtf16(const unsigned char* bytes, std::size_t size)
{
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        return true;
    if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        return false;

    const std::size_t words = size / 2;
    if (words == 0)
        return false;
    std::size_t zeroHigh = 0;
    std::size_t zeroLow = 0;
    for (std::size_t i = 0; i < words; ++i) {
        const unsigned low = bytes[2 * i];
        const unsigned high = bytes[2 * i + 1];
        const unsigned word = low | (high << 8);
        // A zero word, a non-character or a byte-swapped mark is no text.
        if (word == 0x0000 || word == 0xFFFF || word == 0xFFFE)
            return false;
        if (high == 0)
            ++zeroHigh;
        else if (low == 0)
            ++zeroLow;
    }
    // Zero low bytes point to big-endian text, which callers would misread.
    if (zeroLow > 0)
        return false;
    return zeroHigh * 2 >= words;
}

namespace {

// The file's first bytes as a text-mode read gives them: a CR before a LF
// is dropped and a byte 26 ends the text.
std::size_t readProbe(int fd, unsigned char* probe)
{
    unsigned char raw[2 * kUnicodeProbe + 1];
    std::size_t got = 0;
    while (got < sizeof raw) {
        const ssize_t n = ::read(fd, raw + got, sizeof raw - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    std::size_t size = 0;
    for (std::size_t i = 0; i < got && size < kUnicodeProbe; ++i) {
        if (raw[i] == 26)
            break;
        if (raw[i] == '\r' && i + 1 < got && raw[i + 1] == '\n')
            continue;
        probe[size++] = raw[i];
    }
    return size;
}

} // namespace

} // namespace fieldsmith

extern "C" int IsUnicodeFile(const char* path)
{
    using namespace fieldsmith;
    FileHandle file(openForReading(path));
    if (!file.isOpen())
        return 0;
    unsigned char probe[kUnicodeProbe];
    const std::size_t size = readProbe(file.fd(), probe);
    return looksLikeUtf16(probe, size) ? 1 : 0;
}
