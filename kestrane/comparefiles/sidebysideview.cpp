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

void installSummaries(frmCompareFiles& w, const comparefiles::BuiltViews& built)
{
    w.rtbDeletions->setContentsFrom(*built.deletions);
    w.rtbAdditions->setContentsFrom(*built.additions);
    w.rtbChanges->setContentsFrom(*built.changes);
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
    // Each old view goes first, so that it is not held beside two copies of
    // the new one.
    w.rtbOriginalDiffFinal->setText(QString());
    w.rtbOriginalDiffFinal->setContentsFrom(*built.original);
    built.original.reset();
    w.rtbModifiedDiffFinal->setText(QString());
    w.rtbModifiedDiffFinal->setContentsFrom(*built.modified);
    built.modified.reset();
    installSummaries(w, built);
}
