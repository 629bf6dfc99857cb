// The Side By Side view: the two documents side by side, each marked where
// it differs from the other. Deleted paragraphs take the deletion format on
// the original side, added ones the addition format on the modified side,
// and in every changed range the differing words are marked on both sides
// (each range gains one blank at its end). Nothing else is inserted, so
// both views keep the paragraph numbers of the compared documents and a
// difference's numbers select it in either view.
//
// Like the All In One view it is built as documents of its own and handed
// to the two view editors and the three summary boxes when complete; it
// counts the differences.
#pragma once

#include "kestrane/comparefiles/viewbuilder.h"

#include <vector>

class frmCompareFiles;

// Builds both views from the documents and the paragraph pass's
// differences and puts them in the view editors; without differences the
// views are plain copies. An aborted build changes no editor. True when
// both views' paragraph indexes are made too (from the documents' own);
// otherwise the caller makes them.
bool UpdateChangesToRTFFile_SBS(frmCompareFiles& w);

// The paragraph pass's differences, in the engine's order.
std::vector<documents::Hunk> paragraphHunks(frmCompareFiles& w);

// Makes the built summaries the contents of the three summary boxes and
// adds the counts.
void installSummaries(frmCompareFiles& w, comparefiles::BuiltViews& built);

// A comparison whose views nobody will see: the counts the build of the
// given view would add, from the two documents and the paragraph pass's
// differences, with no view built; the three views are left empty. Adds
// nothing when the user aborted (bAbort).
void countWithoutViews(frmCompareFiles& w, comparefiles::ViewKind kind);
