// MVO's start-up: the parse of the command line and its three roads (the
// main window for an empty line, a batch comparison for a usable one, a
// log line and the end for any other), and the help launcher.
#pragma once

#include "mvo/app/modparsecommandlineclassic.h"

#include <functional>

class QWidget;

// Exit status of a run that could not do its work.
constexpr int kExitRunFailedClassic = 255;

// The batch comparison of a usable line; its result is the exit status.
using BatchComparisonClassic = std::function<int(const CommandLineOptionsClassic&)>;
void SetBatchComparisonClassic(BatchComparisonClassic run);

// The program's start-up; the result is the exit status.
int Main();

// gsHelpFileClassic: the help page beside the program.
void SetHelpFileName();
// Opens the help page, at the anchor of the context unless it is -1234.
void ShowHelp(QWidget* window, long context, int showCommand);
