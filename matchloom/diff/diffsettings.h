#pragma once
// The process-wide settings of the line comparison. One instance lives in
// rundiff.cpp under the run lock; every run starts from the defaults.

#include "matchloom/diff/ignorepattern.h"
#include "matchloom/diff/rundiff.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace matchloom::diff {

struct DiffSettings
{
    bool ignoreCase = false;
    bool ignoreAllSpace = false;
    bool ignoreSpaceChange = false;
    bool ignoreBlankLines = false;
    // Newest first.
    std::vector<std::unique_ptr<IgnorePattern>> ignorePatterns;
    // Compiled for completeness of the option set; they change no result.
    std::vector<std::unique_ptr<IgnorePattern>> headingPatterns;
    bool someIgnorable = false;
    bool lengthsMayVary = false;
    bool keepAllLines = false;
    bool speedHeuristic = false;
    bool brief = false;
    bool textOnly = false;
    long horizonLines = 0;

    StoreHunkFn storeHunk = nullptr;
    void* hookContext = nullptr;
    // Asked every few milliseconds of search: false stops the comparison.
    bool (*keepGoing)(void* context) = nullptr;
    void* keepGoingContext = nullptr;
    // When set, receives how many diagonals the search explored.
    std::int64_t* searchCost = nullptr;

    void reset() { *this = DiffSettings(); }
    bool anyIgnoreRule() const { return ignoreBlankLines || !ignorePatterns.empty(); }
};

} // namespace matchloom::diff
