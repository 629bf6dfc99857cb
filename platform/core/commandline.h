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
// The positions of the unquoted separators in text; a parser that walks
// every token finds them once (tokens are counted in full width: a line of
// tens of thousands of options stays linear).
std::vector<qsizetype> commandLineSeparators(const QString& text, QChar separator);
// 1 + the number of unquoted separators in text.
qsizetype countCommandLineTokens(const QString& text, QChar separator);
// Token index (from 1; token 1 is the text before the first separator).
// For later tokens letter is the first character, upper-cased, and the
// result the rest, trimmed; an empty token gives an empty letter. An index
// out of range gives the empty text.
QString commandLineToken(qsizetype index, const QString& text, QChar separator, QString& letter);
// The same, with the separators found once by commandLineSeparators.
QString commandLineTokenAt(qsizetype index, const QString& text, const std::vector<qsizetype>& separators,
                           QString& letter);
// The command-line text of a program's arguments (without the program
// name): joined with single blanks; an argument that follows a bare path
// option (/M, /S, /T, /L in any case) or names an existing file or folder
// is put in double quotes. Such an argument holding a double quote could
// set other options, so it is refused: the empty text, and problem (when
// given) says why.
QString joinCommandLineArguments(const QStringList& arguments, QString* problem = nullptr);
// One element of a program's argument vector as text. A file name is
// bytes, and one that is not UTF-8 (common on disks from other systems)
// cannot be held by a text path: when such bytes name an existing file or
// folder, the answer is the path of a link to it in this run's own folder,
// named as the original with each byte that is not UTF-8 written "%HH";
// other elements are decoded with such bytes written the same way.
QString commandLineArgument(const QByteArray& argument);
// The path a user knows for a path the program works with: for such a
// link, the absolute path of what it points to, escaped the same way (the
// text kept in settings and recent lists); a relative path made absolute;
// any other path as it is, except that a name which itself reads as an
// escape ("caf%E9.txt") has its "%" written "%25".
QString userPath(const QString& path);
// The opposite: a path the program can open for a path a user knows. An
// escaped path whose bytes name an existing file or folder (one kept by
// an earlier run) is that file, reached through a link as above when its
// name is not UTF-8, even where a file is named like the escaped text; a
// path without escapes, or one whose bytes name nothing, stays as it is.
QString reachablePath(const QString& path);
// The text of a name's bytes with each byte that is not UTF-8, and each
// "%", written "%HH", so that the text reads back as exactly these bytes.
QString escapedFileName(const QByteArray& name);

// The two-path form read from free text (the text before the first
// option): two quoted stretches are the two paths; otherwise the text
// splits at its last blank followed by "/" (an absolute second path).
// Quotes are removed and "\" becomes "/". False when either path is blank.
bool splitTwoPaths(const QString& freeText, QString& first, QString& second);

} // namespace platform

KESTRANE_PLATFORM_API_END
