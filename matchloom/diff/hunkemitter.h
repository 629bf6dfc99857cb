#pragma once
// Turns an edit script into the comparison's result: whether the files
// differ once ignorable changes are left aside, and one hook call per
// difference that is not ignorable.

#include "matchloom/diff/editchange.h"

#include <vector>

namespace matchloom::diff {

struct DiffFile;
struct DiffSettings;

// 1 when the files differ, else 0.
int EmitScript(const DiffFile files[2], const std::vector<EditChange>& script, const DiffSettings& settings);

// "d" when nothing is inserted, else "a" when nothing is deleted, else "c".
char ChangeLetter(long inserted, long deleted);

} // namespace matchloom::diff
