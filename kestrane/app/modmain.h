// Program start-up: settings path, translator, help names, command line,
// then either the interactive main window or one batch run.
#pragma once

#include "kestrane/app/modparsecommandline.h"
#include "kestrane/common/globals.h"
#include "kestrane/common/modhelp.h"

#include <QString>

#include <functional>

class QWidget;

extern long glExitCode; // count of the last batch run; exit status with /X /G

// Exit status when a batch run could not do its work (an unusable command
// line included).
constexpr int kExitRunFailed = 255;

// Deletes the pair of engine input files of every open compare-files window
// (for ends that skip the windows' unload).
void DeleteEngineInputFiles();

// Logs the failure of a batch run and also writes it to stderr, where a
// script sees it, unless message boxes already put it there (/V).
void LogBatchFailure(const QString& text);

// Runs the program; the result is the process exit status. The caller has
// created the QApplication and set the process command line.
int Main();

// Exit status for a batch count: the count up to 254, 254 for -1 (files
// differ, no records kept), 255 for any other negative value.
int ExitStatusForCount(long count);

// The batch runs drive windows that live outside the frame; the program
// entry installs them. A run returns false when it could not do its work.
using CommandLineRun = std::function<bool(const CommandLine&)>;
void SetCommandLineRunners(CommandLineRun fileCompare, CommandLineRun folderCompare);
// Runs the folder or file comparison of the parsed line (the automation
// class's way in); false, with the reason logged, when it could not work.
bool RunCommandLineComparison(const CommandLine& commandLine);
