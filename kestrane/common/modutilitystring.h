// String helpers of the frame and the log routine. LogMessage writes one
// line per call to the log file named on the command line, under the log
// lock that other running copies of the program share.
#pragma once

#include <QString>

// Appends text and CR LF to logFile (when not empty) and, when
// bShowMessageBox is set, shows the text in an information box; in a batch
// or headless run the box's text goes to stderr instead. Returns false when
// the log file could not be written (the box of that call is then not
// shown); it never throws, so a bad log path cannot end a batch run.
bool LogMessage(const QString& text, const QString& logFile, bool bShowMessageBox);
// The detail behind a message the user was told in one sentence (a
// program's own error output, an office error): to the log file named on
// the command line and to standard error; never in a box.
void LogDetail(const QString& text);
// Inside a catch block: what was caught, for the log ("unknown error" when
// it is not a standard exception).
QString CaughtExceptionText();
// Takes the cross-process log lock "Folioshift_Global_Mutex", waiting as
// long as needed; re-entrant for the thread holding it.
void LockLog();
void UnlockLog();

// The text before its first NUL, the whole text when it holds none.
QString TextBeforeNull(const QString& text);
// The same: our fixed-buffer reads already come back without a NUL, so a
// text without one is returned whole.
QString TrimAtNull(const QString& text);
// The first 2n characters of text, n = 0, 1, ... 30 and round again; one
// step per call, one counter for the whole process.
QString ProgressDots(const QString& text);
// Every double quote removed.
QString RemoveQuotes(const QString& text);
// The number text gives under the user's number format (QLocale()); failing
// that, the same after exchanging the decimal separator ("." -> "," when
// the text holds a ".", else "," -> "."); failing that too, def.
double StringToDouble(const QString& text, double def);
bool TryStringToDouble(const QString& text, double& value);
// Elapsed time in one of three styles (see the table in the tests):
// 1 "1d 1:01:01", 2 "1 day 1hr 01min 01sec ", others "1d 1h 01m 01s".
// Negative times give def.
QString FormatElapsedTime(qint32 seconds, short style, const QString& def);
