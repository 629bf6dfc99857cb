// MVO's shared routines that need no widgets: settings-file text, recent
// lists in the settings file, file tests, the log, a safe copy, text made
// readable as code, the moving progress mark and the word file of the line
// detail. The widget routines (window places, word highlighting, pickers)
// are in mvo/widgets.
#pragma once

#include <QString>
#include <QStringList>

// The text before its first NUL; the whole text when it holds none.
QString TrimAtNull(const QString& text);

// Recent lists: oldest first, newest last, each text once without regard
// to case. The settings file is gsIniFileClassic, the section the list's
// name, the keys the name followed by 1 to 20 (newest under 20).
void AddToMRU(QStringList& list, const QString& item);
// Stores the entries just added to a list (not the whole list read at
// start) as the newest of the stored list, in one locked update: what
// another copy of the program stored meanwhile keeps its place.
void SaveMRUToIni(const QString& listName, const QStringList& added);
void LoadMRUFromIni(const QString& listName, QStringList& list);

// True for an existing regular file (or a link to one); the path is
// trimmed; False for an empty path and for folders.
bool FileExists(const QString& path);

// True when both paths name one existing file, also through a link, ".."
// or a second hard link.
bool IsSameFileClassic(const QString& a, const QString& b);

// Replaces the log file's contents with text and CR LF (when logFile is not
// empty), then shows text in a plain box when bShowMessageBox is set (on
// stderr in a non-interactive run). False when the log file could not be
// written.
bool LogMessage(const QString& text, const QString& logFile, bool bShowMessageBox);

// Copies source over target, read-only targets included (they stay
// read-only). Lets pending events run first. On failure errorNumber gets
// the error number (53, 57, 61, 70, 75 or 76).
bool CopyFileSafe(const QString& source, const QString& target, short& errorNumber);

// The text as a quoted expression with its control characters made
// visible: "a" & "  " & "b" for a, tab, b; "" for an empty text.
QString StringToCode(const QString& text);

// The first n characters of text, n = 0, 1, ... 80 and round again; one
// step per call, one counter for the whole process.
QString ProgressText(const QString& text);
// Restarts ProgressText's counter at 0 (tests).
void ResetProgressText();

// Writes text one word per line (CR LF after each): a word ends with, and
// includes, a separator (line feed, carriage return, blank or code 7).
// False when the file could not be written.
bool WriteWordsAsLines(const QString& text, const QString& path);
// True for the characters that end a word.
bool IsWordSeparator(QChar c);
