// Writes a range of a QTextDocument as RTF: font and colour tables,
// character styles, paragraphs, line breaks and tabs, with anything outside
// Windows-1252 as \uN. Output is deterministic, so writing what was read
// from our own output gives the same bytes again.
#pragma once

#include "platform/core/platformexport.h"

#include <QByteArray>

KESTRANE_PLATFORM_API_BEGIN

class QTextDocument;

class RtfWriter
{
public:
    // Writes document positions [from, to). finalMark adds the paragraph
    // mark of the range's last paragraph (whole documents always end with
    // one); a break inside the range is written as \par.
    static QByteArray write(const QTextDocument& document, int from, int to, bool finalMark);
    static QByteArray writeDocument(const QTextDocument& document);
};
KESTRANE_PLATFORM_API_END
