/*
 * Converts text between UTF-8, UTF-16 and Windows-1252, and measures and checks UTF-8. The UTF-16
 * and Windows-1252 decoders work out one code point at a time and pass it to appendUtf8, which,
 * like utf8ToUtf16, hands the work to the platform's storage helpers. bytesToUtf8 decides for a
 * whole text at once: it is kept if it passes isValidUtf8, else every byte is read as
 * Windows-1252. The functions share no changing state.
 */
#include "text.h"

#include "platform/storage/utf8.h"

namespace tablion {

void appendUtf8(std::string& out, char32_t cp)
{
    platform::storage::appendUtf8(out, cp);
}

std::string utf16ToUtf8(const char16_t* u, std::size_t n)
{
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        char32_t cp = u[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] < 0xE000) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra step of i skips the low half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD; // a lone surrogate has no UTF-8 form
        }
        appendUtf8(out, cp);
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view s)
{
    return platform::storage::utf8ToUtf16(s);
}

std::size_t utf16Length(std::string_view s)
{
    std::size_t n = 0;
    for (unsigned char c : s) {
        // Continuation bytes (10xxxxxx) add nothing, so C3 A9 counts 1 and F0 9F 98 80 counts 2.
        if ((c & 0xC0) != 0x80)
            ++n;
        if (c >= 0xF0)
            ++n; // a surrogate pair
    }
    return n;
}

std::string cp1252ToUtf8(std::string_view bytes)
{
    // Indexed by byte minus 0x80. The five bytes without a Windows-1252 character (81, 8D, 8F, 90,
    // 9D) keep their own value as a control code.
    static const char16_t k80[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                     0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes)
        appendUtf8(out, (c >= 0x80 && c < 0xA0) ? char32_t(k80[c - 0x80]) : char32_t(c));
    return out;
}

bool isValidUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = s[i];
        int extra = 0;
        // C0 and C1 could only start overlong forms and F5 upwards would pass 0x10FFFF, so they
        // fail along with stray continuation bytes.
        if (c < 0x80)
            extra = 0;
        else if (c >= 0xC2 && c < 0xE0)
            extra = 1;
        else if (c >= 0xE0 && c < 0xF0)
            extra = 2;
        else if (c >= 0xF0 && c < 0xF5)
            extra = 3;
        else
            return false;
        if (i + extra >= s.size() && extra > 0)
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

std::string bytesToUtf8(std::string_view bytes)
{
    return isValidUtf8(bytes) ? std::string(bytes) : cp1252ToUtf8(bytes);
}

} // namespace tablion
