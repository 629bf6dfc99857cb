#pragma once
// The difference search of a file pair prepared as text: lines without a
// counterpart set aside, Myers' bidirectional search on the rest, change runs
// slid to their canonical place, and the flags turned into an edit script.

#include "matchloom/diff/editchange.h"

#include <cstdint>
#include <vector>

namespace matchloom::diff {

struct DiffFile;
struct DiffSettings;

// The answer of a comparison its caller stopped (DiffSettings::keepGoing).
constexpr int kDiffStopped = 3;

// Compares two open files: 0 same, 1 different, 2 trouble, kDiffStopped.
int DiffFilePair(DiffFile files[2], const DiffSettings& settings);
// The same for two sides whose text is already in their buffers.
int DiffReadPair(DiffFile files[2], const DiffSettings& settings);

// Exposed for the hunk emission and for tests of the search alone.
void DiscardFrequentLines(DiffFile files[2], std::int32_t classLimit, bool keepAllLines);
void SlideChangeBoundaries(DiffFile files[2]);
std::vector<EditChange> BuildEditScript(const DiffFile files[2]);

} // namespace matchloom::diff
