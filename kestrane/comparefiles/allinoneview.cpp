// The All In One view: the original document with every difference worked
// into it. Deleted paragraphs stay and take the deletion format, added ones
// are inserted after the paragraph they follow, and each changed range is
// replaced by a word-level merge of both sides. Each difference also goes,
// under its marker line, to the top of its summary box.
//
// The differences are walked from the last to the first so that inserting
// text never moves a position still to be used. The shift each insertion
// causes is recorded on the view's index as the growth of the view's text,
// measured before and after, so the index stays exact whatever the box does
// with the line breaks around inserted text.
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

// The whole box without its end-of-document mark.
void selectAllButEndMark(RichEdit* box)
{
    box->SelectAll();
    box->setSelLength(box->SelLength() - 1);
}

void appendText(RichEdit* box, const QString& text)
{
    box->setSelStart(box->textLength());
    box->setSelText(text);
}

double progressOf(qint32 index, qint32 count)
{
    const double divisor = count == 0 ? -1.0 : double(count);
    return 100.0 - double(index) / divisor * 100.0;
}

} // namespace

void frmCompareFiles::insertMarker(RichEdit* summary, const QString& marker)
{
    rtbScratch->setText(QString());
    rtbScratch->setText(marker);
    rtbScratch->SelectAll();
    summary->setSelStart(0);
    summary->setSelRTF(rtbScratch->SelRTF());
}

void frmCompareFiles::UpdateChangesToRTFFileAIO()
{
    const qint32 total = paragraphResultsCount();
    if (total == 0 || !CFO)
        return;
    for (qint32 i = total - 1; i >= 0; --i) {
        if (onBuildStep)
            onBuildStep(i);
        QCoreApplication::processEvents();
        if (bAbort)
            return;
        setPanelText(3, Translate(QStringLiteral("Document: "))
                            + comparefiles::formatHashDot0(progressOf(i, paragraphResultsCount()))
                            + Translate(QStringLiteral("% Done.")));

        int type = 0, mS = 0, mE = 0, sS = 0, sE = 0;
        if (!MLQMacroDiff->FileCompareResultsGet(i, type, mS, mE, sS, sE))
            return;
        const qint32 n = i + 1;

        if (type == 'a') {
            ++NumParagraphAdditions;
            const ViewFormat f = formatOf(*CFO, FormatKind::Addition);
            crtbModified.SelectParagraphs(sS, sE, false);
            rtbAIODiffTemp->setTextRTF(rtbModified->SelRTF());
            crtbAIODiffTemp.ColorizeAll(f.fore, f.back, f.bold, f.underline, f.strike, f.italic);

            rtbAIODiffTemp->SelectAll();
            rtbAdditions->setSelStart(0);
            rtbAdditions->setSelRTF(rtbAIODiffTemp->SelRTF());
            insertMarker(rtbAdditions, comparefiles::additionMarker(n, mS, sS, sE));

            rtbAIODiffTemp->setSelStart(mS > 0 ? 0 : rtbAIODiffTemp->textLength());
            rtbAIODiffTemp->setSelText(QStringLiteral("\n"));
            selectAllButEndMark(rtbAIODiffTemp);

            const int before = rtbAIODiff->textLength();
            crtbAIODiff.SetCursorAt(mS);
            rtbAIODiff->setSelRTF(rtbAIODiffTemp->SelRTF());
            crtbAIODiff.ParagraphCollectionAdjustmentAddDelta(mE + 1, rtbAIODiff->textLength() - before);
        } else if (type == 'd') {
            ++NumParagraphDeletions;
            const ViewFormat f = formatOf(*CFO, FormatKind::Deletion);
            crtbAIODiff.ColorizeParagraphs(mS, mE, f.fore, f.back, f.bold, f.underline, f.strike, f.italic);
            crtbAIODiff.SelectParagraphs(mS, mE, true);
            rtbDeletions->setSelStart(0);
            rtbDeletions->setSelRTF(rtbAIODiff->SelRTF());
            insertMarker(rtbDeletions, comparefiles::deletionMarker(n, mS, mE));
        } else if (type == 'c') {
            ++NumParagraphChanges;
            ColorizeParagraphsInRTB_AIO(mS, mE, sS, sE);
            rtbChanges->setSelStart(0);
            rtbChanges->setSelRTF(rtbAIODiff->SelRTF());
            appendText(rtbAIODiffTemp, QStringLiteral("\n"));
            selectAllButEndMark(rtbAIODiffTemp);
            rtbChanges->setSelRTF(rtbAIODiffTemp->SelRTF());
            insertMarker(rtbChanges, comparefiles::changeMarker(n, mS, mE, sS, sE));
        }
        QThread::yieldCurrentThread();
    }
}

void frmCompareFiles::ColorizeParagraphsInRTB_AIO(qint32 ParMStart, qint32 ParMEnd, qint32 ParSStart, qint32 ParSEnd)
{
    crtbOriginal.SelectParagraphs(ParMStart, ParMEnd, false);
    const QString original = rtbOriginal->SelRTF();
    rtbOriginalDiffTemp->setTextRTF(original);
    appendText(rtbOriginalDiffTemp, QStringLiteral(" "));
    rtbAIODiffTemp->setTextRTF(original);

    crtbModified.SelectParagraphs(ParSStart, ParSEnd, false);
    rtbModifiedDiffTemp->setTextRTF(rtbModified->SelRTF());
    appendText(rtbModifiedDiffTemp, QStringLiteral(" "));

    RunWordCompare();
    UpdateChangesToParagraphsRTF_AIO();

    // The view's own index: up to this range it still matches the view (the
    // walk goes backwards), and it stays right where a character of the
    // original could not be carried into the view's copy.
    const qint32 F = crtbAIODiff.GetFirstCharLocationOfParagraph(ParMStart);
    const qint32 L = crtbAIODiff.GetLastCharLocationOfParagraph(ParMEnd);
    qint32 r = L - F - 2;

    // Probe: a range that reaches the end of the text reads back shorter.
    rtbAIODiff->setSelStart(F + r + 1);
    rtbAIODiff->setSelLength(r);
    if (rtbAIODiff->SelLength() != r)
        ++r;

    rtbAIODiff->setSelStart(F);
    rtbAIODiff->setSelLength(r);
    // The merge box's end mark stays behind under every locale: this box
    // counts characters alike for all scripts, and taking the mark would
    // add a paragraph break after every changed range.
    selectAllButEndMark(rtbAIODiffTemp);
    const int before = rtbAIODiff->textLength();
    rtbAIODiff->setSelRTF(rtbAIODiffTemp->SelRTF());
    const int growth = rtbAIODiff->textLength() - before;

    crtbAIODiff.ParagraphCollectionAdjustmentAddDelta(ParMEnd + 1, growth);
    crtbAIODiff.SetLastCharLocationOfParagraph(ParMEnd, L + growth);
}

void frmCompareFiles::UpdateChangesToParagraphsRTF_AIO()
{
    setPanelText(2, Translate(QStringLiteral("Section: 0% Done")));
    const qint32 total = wordResultsCount();
    for (qint32 i = total - 1; i >= 0; --i) {
        QCoreApplication::processEvents();
        if (bAbort)
            break;
        int type = 0, mS = 0, mE = 0, sS = 0, sE = 0;
        const bool read = wordResult(i, type, mS, mE, sS, sE);
        if (read) {
            const bool similar = CFO->bShowSubParagraphChangesSimilarly;
            if (type == 'a') {
                ++NumSubParagraphAdditions;
                const ViewFormat f = formatOf(*CFO, similar ? FormatKind::ChangeModified : FormatKind::Addition);
                const QString words = GetWordRangeText(rtbModifiedDiffTemp, sS, sE);
                ReplaceWordRange(rtbAIODiffTemp, mS, words, f.fore, f.back, f.bold, f.underline, f.strike, f.italic);
            } else if (type == 'd') {
                ++NumSubParagraphDeletions;
                const ViewFormat f = formatOf(*CFO, similar ? FormatKind::ChangeModified : FormatKind::Deletion);
                HighlightWordRange(rtbAIODiffTemp, mS, mE, f.fore, f.back, f.bold, f.underline, f.strike, f.italic);
            } else if (type == 'c') {
                ++NumSubParagraphChanges;
                const ViewFormat o = formatOf(*CFO, FormatKind::ChangeOriginal);
                HighlightWordRange(rtbAIODiffTemp, mS, mE, o.fore, o.back, o.bold, o.underline, o.strike, o.italic);
                const ViewFormat m = formatOf(*CFO, FormatKind::ChangeModified);
                const QString words = GetWordRangeText(rtbModifiedDiffTemp, sS, sE);
                ReplaceWordRange(rtbAIODiffTemp, mE, words, m.fore, m.back, m.bold, m.underline, m.strike, m.italic);
            }
        }
        setPanelText(2, Translate(QStringLiteral("Section: "))
                            + comparefiles::formatHashDot0(progressOf(i, wordResultsCount()))
                            + Translate(QStringLiteral("% Done")));
        if (!read)
            break;
    }
    setPanelText(2, QString());
}
