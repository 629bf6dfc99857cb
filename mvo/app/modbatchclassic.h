// The batch comparison of a usable command line: the compare-files window
// compares the two documents without asking anything, writes the report
// the line asks for, logs one line and either ends the program (/X) with
// the count as exit status or stays open on the result.
#pragma once

#include "mvo/app/modparsecommandlineclassic.h"

// The exit status of a count: the count up to 254; -1 (the documents
// differ without line differences) 254.
int ExitStatusForCountClassic(long count);
// The run; the result is the exit status (255 when the comparison or its
// report failed).
int RunBatchComparisonClassic(const CommandLineOptionsClassic& options);
