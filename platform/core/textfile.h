// Text files as users hand them to us: UTF-8 when the bytes are valid
// UTF-8, UTF-16 when a byte-order mark says so, otherwise read a line at a
// time (each line up to and with its LF): UTF-8 where the line's bytes are,
// Windows-1252 where they are not. No byte is ever shown as a replacement
// character, and one stray byte changes the reading of its own line only.
// Text mode turns CR LF into LF on reading and LF into CR LF on writing.
#pragma once

#include "platform/core/platformexport.h"

#include <QByteArray>
#include <QString>

class QFile;

KESTRANE_PLATFORM_API_BEGIN

namespace platform::textfile {

enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };

Encoding detectEncoding(const QByteArray& bytes);
// Decodes by the detected encoding, dropping a byte-order mark; bytes
// found to be Windows-1252 (not all UTF-8) are read as decodeByLine does.
QString decode(const QByteArray& bytes, Encoding* found = nullptr);
QString decodeWindows1252(const QByteArray& bytes);
// Each line (up to and with its LF) as UTF-8 when its bytes are, else as
// Windows-1252.
QString decodeByLine(const QByteArray& bytes);
bool isValidUtf8(const QByteArray& bytes);

// The length of the UTF-8 character at d[i] (of n bytes) and its code
// point, or 0 where the bytes there are no valid UTF-8 character: a stray
// byte, a cut sequence, an overlong form, a surrogate or a value past
// U+10FFFF. Inline: the loaders call it for every character they decode.
inline int utf8CharacterAt(const unsigned char* d, qsizetype i, qsizetype n, char32_t& cp)
{
    const unsigned char c = d[i];
    int extra;
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + extra >= n)
        return 0;
    for (int k = 1; k <= extra; ++k) {
        if ((d[i + k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (d[i + k] & 0x3F);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return extra + 1;
}

// CR LF -> LF (a lone CR stays).
QString fromTextMode(const QString& text);
// A LF not already preceded by CR -> CR LF.
QString toTextMode(const QString& text);
QByteArray toTextMode(const QByteArray& bytes);

// A name or path as one field of a tab-separated line: a tab, CR or LF in
// it (all legal in file names) would split the field or the line, so each
// is written as "?"; everything else is kept.
QString tabField(QString text);

// Opens path for reading into file only when it is a regular file (or a
// link to one). A pipe or device put in its place is never waited on or
// read without end: the file is opened without blocking and checked once
// open, so nothing can be swapped in between.
bool openRegularFile(const QString& path, QFile& file);

// Reads a whole file in text mode. Only regular files (or links to them)
// are read. Returns false with a reason on failure.
bool readText(const QString& path, QString* text, QString* error = nullptr, Encoding* found = nullptr);
// Writes UTF-8 in text mode, replacing the file atomically.
bool writeText(const QString& path, const QString& text, QString* error = nullptr);

// What a file named as text really is when its first bytes are those of a
// document format (a ZIP package such as .docx, an older office compound
// file, a PDF): a clause for the user ("it is a PDF document, not text");
// empty for anything else, an unreadable file included. A PDF is known by
// its structure: the "%PDF-" header with a version, and the
// cross-reference pointer at the end or numbered objects behind it; a
// text that merely begins with the header is text. Every route that
// takes a text name as text asks this first, so such a file is refused
// rather than shown as its bytes.
QString notTextReason(const QString& path);
// True when the file starts as a PDF does (its "%PDF" mark within the
// first kilobyte, where readers look for it).
bool looksLikePdf(const QString& path);

} // namespace platform::textfile
KESTRANE_PLATFORM_API_END
