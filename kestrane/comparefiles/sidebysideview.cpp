#include "kestrane/comparefiles/sidebysideview.h"

#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/comparefiles/viewbuildworker.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "matchloom/control/cmatchloomctrl.h"
#include "platform/ui/richedit.h"

std::vector<documents::Hunk> paragraphHunks(frmCompareFiles& w)
{
    std::vector<documents::Hunk> hunks;
    const qint32 total = w.paragraphResultsCount();
    hunks.reserve(size_t(qMax(0, total)));
    for (qint32 i = 0; i < total; ++i) {
        int type = 0, mS = 0, mE = 0, sS = 0, sE = 0;
        if (!w.MLQMacroDiff->FileCompareResultsGet(i, type, mS, mE, sS, sE))
            break;
        hunks.push_back(documents::Hunk{char(type), mS, mE, sS, sE});
    }
    return hunks;
}

void installSummaries(frmCompareFiles& w, comparefiles::BuiltViews& built)
{
    w.rtbDeletions->adoptContents(std::move(built.deletions));
    w.rtbAdditions->adoptContents(std::move(built.additions));
    w.rtbChanges->adoptContents(std::move(built.changes));
    w.NumParagraphChanges += built.counts.paragraphChanges;
    w.NumParagraphAdditions += built.counts.paragraphAdditions;
    w.NumParagraphDeletions += built.counts.paragraphDeletions;
    w.NumSubParagraphChanges += built.counts.wordChanges;
    w.NumSubParagraphAdditions += built.counts.wordAdditions;
    w.NumSubParagraphDeletions += built.counts.wordDeletions;
}

void UpdateChangesToRTFFile_SBS(frmCompareFiles& w)
{
    const std::vector<documents::Hunk> hunks = paragraphHunks(w);
    if (hunks.empty() || !w.CFO) {
        w.rtbOriginalDiffFinal->setContentsFrom(*w.rtbOriginal);
        w.rtbModifiedDiffFinal->setContentsFrom(*w.rtbModified);
        return;
    }
    comparefiles::BuiltViews built = comparefiles::buildOnWorker(w, comparefiles::ViewKind::SideBySide, hunks);
    w.setPanelText(2, QString());
    if (!built.complete)
        return;
    // The built documents become the views; nothing is copied.
    w.rtbOriginalDiffFinal->adoptContents(std::move(built.original));
    w.rtbModifiedDiffFinal->adoptContents(std::move(built.modified));
    installSummaries(w, built);
}
