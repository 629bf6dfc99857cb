#include "kestrane/comparefiles/sidebysideview.h"

#include "kestrane/common/modtranslate.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/comparefiles/viewformat.h"
#include "kestrane/comparefiles/wordroutines.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/documents/differencetexts.h"
#include "matchloom/control/cmatchloomctrl.h"
#include "platform/ui/richedit.h"

#include <QCoreApplication>
#include <QThread>

using comparefiles::FormatKind;
using comparefiles::formatOf;
using comparefiles::ViewFormat;

namespace {

double progressOf(qint32 index, qint32 count)
{
    const double divisor = count == 0 ? -1.0 : double(count);
    return 100.0 - double(index) / divisor * 100.0;
}

// The marker line goes to the top of the summary box, above the text just
// put there, as one rich-text paragraph of the box's plain format.
void insertMarker(frmCompareFiles& w, RichEdit* summary, const QString& marker)
{
    w.rtbScratch->setText(QString());
    w.rtbScratch->setText(marker);
    w.rtbScratch->SelectAll();
    summary->setSelStart(0);
    summary->setSelRTF(w.rtbScratch->SelRTF());
}

void appendBlank(RichEdit* box)
{
    box->setSelStart(box->textLength());
    box->setSelText(QStringLiteral(" "));
}

// Replaces the range first..last (both 0-based positions, last just past
// the range's line break) of the hidden copy by the marked work box. The
// work box's closing paragraph mark takes the place of the range's break;
// a range without a break (the last paragraph of a text that does not end
// with one) takes the work box without its mark, so no paragraph is added.
void replaceRange(RichEdit* view, qint32 first, qint32 last, RichEdit* marked)
{
    view->setSelStart(first);
    view->setSelLength(last - first);
    const bool rangeHasBreak = view->SelLength() == last - first;
    QString rtf;
    if (rangeHasBreak) {
        rtf = marked->TextRTF();
    } else {
        marked->SelectAll();
        marked->setSelLength(marked->SelLength() - 1);
        rtf = marked->SelRTF();
    }
    view->setSelRTF(rtf);
}

void markWords(RichEdit* box, qint32 first, qint32 last, const ViewFormat& f)
{
    HighlightWordRange(box, first, last, f.fore, f.back, f.bold, f.underline, f.strike, f.italic);
}

} // namespace

void UpdateChangesToRTFFile_SBS(frmCompareFiles& w)
{
    const qint32 total = w.paragraphResultsCount();
    if (total == 0 || !w.CFO)
        return;
    for (qint32 i = total - 1; i >= 0; --i) {
        if (w.onBuildStep)
            w.onBuildStep(i);
        QCoreApplication::processEvents();
        if (w.bAbort)
            return;
        w.setPanelText(3, Translate(QStringLiteral("Document "))
                              + comparefiles::formatHashDot0(progressOf(i, w.paragraphResultsCount()))
                              + Translate(QStringLiteral("% Done. Click here to Abort.")));

        int type = 0, mS = 0, mE = 0, sS = 0, sE = 0;
        if (!w.MLQMacroDiff->FileCompareResultsGet(i, type, mS, mE, sS, sE))
            return;
        const qint32 n = i + 1;

        if (type == 'a') {
            ++w.NumParagraphAdditions;
            const ViewFormat f = formatOf(*w.CFO, FormatKind::Addition);
            w.crtbModifiedDiff.ColorizeParagraphs(sS, sE, f.fore, f.back, f.bold, f.underline, f.strike, f.italic);
            w.crtbModifiedDiff.SelectParagraphs(sS, sE, true);
            w.rtbAdditions->setSelStart(0);
            w.rtbAdditions->setSelRTF(w.rtbModifiedDiff->SelRTF());
            insertMarker(w, w.rtbAdditions, comparefiles::additionMarker(n, mS, sS, sE));
        } else if (type == 'd') {
            ++w.NumParagraphDeletions;
            const ViewFormat f = formatOf(*w.CFO, FormatKind::Deletion);
            w.crtbOriginalDiff.ColorizeParagraphs(mS, mE, f.fore, f.back, f.bold, f.underline, f.strike, f.italic);
            w.crtbOriginalDiff.SelectParagraphs(mS, mE, true);
            w.rtbDeletions->setSelStart(0);
            w.rtbDeletions->setSelRTF(w.rtbOriginalDiff->SelRTF());
            insertMarker(w, w.rtbDeletions, comparefiles::deletionMarker(n, mS, mE));
        } else if (type == 'c') {
            ++w.NumParagraphChanges;
            ColorizeParagraphsInRTB_SBS(w, mS, mE, sS, sE);
            w.crtbOriginalDiff.SelectParagraphs(mS, mE, true);
            w.rtbChanges->setSelStart(0);
            // Both marked versions under one marker, the original first.
            w.rtbChanges->setSelRTF(w.rtbOriginalDiffTemp->TextRTF() + w.rtbModifiedDiffTemp->TextRTF());
            insertMarker(w, w.rtbChanges, comparefiles::changeMarker(n, mS, mE, sS, sE));
        }
        QThread::yieldCurrentThread();
    }
}

void ColorizeParagraphsInRTB_SBS(frmCompareFiles& w, qint32 ParMStart, qint32 ParMEnd, qint32 ParSStart, qint32 ParSEnd)
{
    w.crtbOriginal.SelectParagraphs(ParMStart, ParMEnd, false);
    w.rtbOriginalDiffTemp->setTextRTF(w.rtbOriginal->SelRTF());
    appendBlank(w.rtbOriginalDiffTemp);

    w.crtbModified.SelectParagraphs(ParSStart, ParSEnd, false);
    w.rtbModifiedDiffTemp->setTextRTF(w.rtbModified->SelRTF());
    appendBlank(w.rtbModifiedDiffTemp);

    w.RunWordCompare();
    UpdateChangesToParagraphsRTF_SBS(w);

    // Each copy is placed by its own index, built on the copy's text: the
    // same positions as the document's, and still right where a character
    // could not be carried into the copy. The walk runs backwards, so
    // nothing before this range has moved yet.
    replaceRange(w.rtbOriginalDiff, w.crtbOriginalDiff.GetFirstCharLocationOfParagraph(ParMStart),
                 w.crtbOriginalDiff.GetLastCharLocationOfParagraph(ParMEnd), w.rtbOriginalDiffTemp);
    replaceRange(w.rtbModifiedDiff, w.crtbModifiedDiff.GetFirstCharLocationOfParagraph(ParSStart),
                 w.crtbModifiedDiff.GetLastCharLocationOfParagraph(ParSEnd), w.rtbModifiedDiffTemp);
}

void UpdateChangesToParagraphsRTF_SBS(frmCompareFiles& w)
{
    const qint32 total = w.wordResultsCount();
    for (qint32 i = total - 1; i >= 0; --i) {
        QCoreApplication::processEvents();
        if (w.bAbort)
            break;
        w.setPanelText(2, Translate(QStringLiteral("Section: "))
                              + comparefiles::formatHashDot0(progressOf(i, w.wordResultsCount()))
                              + Translate(QStringLiteral("% Done")));
        int type = 0, mS = 0, mE = 0, sS = 0, sE = 0;
        if (!w.wordResult(i, type, mS, mE, sS, sE))
            break;
        const bool similar = w.CFO->bShowSubParagraphChangesSimilarly;
        if (type == 'a') {
            ++w.NumSubParagraphAdditions;
            markWords(w.rtbModifiedDiffTemp, sS, sE,
                      formatOf(*w.CFO, similar ? FormatKind::ChangeModified : FormatKind::Addition));
        } else if (type == 'd') {
            ++w.NumSubParagraphDeletions;
            markWords(w.rtbOriginalDiffTemp, mS, mE,
                      formatOf(*w.CFO, similar ? FormatKind::ChangeModified : FormatKind::Deletion));
        } else if (type == 'c') {
            ++w.NumSubParagraphChanges;
            markWords(w.rtbModifiedDiffTemp, sS, sE, formatOf(*w.CFO, FormatKind::ChangeModified));
            markWords(w.rtbOriginalDiffTemp, mS, mE, formatOf(*w.CFO, FormatKind::ChangeOriginal));
        }
        QThread::yieldCurrentThread();
    }
    w.setPanelText(2, QString());
}
