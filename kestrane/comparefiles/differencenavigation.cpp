// Stepping to a difference after a comparison: the difference list, the
// selections in the documents and the view on show, and the status text.
// The window keeps no copy of the differences; every step reads the
// paragraph pass's engine.
#include "kestrane/common/globals.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/comparefiles/clsrtbdocument.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/comparefiles/navigationcontrols.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/documents/differencetexts.h"
#include "matchloom/control/cmatchloomctrl.h"
#include "platform/ui/richedit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextBlock>

#include <vector>

namespace {

// How long the list is built between two runs of the event loop.
constexpr qint64 kEventsEveryMs = 50;

// Brings the start of an editor's selection to about a third of its height
// from the top, and into view sideways. The rich-edit box itself scrolls
// only as far as the caret, which is the selection's end: a difference of
// several lines would sit at the bottom edge, its start out of view.
void placeSelectionStart(RichEdit* editor)
{
    if (!editor || editor->layoutDeferred() || editor->document()->isEmpty())
        return;
    QTextCursor start = editor->textCursor();
    start.setPosition(start.selectionStart());
    const QRect at = editor->cursorRect(start);
    editor->scrollToY(editor->verticalScrollBar()->value() + at.top() - editor->viewport()->height() / 3);
    const int width = editor->viewport()->width();
    if (at.left() < 0 || at.left() >= width) {
        QScrollBar* horizontal = editor->horizontalScrollBar();
        horizontal->setValue(horizontal->value() + at.left() - width / 10);
    }
}

} // namespace

QString differenceListParagraphText(const clsRTBDocument& document, const QString& text, qint32 n)
{
    const qint32 count = document.lParagraphCount;
    if (n < 0 || n > count)
        return QString();
    qint32 start = 0;
    qint32 wanted = 0;
    if (n == 0) {
        wanted = 1;
    } else if (document.hasParagraph(n)) {
        start = document.GetFirstCharLocationOfParagraph(n);
        wanted = document.GetLastCharLocationOfParagraph(n) - start;
    }
    const qint32 length = qint32(text.size());
    if (start < 0 || start > length || wanted <= 0)
        return QString();
    if (start + wanted > length) {
        // The last paragraph is indexed as if a break followed it; any
        // other range past the text gives nothing.
        if (n != count)
            return QString();
        wanted = length - start;
        if (wanted <= 0)
            return QString();
    }
    // Without its line feed; the editor keeps a CR LF together, so a range
    // that ends between the two ends before both.
    if (text.at(start + wanted - 1) == QLatin1Char('\n'))
        --wanted;
    if (wanted > 0 && text.at(start + wanted - 1) == QLatin1Char('\r') && start + wanted < length
        && text.at(start + wanted) == QLatin1Char('\n'))
        --wanted;
    return text.mid(start, wanted);
}

QString differenceListRangeText(const clsRTBDocument& document, const QString& text, qint32 first, qint32 last)
{
    // An entry that quotes a blank first line says nothing about the
    // difference; its first line with text does.
    for (qint32 n = first; n <= last; ++n) {
        const QString paragraph = differenceListParagraphText(document, text, n);
        if (!paragraph.trimmed().isEmpty())
            return paragraph;
    }
    return QString();
}

void frmCompareFiles::ShowCurrentDifferenceInView()
{
    if (lCurrentDifference < 1 || lCurrentDifference > paragraphResultsCount())
        return;
    const bool wasSynchronizing = bSynchronizing;
    bSynchronizing = true;
    placeSelectionStart(rtbOriginal);
    placeSelectionStart(rtbModified);
    if (allInOneShown()) {
        if (bAIOIndexCurrent)
            placeSelectionStart(rtbAIODiff);
    } else if (bViewFreshSBS) {
        placeSelectionStart(rtbOriginalDiffFinal);
        placeSelectionStart(rtbModifiedDiffFinal);
    }
    bSynchronizing = wasSynchronizing;
}

void frmCompareFiles::UpdateNavigationalDropDownListBox()
{
    if (gbBatchMode && gbExitWhenDone)
        return;
    const qint32 count = paragraphResultsCount();
    std::vector<QString> entries;
    entries.reserve(size_t(qMax(count, 0)));
    // Each entry's text comes from the paragraph index: no selection, so
    // nothing for the synchroniser to follow and no text copied per entry.
    const QString originalText = rtbOriginal->Text();
    const QString modifiedText = rtbModified->Text();
    QString shownPercent;
    // Events run every few hundredths of a second, for Esc and the Abort
    // button: each run also gives the editors' background layout a slice.
    QElapsedTimer sinceEvents;
    for (qint32 i = count - 1; i >= 0; --i) {
        if (!sinceEvents.isValid() || sinceEvents.elapsed() >= kEventsEveryMs) {
            QCoreApplication::processEvents();
            sinceEvents.start();
        }
        if (bAbort)
            break;
        const QString percent = comparefiles::formatHashDot0(100.0 - double(i) / double(count) * 100.0);
        if (percent != shownPercent) {
            shownPercent = percent;
            setPanelText(3, Translate(QStringLiteral("Updating List Box: ")) + percent + QLatin1Char(' ')
                                + Translate(QStringLiteral("% Done. Click here to Abort.")));
        }
        int type = 0, mS = 0, mE = 0, sS = 0, sE = 0;
        if (!MLQMacroDiff->FileCompareResultsGet(i, type, mS, mE, sS, sE))
            break;
        QString text;
        if (type == 'a') {
            text = differenceListRangeText(crtbModified, modifiedText, sS, sE);
        } else if (type == 'd') {
            text = differenceListRangeText(crtbOriginal, originalText, mS, mE);
        } else if (type == 'c') {
            // A change of blank lines into text is told by its new text.
            text = differenceListRangeText(crtbOriginal, originalText, mS, mE);
            if (text.isEmpty())
                text = differenceListRangeText(crtbModified, modifiedText, sS, sE);
        } else {
            continue;
        }
        // A tab would open a wide gap in the one-line entry.
        text.replace(QLatin1Char('\t'), QLatin1Char(' '));
        entries.push_back(comparefiles::changeListEntry(i + 1, type, mS, mE, sS, sE, text));
    }
    bUpdatingChangeList = true;
    cmboChangeListing->clear();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        cmboChangeListing->addItem(*it);
    bUpdatingChangeList = false;
}

void frmCompareFiles::GoToDifference(bool bUpdateListBox)
{
    const qint32 count = paragraphResultsCount();
    if (lCurrentDifference > count)
        lCurrentDifference = count;
    if (lCurrentDifference <= 0) {
        if (count <= 0)
            return;
        lCurrentDifference = 1;
    }
    bSynchronizing = true;
    if (bUpdateListBox) {
        bUpdatingChangeList = true;
        cmboChangeListing->setCurrentIndex(lCurrentDifference - 1);
        bUpdatingChangeList = false;
    }
    if (allInOneShown())
        SelectDifferenceAllInOne();
    else
        SelectDifferenceSideBySide();
    UpdateStatusBar();
    ShowCurrentDifferenceInView();
    bSynchronizing = false;
}

void frmCompareFiles::SelectDifferenceAllInOne()
{
    int type = 0, mS = 0, mE = 0, sS = 0, sE = 0;
    if (!MLQMacroDiff->FileCompareResultsGet(lCurrentDifference - 1, type, mS, mE, sS, sE))
        return;
    crtbOriginal.SelectParagraphs(mS, mE, false);
    crtbModified.SelectParagraphs(sS, sE, false);
    // With the index upkeep declined the view's index still points into the
    // original text: any selection made with it would land on other text.
    if (!bAIOIndexCurrent)
        return;
    if (type == 'a')
        crtbAIODiff.SelectAllTextBetween(mE, mE + 1, false);
    else
        crtbAIODiff.SelectParagraphs(mS, mE, true);
    if (CFO && !CFO->bSelectTextInDiffViewer)
        rtbAIODiff->setSelLength(1);
}

void frmCompareFiles::SelectDifferenceSideBySide()
{
    int type = 0, mS = 0, mE = 0, sS = 0, sE = 0;
    if (!MLQMacroDiff->FileCompareResultsGet(lCurrentDifference - 1, type, mS, mE, sS, sE))
        return;
    crtbOriginal.SelectParagraphs(mS, mE, true);
    crtbModified.SelectParagraphs(sS, sE, true);
    if (!bViewFreshSBS)
        return;
    crtbOriginalDiffFinal.SelectParagraphs(mS, mE, true);
    crtbModifiedDiffFinal.SelectParagraphs(sS, sE, true);
    if (CFO && !CFO->bSelectTextInDiffViewer) {
        rtbOriginalDiffFinal->setSelLength(1);
        rtbModifiedDiffFinal->setSelLength(1);
    }
}

void frmCompareFiles::UpdateStatusBar()
{
    if (lCurrentDifference < 1 || lCurrentDifference > paragraphResultsCount())
        return;
    int type = 0, mS = 0, mE = 0, sS = 0, sE = 0;
    if (!MLQMacroDiff->FileCompareResultsGet(lCurrentDifference - 1, type, mS, mE, sS, sE))
        return;
    const QString text = comparefiles::differenceDescription(lCurrentDifference, type, mS, mE, sS, sE);
    if (!text.isEmpty())
        setPanelText(3, text);
}
