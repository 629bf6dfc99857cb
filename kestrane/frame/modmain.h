// Program start-up: settings path, translator, help names, command line,
// then either the interactive main window or one batch run. Also the help
// launcher and the process-wide values every window reads.
#pragma once

#include <QString>

#include <functional>

class QWidget;

extern long glExitCode;          // count of the last batch run; exit status with /X /G
extern QString gsHelpFile;       // help page name (in the program folder's "help/")
extern QString gsQuickStartFile; // quick-start document name (in the program folder)

// Context number of the command-line help topic, and "no context".
constexpr long kHelpContextCommandLine = 22;
constexpr long kHelpContextNone = -1234;

// Exit status when a batch run could not do its work (an unusable command
// line included).
constexpr int kExitRunFailed = 255;

// Runs the program; the result is the process exit status. The caller has
// created the QApplication and set the process command line.
int Main();

void SetHelpFileNames();
// Opens the help page at the topic of lContext in the browser; owner and
// iShowCmd have no meaning here and are kept for the callers' sake.
void ShowHelp(QWidget* owner, long lContext, short iShowCmd);
// The address ShowHelp opens for a context.
QString HelpAddress(long lContext);

// Exit status for a batch count: the count up to 254, 254 for -1 (files
// differ, no records kept), 255 for any other negative value.
int ExitStatusForCount(long count);

// The batch runs drive windows that live outside the frame; the program
// entry installs them. A run returns false when it could not do its work.
using CommandLineRun = std::function<bool()>;
void SetCommandLineRunners(CommandLineRun fileCompare, CommandLineRun folderCompare);
// Runs the folder or file comparison of the parsed line (the automation
// class's way in); false, with the reason logged, when it could not work.
bool RunCommandLineComparison();

// How the program ends when the main window unloads interactively. The
// default quits the event loop with the status; tests install their own.
using ProgramEndHandler = std::function<void(int exitStatus)>;
void SetProgramEndHandler(ProgramEndHandler handler);
void EndProgram(int exitStatus);
