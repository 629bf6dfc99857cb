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

// The bytes of a plain-text file turned into the bytes lineFileBytes(text,
// true) gives for the text an editor reads from them: decoded as the
// editors decode text files (UTF-8, with or without a byte-order mark,
// else each line on its own: UTF-8 where it is, Windows-1252 where not),
// every paragraph break of the file CR LF, U+2029,
// U+FDD0 and U+FDD1 paragraph breaks too, U+2028 a line break (VT), and
// with softHyphens each soft hyphen a hyphen. Made in one pass over the
// bytes, in their own buffer while they need no change (a second pass only
// for bytes that turn out not to be UTF-8). False, with bytes left as they
// are, for UTF-16 text (its byte-order mark says so), which the caller
// decodes itself; rich text is the caller's to tell apart beforehand.
// asTheyWere tells whether the line file's bytes are the file's followed
// by CR LF: another file of the same bytes gives the same. The first
// `unchanged` bytes are known to need no change (unchangedUpTo said so).
bool toLineFileBytes(QByteArray& bytes, bool softHyphens, bool* asTheyWere = nullptr, qsizetype unchanged = 0);
// How far bytes from `from` on need no change by toLineFileBytes: the
// first byte it changes (found set), or the end. With moreToCome a CR at
// the end is not yet known: the answer stops before it, found not set.
qsizetype unchangedUpTo(QByteArrayView bytes, qsizetype from, bool moreToCome, bool* found);

} // namespace comparefiles
