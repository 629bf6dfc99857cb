#include "kestrane/comparefiles/sidebysideview.h"

#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/comparefiles/viewbuildworker.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/documents/linefile.h"
#include "matchloom/control/cmatchloomctrl.h"
#include "platform/ui/richedit.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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

namespace {

// How long a word search runs between two looks at the event queue.
constexpr qint64 kSearchEventsEveryMs = 50;

void addCounts(frmCompareFiles& w, const comparefiles::DifferenceCounts& counts)
{
    w.NumParagraphChanges += counts.paragraphChanges;
    w.NumParagraphAdditions += counts.paragraphAdditions;
    w.NumParagraphDeletions += counts.paragraphDeletions;
    w.NumSubParagraphChanges += counts.wordChanges;
    w.NumSubParagraphAdditions += counts.wordAdditions;
    w.NumSubParagraphDeletions += counts.wordDeletions;
}

} // namespace

void installSummaries(frmCompareFiles& w, comparefiles::BuiltViews& built)
{
    w.rtbDeletions->adoptContents(std::move(built.deletions));
    w.rtbAdditions->adoptContents(std::move(built.additions));
    w.rtbChanges->adoptContents(std::move(built.changes));
    addCounts(w, built.counts);
}

bool UpdateChangesToRTFFile_SBS(frmCompareFiles& w)
{
    const std::vector<documents::Hunk> hunks = paragraphHunks(w);
    // Each view's index follows from its document's, taken when the
    // comparison began: the views hold the documents' text with a blank
    // closing each changed range, nothing else.
    auto index = [&w](const std::vector<qint32>& originalGrown, const std::vector<qint32>& modifiedGrown) {
        const bool original = w.crtbOriginalDiffFinal.indexFromGrownCopy(w.crtbOriginal, originalGrown);
        const bool modified = w.crtbModifiedDiffFinal.indexFromGrownCopy(w.crtbModified, modifiedGrown);
        return original && modified;
    };
    if (hunks.empty() || !w.CFO) {
        w.rtbOriginalDiffFinal->setContentsFrom(*w.rtbOriginal);
        w.rtbModifiedDiffFinal->setContentsFrom(*w.rtbModified);
        return index({}, {});
    }
    comparefiles::BuiltViews built = comparefiles::buildOnWorker(w, comparefiles::ViewKind::SideBySide, hunks);
    w.setPanelText(2, QString());
    if (!built.complete)
        return false;
    // The built documents become the views; nothing is copied.
    w.rtbOriginalDiffFinal->adoptContents(std::move(built.original));
    w.rtbModifiedDiffFinal->adoptContents(std::move(built.modified));
    installSummaries(w, built);
    return index(built.originalGrown, built.modifiedGrown);
}

void countWithoutViews(frmCompareFiles& w, comparefiles::ViewKind kind)
{
    for (RichEdit* view : {w.rtbOriginalDiffFinal, w.rtbModifiedDiffFinal, w.rtbAIODiff}) {
        if (view->textLength() > 0)
            view->setText(QString());
    }
    const std::vector<documents::Hunk> hunks = paragraphHunks(w);
    if (hunks.empty() || !w.CFO)
        return;
    documents::ComparisonOptions options = w.wordPassOptions();
    comparefiles::BuildHooks hooks;
    // An abort is looked for every so many differences, as a build does
    // between its steps, and every few hundredths of a second inside a
    // long word search, where Esc, Abort and a termination signal get
    // through too.
    hooks.step = [&w](qint32 index) {
        if (index % 256 == 0)
            QCoreApplication::processEvents();
        return !w.bAbort;
    };
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    options.keepGoing = [&w, &sinceEvents] {
        if (sinceEvents.elapsed() >= kSearchEventsEveryMs) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        return !w.bAbort;
    };
    hooks.poll = [&w] { return !w.bAbort; };
    hooks.words = [&options](const QString& o, const QString& m) { return documents::compareWordTexts(o, m, options); };
    // Texts taken without their editors are counted from the bytes the
    // paragraph pass compared.
    const QByteArray originalLines = w.unseenLines(true);
    const QByteArray modifiedLines = w.unseenLines(false);
    std::optional<comparefiles::DifferenceCounts> counts;
    if (!originalLines.isNull() || !modifiedLines.isNull()) {
        const auto linesOf = [](const QByteArray& unseen, RichEdit* editor) {
            return unseen.isNull() ? comparefiles::lineFileBytes(editor->Text(), true) : unseen;
        };
        counts = comparefiles::countDifferencesInLines(linesOf(originalLines, w.rtbOriginal),
                                                       linesOf(modifiedLines, w.rtbModified), hunks, kind, hooks);
    } else {
        counts =
            comparefiles::countDifferences(*w.rtbOriginal->document(), *w.rtbModified->document(), hunks, kind, hooks);
    }
    if (counts)
        addCounts(w, *counts);
}
