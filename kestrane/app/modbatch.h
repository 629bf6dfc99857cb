// Batch runs of a usable command line: the file comparison in
// compare-files window 1 (options from the line, no questions, the report,
// the log lines, the count in glExitCode). Start-up and the automation
// class call it through the runner they are given.
#pragma once

#include "kestrane/app/modparsecommandline.h"

// Runs the comparison of the last parsed command line. False when it could
// not do its work (the window is missing, a document could not be loaded or
// compared); the reason is logged.
bool RunCommandLineFileCompare(const CommandLine& commandLine);

// Installs the batch runs as the start-up's command-line runners. The
// folder run waits for its window and stays unavailable.
void InstallCommandLineRunners();
