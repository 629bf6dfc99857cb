// The engine's input files: UTF-8 text whose lines end in CR LF.
#pragma once

#include <QString>

namespace comparefiles {

// Writes text (created or truncated). The engine reads its files in text
// mode, where a Ctrl-Z byte ends the text; a document holding one would
// hide every later difference, so it is written as U+FFFD (one character,
// never a word separator, so word numbers stay as they are).
bool writeLineFile(const QString& path, const QString& text);
// The bytes writeLineFile writes for text; with closingBreak, for text
// followed by CR LF (without copying text to add it).
QByteArray lineFileBytes(const QString& text, bool closingBreak = false);

} // namespace comparefiles
