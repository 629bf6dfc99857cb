// The Side By Side view: the two documents side by side, each marked where
// it differs from the other. Deleted paragraphs take the deletion format on
// the original side, added ones the addition format on the modified side,
// and every changed range is replaced on both sides by a copy whose
// differing words are marked. Nothing is inserted, so both views keep the
// paragraph numbers of the compared documents and a difference's numbers
// select it in either view.
//
// The builder works on the window's hidden copies (rtbOriginalDiff and
// rtbModifiedDiff); the comparison driver copies them into the visible
// views afterwards. Like the All In One builder it copies each difference
// under its marker line to the top of its summary box and counts it.
#pragma once

#include <QtGlobal>

class frmCompareFiles;

// Walks the paragraph pass's differences from the last to the first, so
// that replacing a changed range never moves one still to be handled.
// Stops quietly on an abort or a failed engine read.
void UpdateChangesToRTFFile_SBS(frmCompareFiles& w);

// Replaces original paragraphs ParMStart..ParMEnd of the hidden original
// copy and modified paragraphs ParSStart..ParSEnd of the hidden modified
// copy by their word-marked versions.
void ColorizeParagraphsInRTB_SBS(frmCompareFiles& w, qint32 ParMStart, qint32 ParMEnd, qint32 ParSStart,
                                 qint32 ParSEnd);

// Marks the words of the word pass just run in the two work boxes
// rtbOriginalDiffTemp and rtbModifiedDiffTemp.
void UpdateChangesToParagraphsRTF_SBS(frmCompareFiles& w);
