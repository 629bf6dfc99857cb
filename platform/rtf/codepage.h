// Code pages of RTF text: Windows-1252 both ways from our own table (it is
// the default and must not depend on what the system's iconv offers), and
// every other code page an RTF file may name, read through iconv.
#pragma once

#include "platform/core/platformexport.h"

#include <QByteArray>
#include <QString>

KESTRANE_PLATFORM_API_BEGIN

namespace rtf {

// The byte of c in Windows-1252, or -1 when it has none.
int toCp1252(char16_t c);
QString fromCp1252(const QByteArray& bytes);
// Decodes bytes in code page cp (1252, 65001, 932, 1251, ...). Bytes the
// code page cannot decode are read as Windows-1252, so nothing is lost.
QString decodeCodePage(const QByteArray& bytes, int cp);
// The code page an RTF \fcharset stands for; 0 when it defers to \ansicpg.
int codePageOfCharset(int charset);

} // namespace rtf
KESTRANE_PLATFORM_API_END
