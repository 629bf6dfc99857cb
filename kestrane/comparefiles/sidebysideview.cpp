#include "kestrane/comparefiles/sidebysideview.h"

#include "kestrane/common/modtranslate.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/documents/differencetexts.h"
#include "matchloom/control/cmatchloomctrl.h"
#include "platform/ui/richedit.h"

#include <QCoreApplication>

namespace {

double progressOf(qint32 index, qint32 count)
{
    const double divisor = count == 0 ? -1.0 : double(count);
    return 100.0 - double(index) / divisor * 100.0;
}

} // namespace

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

comparefiles::BuildHooks viewBuildHooks(frmCompareFiles& w, bool sideBySide)
{
    comparefiles::BuildHooks hooks;
    const qint32 total = w.paragraphResultsCount();
    hooks.step = [&w, total, sideBySide](qint32 index) {
        if (w.onBuildStep)
            w.onBuildStep(index);
        QCoreApplication::processEvents();
        if (w.bAbort)
            return false;
        const QString percent = comparefiles::formatHashDot0(progressOf(index, total));
        if (sideBySide)
            w.setPanelText(3, Translate(QStringLiteral("Document ")) + percent
                                  + Translate(QStringLiteral("% Done. Click here to Abort.")));
        else
            w.setPanelText(3, Translate(QStringLiteral("Document: ")) + percent + Translate(QStringLiteral("% Done.")));
        return true;
    };
    hooks.poll = [&w] {
        QCoreApplication::processEvents();
        return !w.bAbort;
    };
    hooks.section = [&w](double percent) {
        w.setPanelText(2, Translate(QStringLiteral("Section: ")) + comparefiles::formatHashDot0(percent)
                              + Translate(QStringLiteral("% Done")));
    };
    hooks.format = [&w](comparefiles::FormatKind kind) { return comparefiles::formatOf(*w.CFO, kind); };
    hooks.similar = [&w] { return w.CFO->bShowSubParagraphChangesSimilarly; };
    const documents::ComparisonOptions options = w.wordPassOptions();
    hooks.words = [options](const QString& original, const QString& modified) {
        return documents::compareWordTexts(original, modified, options);
    };
    return hooks;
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
    const comparefiles::BuiltViews built = comparefiles::buildSideBySide(
        *w.rtbOriginal->document(), *w.rtbModified->document(), hunks, viewBuildHooks(w, true));
    w.setPanelText(2, QString());
    if (!built.complete)
        return;
    w.rtbOriginalDiffFinal->setContentsFrom(*built.original);
    w.rtbModifiedDiffFinal->setContentsFrom(*built.modified);
    installSummaries(w, built);
}
