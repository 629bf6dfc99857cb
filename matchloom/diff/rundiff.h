#pragma once

namespace matchloom::diff {

// Called once per difference, in file order. changeType is 'a', 'c' or 'd'.
using StoreHunkFn = void (*)(void* context, char changeType, long masterStart, long masterEnd, long sourceStart,
                             long sourceEnd);

// Runs one comparison from a diff-style option vector (argv[0] program name,
// options, two operands). Returns 0 same, 1 different, 2 trouble.
// Holds a process-wide lock for the whole run: two comparisons never overlap
// in one process.
int RunDiff(int argc, char** argv, StoreHunkFn storeHunk, void* context);

} // namespace matchloom::diff
