// The All In One view: the original document with every difference worked
// into it. Deleted paragraphs stay and take the deletion format, added ones
// are inserted after the paragraph they follow, and each changed range is
// merged word by word with its modified version. Each difference also goes,
// under its marker line, into its summary box.
//
// The view is built as a document of its own (viewbuilder.h), on a worker
// thread (viewbuildworker.h), and handed to the editor when it is complete. The view's index is the original's with
// the growth each difference caused recorded as shifts, applied once by the
// driver.
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/comparefiles/sidebysideview.h"
#include "kestrane/comparefiles/viewbuildworker.h"
#include "platform/ui/richedit.h"

void frmCompareFiles::UpdateChangesToRTFFileAIO()
{
    const std::vector<documents::Hunk> hunks = paragraphHunks(*this);
    if (hunks.empty() || !CFO) {
        rtbAIODiff->setContentsFrom(*rtbOriginal);
        return;
    }
    comparefiles::BuiltViews built = comparefiles::buildOnWorker(*this, comparefiles::ViewKind::AllInOne, hunks);
    setPanelText(2, QString());
    if (!built.complete)
        return;
    // The built document becomes the view; nothing is copied.
    rtbAIODiff->adoptContents(std::move(built.allInOne));
    for (const auto& end : built.rangeEnds) {
        if (crtbAIODiff.hasParagraph(end.paragraph))
            crtbAIODiff.SetLastCharLocationOfParagraph(
                end.paragraph, crtbAIODiff.GetLastCharLocationOfParagraph(end.paragraph) + end.growth);
    }
    // The shift bookkeeping leaves the last paragraph out; a document without
    // a closing break has text there, and the growth before it moves it too.
    for (const auto& shift : built.shifts) {
        if (shift.paragraph == crtbAIODiff.lParagraphCount)
            crtbAIODiff.moveParagraph(shift.paragraph, shift.delta);
        else
            crtbAIODiff.ParagraphCollectionAdjustmentAddDelta(shift.paragraph, shift.delta);
    }
    installSummaries(*this, built);
}
