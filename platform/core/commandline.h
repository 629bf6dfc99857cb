// The suite's command-line grammar, shared by every program: a line is cut
// into tokens at "/", a token's first character is its letter and the rest
// its value. POSIX paths hold "/", so a "/" inside a pair of double quotes
// is literal and never starts a token; a quote without a partner protects
// nothing. Programs turn their argument vector into such a line with
// joinCommandLineArguments, which quotes the paths.
#pragma once

#include "platform/core/platformexport.h"

#include <QString>
#include <QStringList>

#include <vector>

KESTRANE_PLATFORM_API_BEGIN

namespace platform {

// For every character of text, whether it lies inside a pair of double
// quotes (the quotes themselves count as inside).
std::vector<bool> quotedMask(const QString& text);
// 1 + the number of unquoted separators in text.
short countCommandLineTokens(const QString& text, QChar separator);
// Token index (from 1; token 1 is the text before the first separator).
// For later tokens letter is the first character, upper-cased, and the
// result the rest, trimmed; an empty token gives an empty letter. An index
// out of range gives the empty text.
QString commandLineToken(short index, const QString& text, QChar separator, QString& letter);
// The command-line text of a program's arguments (without the program
// name): joined with single blanks; an argument that follows a bare path
// option (/M, /S, /T, /L in any case) or names an existing file or folder
// is put in double quotes.
QString joinCommandLineArguments(const QStringList& arguments);
// The two-path form read from free text (the text before the first
// option): two quoted stretches are the two paths; otherwise the text
// splits at its last blank followed by "/" (an absolute second path).
// Quotes are removed and "\" becomes "/". False when either path is blank.
bool splitTwoPaths(const QString& freeText, QString& first, QString& second);

} // namespace platform

KESTRANE_PLATFORM_API_END
