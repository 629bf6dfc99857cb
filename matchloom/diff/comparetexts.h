#pragma once
// The typed entry of the line comparison: options as a record, the two sides
// as files or as texts in memory. Each call has its own settings, so calls
// may run at the same time on different threads. The option-vector entry
// (rundiff.h) reads its vector into this record.

#include "matchloom/diff/rundiff.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace matchloom::diff {

struct LineCompareOptions
{
    bool ignoreCase = false;        // -i
    bool ignoreAllSpace = false;    // -w
    bool ignoreSpaceChange = false; // -b
    bool ignoreBlankLines = false;  // -B
    // -I: a hunk whose lines all match one of them is left out. In the
    // order given.
    std::vector<std::string> ignorePatterns;
    std::vector<std::string> headingPatterns; // -F: compiled, change nothing
    bool minimal = false;                     // -d
    bool speedLargeFiles = false;             // -H
    bool brief = false;                       // -q: status only, bytes compared
    bool text = false;                        // -a: no text mode, never binary
    long horizonLines = 0;
    // Asked every few milliseconds while the search runs; answering false
    // stops the comparison, which then returns 3 and reports nothing more.
    bool (*keepGoing)(void* context) = nullptr;
    void* keepGoingContext = nullptr;
    // When set, receives the search's cost: the diagonals it explored.
    std::int64_t* searchCost = nullptr;
};

// Reads a diff-style option vector (argv[0] program name, options and
// operands in any order) into options and operands. Uses getopt: callers
// hold the run lock of rundiff.cpp.
void ParseOptionVector(int argc, char** argv, LineCompareOptions& options, std::vector<std::string>& operands);

// Compares two files (or two folders, one level): 0 same, 1 different,
// 2 trouble. storeHunk gets each difference in order.
int CompareFiles(const std::string& master, const std::string& source, const LineCompareOptions& options,
                 StoreHunkFn storeHunk, void* context);

// Compares two texts as if each were the whole content of a file: the same
// hunks and status as CompareFiles on files holding these bytes; 3 when
// options.keepGoing stopped it.
int CompareTexts(std::string_view master, std::string_view source, const LineCompareOptions& options,
                 StoreHunkFn storeHunk, void* context);

} // namespace matchloom::diff
