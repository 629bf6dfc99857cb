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
// One parsed command line: the options by the design's names, plus the
// process-wide settings the line carries (log file, message boxes, exit when
// done, report title) and the problems that make it unusable. Start-up,
// batch runs and the automation class each hold their own.
struct CommandLine
{
    QString sCmdMaster;                             // M: master document, or folder with D
    QString sCmdSource;                             // S: source document, or folder with D
    bool bCmdCompareFolders = false;                // D
    bool bCmdSubFolders = false;                    // C
    QString sCmdReportFile;                         // T: empty means no report
    long lCmdReportFormat = 1;                      // R: 1 HTML, 2 change list, 3 CSV, 4 rich-text document report
    long lCmdViewFormat = 2;                        // F: 1 All In One, 2 Side By Side
    bool bCmdIgnoreCase = false;                    // I
    bool bCmdIgnoreWhiteSpace = false;              // W
    bool bCmdCompareFaster = false;                 // Q
    bool bCmdBeepWhenDone = false;                  // B
    bool bCmdOpenReport = false;                    // O
    bool bCmdNoReportWhenSame = false;              // K
    bool bCmdRemoveBlankLines = false;              // E
    bool bCmdRemoveBlankLinesP = false;             // P: recorded only
    bool bCmdRemoveFormatting = false;              // N
    bool bCmdCompareFormulas = false;               // A
    bool bCmdCompareHtmlSource = false;             // H
    QString sCmdSheetsMaster = QStringLiteral("1"); // Y
    QString sCmdSheetsSource = QStringLiteral("1"); // Z
    QString sCmdRowsMaster;                         // 1
    QString sCmdColumnsMaster;                      // 2
    QString sCmdRowsSource;                         // 3
    QString sCmdColumnsSource;                      // 4
    bool bCmdExitCode = false;                      // G: with X, the exit status is the count
    QString sCmdReportNameMaster;                   // 5
    QString sCmdReportNameSource;                   // 6
    QString sCmdPdfPasswordUser;                    // 8
    QString sCmdPdfPasswordOwner;                   // 9
    QString sCmdIgnorePattern;                      // J: patterns separated by "@@"
    // The twelve password options (spreadsheet XP.., word-processor WP..).
    QString sCmdXPOO, sCmdXPWO, sCmdXPOM, sCmdXPWM;
    QString sCmdWPOO, sCmdWPWO, sCmdWPOTO, sCmdWPOTWO;
    QString sCmdWPOM, sCmdWPWM, sCmdWPOTM, sCmdWPOTWM;
    QString sLogFile;               // L
    bool bShowMessageBoxes = false; // V
    bool bExitWhenDone = false;     // X
    QString sReportTitle;           // 7
    bool bUsable = false;
    QString sText;        // the line without /J, the password options and /8 /9
    QStringList problems; // why the line is not usable, in the order found
};

// Parses text (the process command line when text is empty). Nothing
// process-wide changes; AcceptCommandLine applies the line.
CommandLine ParseCommandLine(const QString& text);
// Sets the process-wide flags the line carries (gsLogFile,
// gbShowMessageBoxes, gbExitWhenDone, gsReportTitle), logs its problems and
// answers whether a batch run can use it.
bool AcceptCommandLine(const CommandLine& commandLine);
// Cuts /J and the password options out of text and stores their values.
QString ExtractLongOptions(const QString& text, CommandLine& commandLine);
// Cuts every unquoted "/"+name and its value (up to the next unquoted "/")
// out of text; the last one gives the value: trimmed, quotes removed,
// trimmed again.
bool ExtractLongOption(QString& text, const QString& name, QString& value);
// 1 + the number of unquoted separators in text.
qsizetype CountCommandLineTokens(const QString& text, QChar separator);
// Token index (from 1; token 1 is the text before the first separator).
// For later tokens letter is the first character, upper-cased, and the
// result the rest, trimmed; an empty token gives an empty letter.
QString GetCommandLineToken(qsizetype index, const QString& text, QChar separator, QString& letter);

// The process command line of this run (set once at start-up).
void SetProcessCommandLine(const QString& text);
QString ProcessCommandLine();
// Builds the command-line text from the program's arguments (without the
// program name): joined with single blanks; an argument that follows a bare
// path option (/M, /S, /T, /L in any case) or names an existing file or
// folder is put in double quotes. A quote inside such an argument would end
// the quoted value and let the rest of it set options, so an argument that
// needs quoting and holds a double quote is refused: the result is empty and
// problem (when given) says which argument. A bare path option followed by
// options ("/T /X") has no value: it gets an empty one, and the options stay
// options. A word before the last /J with an unpaired quote goes in without
// its quotes, so that it quotes none of the options after it.
QString JoinCommandLineArguments(const QStringList& arguments, QString* problem = nullptr);
