// MVO's command line: one file comparison, its report and log. The text is
// cut into tokens at "/" (a "/" inside double quotes is literal, so quoted
// POSIX paths work); a token's letter is its first character in either
// case, its value the rest, trimmed. Each parse starts from the defaults.
#pragma once

#include <QString>
#include <QStringList>

struct CommandLineOptionsClassic
{
    QString M;                       // master file
    QString S;                       // source file
    QString T;                       // report file; empty = no report
    long R = 1;                      // report format: 1 HTML, 2 text, 3 comma-separated
    long F = 2;                      // report style: 1 All In One, 2 Side By Side
    bool I = false;                  // ignore case
    bool W = false;                  // ignore white space
    bool Q = false;                  // quick compare
    bool B = false;                  // beep when done
    bool X = false;                  // end the program after the run
    bool O = false;                  // open the report
    bool E = false;                  // remove blank lines before comparing
    bool A = false;                  // compare spreadsheet formulas
    bool H = false;                  // compare the source text of HTML pages
    QString Y = QStringLiteral("1"); // sheets of a master spreadsheet
    QString Z = QStringLiteral("1"); // sheets of a source spreadsheet
    QString rowsMaster;              // 1
    QString columnsMaster;           // 2
    QString rowsSource;              // 3
    QString columnsSource;           // 4
    QString L;                       // log file (gsLogFileClassic)
    bool V = false;                  // message boxes (gbShowMessageBoxesClassic)
    bool bUsable = false;            // a master and a source that both exist
    QStringList problems;            // the file checks that failed, in order
    QString refusedLog;              // a log named like a compared document
};

// The process command line of this run (set once at start-up).
void SetProcessCommandLineClassic(const QString& text);
QString ProcessCommandLineClassic();

// Fills the options from text (the process command line when text is
// empty). Nothing process-wide changes.
CommandLineOptionsClassic ParseCommandLineOptions(const QString& text);
// The parse as the program runs it: sets gsLogFileClassic and
// gbShowMessageBoxesClassic from the line, logs each failed file check
// ("Invalid Source file specified" first) and answers whether the line is
// usable.
bool ParseCommandLine(const QString& text, CommandLineOptionsClassic& options);
