// The one definition of Kestrane's command line: the process command line at
// start-up and the text automation clients pass. The parse turns the text
// into the process-wide option values below, checks that the named files
// or folders exist, and says whether a batch run can use the line.
//
// POSIX paths hold "/", which the grammar uses to start options, so a "/"
// inside a pair of double quotes is literal: it never starts an option and
// is never taken for /J or a password option. A quote without a partner
// protects nothing. Outside quotes every rule of the grammar holds, so a
// line whose values hold no "/" keeps its meaning.
#pragma once

#include <QString>
#include <QStringList>

// Values of the last parse (each parse resets them first).
extern QString gsCmdMaster;           // M: master document, or folder with D
extern QString gsCmdSource;           // S: source document, or folder with D
extern bool gbCmdCompareFolders;      // D
extern bool gbCmdSubFolders;          // C
extern QString gsCmdReportFile;       // T: empty means no report
extern long glCmdReportFormat;        // R: 1 HTML, 2 change list, 3 CSV, 4 rich-text document report
extern long glCmdViewFormat;          // F: 1 All In One, 2 Side By Side
extern bool gbCmdIgnoreCase;          // I
extern bool gbCmdIgnoreWhiteSpace;    // W
extern bool gbCmdCompareFaster;       // Q
extern bool gbCmdBeepWhenDone;        // B
extern bool gbCmdOpenReport;          // O
extern bool gbCmdNoReportWhenSame;    // K
extern bool gbCmdRemoveBlankLines;    // E
extern bool gbCmdRemoveBlankLinesP;   // P: recorded only
extern bool gbCmdRemoveFormatting;    // N
extern bool gbCmdCompareFormulas;     // A
extern bool gbCmdCompareHtmlSource;   // H
extern QString gsCmdSheetsMaster;     // Y
extern QString gsCmdSheetsSource;     // Z
extern QString gsCmdRowsMaster;       // 1
extern QString gsCmdColumnsMaster;    // 2
extern QString gsCmdRowsSource;       // 3
extern QString gsCmdColumnsSource;    // 4
extern bool gbCmdExitCode;            // G: with X, the exit status is the count
extern QString gsCmdReportNameMaster; // 5
extern QString gsCmdReportNameSource; // 6
extern QString gsCmdPdfPasswordUser;  // 8
extern QString gsCmdPdfPasswordOwner; // 9
extern QString gsCmdIgnorePattern;    // J: patterns separated by "@@"
// The twelve password options (spreadsheet XP.., word-processor WP..).
extern QString gsCmdXPOO, gsCmdXPWO, gsCmdXPOM, gsCmdXPWM;
extern QString gsCmdWPOO, gsCmdWPWO, gsCmdWPOTO, gsCmdWPOTWO;
extern QString gsCmdWPOM, gsCmdWPWM, gsCmdWPOTM, gsCmdWPOTWM;
// X, L, V and /7 live with the other process-wide flags (globals.h):
// gbExitWhenDone, gsLogFile, gbShowMessageBoxes, gsReportTitle.

// Parses text (the process command line when text is empty) and returns
// whether a batch run can use it. text comes back without /J and the
// password options.
bool ParseCommandLine(QString& text);
// Cuts /J and the password options out of text and stores their values.
QString ExtractLongOptions(const QString& text);
// Cuts the last unquoted "/"+name and its value (up to the next unquoted
// "/") out of text. value: trimmed, quotes removed, trimmed again.
bool ExtractLongOption(QString& text, const QString& name, QString& value);
// 1 + the number of unquoted separators in text.
short CountCommandLineTokens(const QString& text, QChar separator);
// Token index (from 1; token 1 is the text before the first separator).
// For later tokens letter is the first character, upper-cased, and the
// result the rest, trimmed; an empty token gives an empty letter.
QString GetCommandLineToken(short index, const QString& text, QChar separator, QString& letter);

// The process command line of this run (set once at start-up).
void SetProcessCommandLine(const QString& text);
QString ProcessCommandLine();
// Builds the command-line text from the program's arguments (without the
// program name): joined with single blanks; an argument that follows a bare
// path option (/M, /S, /T, /L in any case) or names an existing file or
// folder is put in double quotes.
QString JoinCommandLineArguments(const QStringList& arguments);
