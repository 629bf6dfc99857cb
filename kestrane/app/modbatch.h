// Batch runs of a usable command line: the file comparison in
// compare-files window 1 (options from the line, no questions, the report,
// the log lines, the count in glExitCode). Start-up and the automation
// class call it through the runner they are given.
#pragma once

#include "kestrane/app/modparsecommandline.h"

// Runs the comparison of the last parsed command line. False when it could
// not do its work (the window is missing, a document could not be loaded or
// compared, the report or the /L log could not be written); the reason is
// logged.
bool RunCommandLineFileCompare(const CommandLine& commandLine);

// Runs the folder comparison (/D) of the last parsed command line in
// compare-folders window 1 and waits for the engine; /T has the engine
// write its tab file. False when the comparison did not start or the
// report or the /L log could not be written; the reason is logged.
bool RunCommandLineFolderCompare(const CommandLine& commandLine);

// Installs the batch runs as the start-up's command-line runners.
void InstallCommandLineRunners();
