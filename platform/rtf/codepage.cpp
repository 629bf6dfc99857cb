/*
 * Turns code-page bytes into UTF-16 text and finds the Windows-1252 byte of a character.
 * decodeCodePage picks the route: the table here for Windows-1252 and the pages treated like it,
 * Qt for UTF-8, iconv for the rest. The iconv route falls back on the table for a page it cannot
 * open and for single bytes it cannot decode. No state is kept between calls, so a multi-byte
 * character must arrive whole in one call.
 */
#include "platform/rtf/codepage.h"

#include <iconv.h>

#include <cerrno>

namespace rtf {

namespace {

// 0x80..0x9F of Windows-1252; 0 marks the five unassigned bytes.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

QString viaIconv(const QByteArray& bytes, int cp)
{
    const QByteArray name = cp == 10000 ? QByteArray("MACINTOSH") : "CP" + QByteArray::number(cp);
    iconv_t cd = iconv_open("UTF-16LE", name.constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return fromCp1252(bytes);
    QString out;
    QByteArray buffer(bytes.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        size_t outLeft = size_t(buffer.size());
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const qsizetype produced = buffer.size() - qsizetype(outLeft);
        // What was decoded before an error is added first, so that the fallback byte lands in its
        // right place.
        out += QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.constData()), produced / 2);
        if (rc == size_t(-1) && errno != E2BIG) {
            // An undecodable byte (or a lead byte without its trail): keep it
            // as Windows-1252 and go on after it.
            out += fromCp1252(QByteArray(in, 1));
            ++in;
            --inLeft;
            // Resets the conversion state, so that the byte after the bad one starts a new
            // character.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

int toCp1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // The position in the table gives the byte: U+2019 stands at index 18, so the result is 0x80 +
    // 18 = 0x92.
    for (int i = 0; i < 32; ++i) {
        if (kHigh1252[i] == c && c != 0)
            return 0x80 + i;
    }
    return -1;
}

QString fromCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const uchar b = uchar(ch);
        if (b >= 0x80 && b < 0xA0 && kHigh1252[b - 0x80] != 0)
            out += QChar(kHigh1252[b - 0x80]);
        else
            out += QChar(b); // unassigned bytes keep their Latin-1 meaning
    }
    return out;
}

QString decodeCodePage(const QByteArray& bytes, int cp)
{
    // 0, which codePageOfCharset returns for a charset it does not list, is read as Windows-1252.
    if (cp == 0 || cp == 1252 || cp == 20127 || cp == 28591)
        return fromCp1252(bytes);
    if (cp == 65001)
        return QString::fromUtf8(bytes);
    return viaIconv(bytes, cp);
}

int codePageOfCharset(int charset)
{
    switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
    }
}

} // namespace rtf
