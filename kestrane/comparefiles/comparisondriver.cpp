// The comparison driver of the compare-files window: the interactive and
// the batch refresh, the paragraph and word passes through the two engine
// instances, and the steps around building the shown view.
#include "kestrane/common/globals.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/common/modutilityfile.h"
#include "kestrane/common/modutilityfilesystemobject.h"
#include "kestrane/common/modutilitystring.h"
#include "kestrane/comparefiles/comparefilesloading.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/comparefiles/navigationcontrols.h"
#include "kestrane/comparefiles/sidebysideview.h"
#include "kestrane/comparefiles/wordroutines.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/documents/differencetexts.h"
#include "kestrane/documents/filetypes.h"
#include "kestrane/documents/linefile.h"
#include "matchloom/control/cmatchloomctrl.h"
#include "platform/core/commandline.h"
#include "platform/core/ui.h"
#include "platform/core/workerclock.h"
#include "platform/rtf/rtfreader.h"
#include "platform/ui/busycursor.h"
#include "platform/ui/richedit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QThread>
#include <QWidget>

#include <cstdlib>
#include <optional>

namespace {

std::function<void()>& beeper()
{
    static std::function<void()> beep = [] { QApplication::beep(); };
    return beep;
}

void doEvents()
{
    QCoreApplication::processEvents();
}

// Marks the window busy while a refresh runs, so that a second refresh (a
// key or a click handled while the driver lets events run) stays out of it.
class ComparingScope
{
public:
    explicit ComparingScope(bool& comparing)
        : m_comparing(comparing)
    {
        m_comparing = true;
    }
    ~ComparingScope() { m_comparing = false; }
    ComparingScope(const ComparingScope&) = delete;
    ComparingScope& operator=(const ComparingScope&) = delete;

private:
    bool& m_comparing;
};

// Keeps an editor from laying its document out until the scope ends; an
// editor deferred already stays so.
class DeferLayout
{
public:
    explicit DeferLayout(RichEdit* editor)
        : m_editor(editor && !editor->layoutDeferred() ? editor : nullptr)
    {
        if (m_editor)
            m_editor->setLayoutDeferred(true);
    }
    ~DeferLayout()
    {
        if (m_editor)
            m_editor->setLayoutDeferred(false);
    }
    DeferLayout(const DeferLayout&) = delete;
    DeferLayout& operator=(const DeferLayout&) = delete;

private:
    QPointer<RichEdit> m_editor;
};

// Reads a whole file, of `expected` bytes unless it grew, a block at a
// time; look(from, to) sees each block while it is fresh in the cache.
bool readInBlocks(QFile& file, qsizetype expected, QByteArray& bytes,
                  const std::function<void(qsizetype, qsizetype)>& look)
{
    constexpr qsizetype kBlock = qsizetype(1) << 20;
    bytes.resize(expected);
    qsizetype have = 0;
    for (;;) {
        if (have == bytes.size()) {
            // At the size the file had, or past it: as much again as may
            // still come.
            char probe;
            const qint64 got = file.read(&probe, 1);
            if (got < 0)
                return false;
            if (got == 0)
                break;
            bytes.resize(have + qMax(kBlock, have / 2));
            bytes[have] = probe;
            look(have, have + 1);
            ++have;
            continue;
        }
        const qint64 got = file.read(bytes.data() + have, qMin(kBlock, bytes.size() - have));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        look(have, have + qsizetype(got));
        have += qsizetype(got);
    }
    bytes.truncate(have);
    return file.error() == QFileDevice::NoError;
}

// Whether an editor's layout has yet to reach its last paragraph, as one
// still running in the background has.
bool layoutRunning(const RichEdit* editor)
{
    const QTextBlock last = editor->document()->lastBlock();
    return !editor->layoutDeferred() && last.isValid() && last.layout() && last.layout()->lineCount() == 0;
}

} // namespace

void frmCompareFiles::setBeeper(std::function<void()> beep)
{
    beeper() = beep ? std::move(beep) : [] { QApplication::beep(); };
}

void frmCompareFiles::Abort()
{
    bAbort = true;
}

void frmCompareFiles::setViewsUnseen(bool unseen)
{
    m_viewsUnseen = unseen;
    for (int side = 0; side < 2; ++side) {
        m_unseenLines[side] = QByteArray();
        m_unseenTaken[side] = false;
        m_unseenFileSize[side] = -1;
    }
}

QByteArray frmCompareFiles::unseenLines(bool original) const
{
    const int side = original ? 0 : 1;
    return m_viewsUnseen && m_unseenTaken[side] ? m_unseenLines[side] : QByteArray();
}

bool frmCompareFiles::takeUnseenText(bool original, const QString& path)
{
    if (!m_viewsUnseen || !CFO)
        return false;
    const int side = original ? 0 : 1;
    const int other = 1 - side;
    m_unseenTaken[side] = false;
    m_unseenLines[side] = QByteArray();
    m_unseenFileSize[side] = -1;
    // As the load into an editor replaces them.
    const bool softHyphens = !gbDoubleByteLanguage && !CFO->bRemoveFormatting;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    // A copy of the other side's file, when its lines are its bytes, makes
    // the same lines: they are shared, and the engine answers one text
    // without a search. Each block read is looked at while it is fresh in
    // the cache: compared with the other side's lines while they are its
    // copy so far, else looked through for what the conversion changes.
    const qsizetype expected = qsizetype(qMax<qint64>(0, file.size()));
    QByteArrayView sameAs;
    if (m_unseenTaken[other] && m_unseenFileSize[other] == expected && m_unseenSoftHyphens[other] == softHyphens)
        sameAs = QByteArrayView(m_unseenLines[other]).first(expected);
    bool same = !sameAs.isNull();
    qsizetype unchanged = 0;
    bool changeFound = false;
    QByteArray bytes;
    const auto look = [&](qsizetype from, qsizetype to) {
        const QByteArrayView read(bytes);
        same = same && to <= sameAs.size() && sameAs.sliced(from, to - from) == read.sliced(from, to - from);
        if (!same && !changeFound)
            unchanged = comparefiles::unchangedUpTo(read.first(to), unchanged, true, &changeFound);
    };
    if (!readInBlocks(file, expected, bytes, look))
        return false;
    file.close();
    const qsizetype size = bytes.size();
    if (same && size == expected) {
        m_unseenLines[side] = m_unseenLines[other];
        m_unseenFileSize[side] = size;
        m_unseenSoftHyphens[side] = softHyphens;
        m_unseenTaken[side] = true;
        return true;
    }
    if (!changeFound)
        unchanged = comparefiles::unchangedUpTo(bytes, unchanged, false, &changeFound);
    // Plain text goes from the file's bytes to the engine's in one pass;
    // rich text and UTF-16 through the editor's text.
    bool asTheyWere = false;
    if (RtfReader::looksLikeRtf(bytes) || !comparefiles::toLineFileBytes(bytes, softHyphens, &asTheyWere, unchanged)) {
        QString text = RichEdit::textOfFile(std::move(bytes));
        if (softHyphens)
            text.replace(QChar(0x00AD), QLatin1Char('-'));
        bytes = comparefiles::lineFileBytes(text, true);
    }
    // Other files with the same lines share them too.
    if (m_unseenTaken[other] && bytes == m_unseenLines[other])
        bytes = m_unseenLines[other];
    m_unseenLines[side] = std::move(bytes);
    m_unseenFileSize[side] = asTheyWere ? size : -1;
    m_unseenSoftHyphens[side] = softHyphens;
    m_unseenTaken[side] = true;
    return true;
}

qint32 frmCompareFiles::paragraphResultsCount() const
{
    return m_paragraphPassOk ? MLQMacroDiff->FileCompareResultsCount() : 0;
}

void frmCompareFiles::RefreshDisplay(bool bReloadFiles, bool bRefreshDiffIndex)
{
    if (m_comparing || m_closed)
        return;
    {
        ComparingScope scope(m_comparing);
        bSynchronizing = true;
        lCompareTime = qint32(platform::wrappedTickCount());
        // A reloaded editor lays its new text out once the comparison is
        // on show, and so does the view built again from it. Laid out from
        // the load on, their text would be shaped in slices inside every
        // event the comparison lets run, all of it before the view is
        // painted; the comparison needs none of it. An editor that keeps
        // its text and font is left laid out.
        const QString original = cbSelectOriginal->currentText();
        const QString modified = cbSelectModified->currentText();
        const bool fontChange = !gbBatchMode && (bIsFileTextOrExcel(original) || bIsFileTextOrExcel(modified));
        std::optional<DeferLayout> deferOriginal;
        std::optional<DeferLayout> deferModified;
        std::optional<DeferLayout> deferViews[3];
        if (bReloadFiles) {
            const DocumentLoader& loader = m_loading->loader;
            deferOriginal.emplace(fontChange || !loader.isCurrent(original, true) ? rtbOriginal : nullptr);
            deferModified.emplace(fontChange || !loader.isCurrent(modified, false) ? rtbModified : nullptr);
            // The view not on show is stale from here on: deferred only to
            // stop a layout it still has running in the background, which
            // would otherwise run inside the refresh's events.
            const bool aio = allInOneShown();
            deferViews[0].emplace(aio || layoutRunning(rtbAIODiff) ? rtbAIODiff : nullptr);
            deferViews[1].emplace(!aio || layoutRunning(rtbOriginalDiffFinal) ? rtbOriginalDiffFinal : nullptr);
            deferViews[2].emplace(!aio || layoutRunning(rtbModifiedDiffFinal) ? rtbModifiedDiffFinal : nullptr);
        }
        // A stop asked for from here on (Esc, the Abort button, the status
        // bar) stops this run, the reload included.
        bAbort = false;
        showPleaseWait();
        frameFilterButtons->hide();
        QThread::msleep(10);

        bool loaded = true;
        bool stopped = false;
        if (bReloadFiles) {
            tbAbort->show();
            setPanelText(3, Translate(QStringLiteral("Re-loading files")) + QStringLiteral("..."));
            doEvents();
            m_loading->conversion.WarnIfPPTAndRetainingFormatting(original, modified);
            m_loading->conversion.WarnIfHTMLAndRetainingFormatting(original, modified);
            m_loading->conversion.WarnIfXLSAndWordWrapIsTrue(original, modified);
            // The new text and its font are laid out once, when both are
            // in, not after the load and again after each font change.
            loaded = !bAbort && LoadModifiedFile(modified, false);
            doEvents();
            loaded = loaded && !bAbort && LoadOriginalFile(original, false);
            doEvents();
            stopped = bAbort;
            if (loaded && fontChange) {
                const QString font = m_loading->settings.sFontName;
                const double size = m_loading->settings.dFontSize;
                for (clsRTBDocument* doc : {&crtbOriginal, &crtbModified})
                    doc->ChangeFontAll(font, size);
                // The views' text is about to be built again from the
                // documents just set in the font: only their own font
                // (the one new text takes) needs setting, not a relayout of
                // the text they are about to lose.
                for (RichEdit* view : {rtbOriginalDiffFinal, rtbModifiedDiffFinal, rtbAIODiff}) {
                    if (!font.isEmpty())
                        view->setFontName(font);
                    if (size != 0)
                        view->setFontSize(size);
                }
            }
        }
        if (stopped) {
            // The editors may hold new text the views were not built from.
            bReindexOriginal = bReindexModified = true;
            clearAbortedResult();
            tbAbort->hide();
            setPanelText(3, Translate(QStringLiteral("Compare Aborted")));
        } else if (loaded) {
            if (allInOneShown())
                bViewFreshSBS = false;
            else
                bViewFreshAIO = false;
            compareDocuments(bRefreshDiffIndex);
        }
        deferOriginal.reset();
        deferModified.reset();
        for (std::optional<DeferLayout>& view : deferViews)
            view.reset();
        // The editors laid out again: the current difference back in view
        // in each (a deferred editor was not scrolled to it). Without a
        // reload nothing was deferred and the comparison showed it already.
        if (bReloadFiles && loaded && !stopped && bRefreshDiffIndex)
            ShowCurrentDifferenceInView();
        hidePleaseWait();
        if (loaded || stopped) {
            frameFilterButtons->show();
        } else {
            // Nothing runs any more: no Abort beside the failure's message.
            tbAbort->hide();
            ShowLoadFailure();
        }
        bSynchronizing = false;
    }
    finishPendingClose();
}

qint32 frmCompareFiles::RefreshDisplayCommandLine(qint32 lViewFormat)
{
    if (m_comparing || m_closed)
        return -1;
    qint32 result = 0;
    {
        ComparingScope scope(m_comparing);
        lCompareTime = qint32(platform::wrappedTickCount());
        bAbort = false;
        showPleaseWait();
        QThread::msleep(10);
        setPanelText(3, Translate(QStringLiteral("Loading files")) + QStringLiteral("..."));
        if (lViewFormat == 1) {
            m_viewStack->setCurrentWidget(rtbAIODiff);
            cmdChangeViewFormat->setText(Translate(QStringLiteral("View Side By Side")));
            cmdChangeViewFormat->setProperty("Tag", QStringLiteral("2"));
            bViewFreshAIO = false;
        } else {
            m_viewStack->setCurrentIndex(1);
            cmdChangeViewFormat->setText(Translate(QStringLiteral("View All In One")));
            cmdChangeViewFormat->setProperty("Tag", QStringLiteral("1"));
            bViewFreshSBS = false;
        }
        doEvents();
        if (!CFO || !LoadModifiedFile(CFO->sFileModified.Data(), true)
            || !LoadOriginalFile(CFO->sFileOriginal.Data(), true)) {
            result = -1;
            ShowLoadFailure();
        } else {
            compareDocuments(!gbExitWhenDone);
            // A run whose paragraph pass the engine refused has no result to
            // report: its caller must not take it for "no differences".
            if (!m_paragraphPassOk)
                result = -1;
        }
        hidePleaseWait();
    }
    finishPendingClose();
    return result;
}

void frmCompareFiles::CompareDocuments(bool bRefreshDiffIndex)
{
    if (m_comparing || m_closed)
        return;
    {
        ComparingScope scope(m_comparing);
        bAbort = false;
        compareDocuments(bRefreshDiffIndex);
    }
    finishPendingClose();
}

void frmCompareFiles::compareDocuments(bool bRefreshDiffIndex)
{
    const qint32 rememberedDifference = lCurrentDifference;
    // A result of other documents (or of other settings) than these is no
    // result for them, whether this run replaces it or is stopped first.
    const bool resultOfThese = ParagraphPassCurrent();
    std::optional<platform::BusyCursor> busy(std::in_place);
    doEvents();

    // bAbort was cleared when the run began: a stop asked for while the
    // files loaded stops the comparison too.
    tbAbort->show();
    cmdChangeViewFormat->hide();
    setPanelText(3, Translate(QStringLiteral("Comparing")) + QStringLiteral("..."));
    setPanelText(5, QStringLiteral("---"));
    doEvents();

    bReloadOriginal = false;
    bReloadModified = false;

    if (!bUpdateGUIAfterComparison) {
        RunParagraphCompare();
        return;
    }

    auto aborted = [this] {
        doEvents();
        return bAbort;
    };
    bool stopped = false;
    bool resultReplaced = false;
    do {
        // Each flag is cleared as its document is indexed: an edit the user
        // types while this run lets events through sets it again for the
        // next comparison.
        if (bReindexOriginal) {
            crtbOriginal.ParagraphCollectionCreate();
            bReindexOriginal = false;
        }
        if (bReindexModified) {
            crtbModified.ParagraphCollectionCreate();
            bReindexModified = false;
        }
        if ((stopped = aborted()))
            break;

        const bool passRan = RunParagraphCompare();
        // From here on the previous result is gone: an abort leaves none.
        resultReplaced = true;
        if ((stopped = aborted()))
            break;

        UpdateNavigationalDropDownListBox();
        if ((stopped = aborted()))
            break;

        rtbDeletions->setText(QString());
        rtbAdditions->setText(QString());
        rtbChanges->setText(QString());
        NumParagraphChanges = NumParagraphAdditions = NumParagraphDeletions = 0;
        NumSubParagraphChanges = NumSubParagraphAdditions = NumSubParagraphDeletions = 0;

        if (m_viewsUnseen) {
            // Nobody sees the views: the counts are all the run needs.
            countWithoutViews(*this,
                              allInOneShown() ? comparefiles::ViewKind::AllInOne : comparefiles::ViewKind::SideBySide);
            if ((stopped = aborted()))
                break;
            bAIOIndexCurrent = false;
            crtbAIODiff.ParagraphCollectionCreate();
            crtbOriginalDiffFinal.ParagraphCollectionCreate();
            crtbModifiedDiffFinal.ParagraphCollectionCreate();
            bViewFreshSBS = false;
            bViewFreshAIO = false;
        } else if (!allInOneShown()) {
            const bool indexed = UpdateChangesToRTFFile_SBS(*this);
            if ((stopped = aborted()))
                break;
            if (!indexed) {
                crtbOriginalDiffFinal.ParagraphCollectionCreate();
                crtbModifiedDiffFinal.ParagraphCollectionCreate();
            }
            bViewFreshSBS = passRan;
        } else {
            bAIOIndexCurrent = false;
            // The view starts as the original: its index is the original's.
            crtbAIODiff.copyIndexFrom(crtbOriginal);
            if ((stopped = aborted()))
                break;
            UpdateChangesToRTFFileAIO();
            if ((stopped = aborted()))
                break;
            if (crtbAIODiff.lParagraphCount <= lLongDocumentParagraphs || gbBatchMode) {
                crtbAIODiff.ParagraphCollectionAdjust();
                bAIOIndexCurrent = true;
            } else {
                const QString question =
                    Translate(QStringLiteral("Your document has more than 50,000 paragraphs.  The comparison has "
                                             "been completed, but to"))
                    + QStringLiteral("\n\n")
                    + Translate(QStringLiteral("handle navigation within the document one more scan is required. "
                                               "It could take a long time."))
                    + QStringLiteral("\n\n") + Translate(QStringLiteral("Continue?"));
                const auto answer =
                    platform::ui::message(question, QString(), platform::ui::Icon::Question,
                                          platform::ui::Buttons::YesNo, platform::ui::Answer::Yes, this);
                if (answer == platform::ui::Answer::Yes) {
                    crtbAIODiff.ParagraphCollectionAdjust();
                    bAIOIndexCurrent = true;
                }
            }
            bViewFreshAIO = passRan;
        }
    } while (false);

    busy.reset();
    if (stopped || bAbort) {
        // The next comparison starts from fresh indexes.
        bReindexOriginal = bReindexModified = true;
        if (resultReplaced || !resultOfThese)
            clearAbortedResult();
        tbAbort->hide();
        cmdChangeViewFormat->show();
        setPanelText(2, QString());
        setPanelText(3, Translate(QStringLiteral("Compare Aborted")));
        return;
    }

    const qint32 count = paragraphResultsCount();
    if (!m_paragraphPassOk || count < 0) {
        // A refused or failed pass has no differences to show; saying "no
        // differences" would report a failure as a result.
        QString text = Translate(QStringLiteral("Compare Failed"));
        if (!m_lastEngineError.isEmpty())
            text += QStringLiteral(": ") + m_lastEngineError;
        setPanelText(3, text);
    } else if (count == 0) {
        setPanelText(3, Translate(QStringLiteral("Compare Completed. No differences detected.")));
    }

    const qint64 elapsed = std::llabs(qint64(platform::wrappedTickCount()) - qint64(lCompareTime));
    lCompareTime = qint32(elapsed);
    setPanelText(5, FormatElapsedTime(comparefiles::elapsedSeconds(elapsed), 1, panelText(5)));

    setPanelText(2, QString());

    if (bRefreshDiffIndex) {
        lCurrentDifference = rememberedDifference;
        GoToDifference(true);
    }

    tbAbort->hide();
    cmdChangeViewFormat->show();

    insertSummaryLine(rtbDeletions,
                      comparefiles::summaryLine(comparefiles::SummaryKind::Deletions, NumParagraphDeletions));
    insertSummaryLine(rtbAdditions,
                      comparefiles::summaryLine(comparefiles::SummaryKind::Additions, NumParagraphAdditions));
    insertSummaryLine(rtbChanges, comparefiles::summaryLine(comparefiles::SummaryKind::Changes, NumParagraphChanges));

    rbShowDeletions->setEnabled(NumParagraphDeletions > 0);
    rbShowAdditions->setEnabled(NumParagraphAdditions > 0);
    rbShowChanges->setEnabled(NumParagraphChanges > 0);
    rbShowAll->setChecked(true);
    m_viewStack->setCurrentIndex(allInOneShown() ? 0 : 1);

    if (CFO && CFO->bBeepWhenDone)
        beeper()();
    Q_EMIT comparisonFinished();
}

// An abort after the paragraph pass has replaced the previous result, or
// of a run over documents that result was not made from, leaves no result
// at all rather than part of the new one: no list, no
// view, no summaries and no counts, every editor at its start, and the
// next comparison indexes the documents again.
void frmCompareFiles::clearAbortedResult()
{
    m_paragraphPassOk = false;
    bUpdatingChangeList = true;
    cmboChangeListing->clear();
    bUpdatingChangeList = false;
    lCurrentDifference = -1;
    for (RichEdit* box :
         {rtbAIODiff, rtbOriginalDiffFinal, rtbModifiedDiffFinal, rtbDeletions, rtbAdditions, rtbChanges})
        box->setText(QString());
    crtbAIODiff.ParagraphCollectionCreate();
    crtbOriginalDiffFinal.ParagraphCollectionCreate();
    crtbModifiedDiffFinal.ParagraphCollectionCreate();
    bViewFreshAIO = false;
    bViewFreshSBS = false;
    bAIOIndexCurrent = false;
    NumParagraphChanges = NumParagraphAdditions = NumParagraphDeletions = 0;
    NumSubParagraphChanges = NumSubParagraphAdditions = NumSubParagraphDeletions = 0;
    for (RichEdit* box : {rtbOriginal, rtbModified})
        box->setSelStart(0);
    rbShowDeletions->setEnabled(false);
    rbShowAdditions->setEnabled(false);
    rbShowChanges->setEnabled(false);
    rbShowAll->setChecked(true);
    if (NavigationControls* controls = NavigationControls::of(this))
        controls->EnableNavigationButtons();
}

void frmCompareFiles::insertSummaryLine(RichEdit* summary, const QString& line)
{
    summary->setSelStart(0);
    summary->setSelText(line);
}

bool frmCompareFiles::RunParagraphCompare()
{
    setPanelText(3, Translate(QStringLiteral("Compare In Process")) + QStringLiteral("..."));
    platform::BusyCursor busy;
    m_paragraphPassOk = false;
    m_passSettings.clear();
    m_lastEngineError.clear();

    // Nothing writes the line files any more (the pass and its reports
    // work on the texts in memory); a place they could not be written to
    // still fails the run, as writing them did.
    const auto writable = [](const QString& path) {
        const QFileInfo info(path);
        return !path.isEmpty() && info.absoluteDir().exists() && (!info.exists() || info.isWritable());
    };
    if (!writable(sLineFileOriginal) || !writable(sLineFileModified)) {
        m_lastEngineError = Translate(QStringLiteral("Unable to write the comparison input files"));
        return false;
    }
    if (!CFO)
        return false;
    const clsCompareFileOptions& o = *CFO;
    MLQMacroDiff->SetFileMaster(sLineFileOriginal);
    MLQMacroDiff->SetFileSource(sLineFileModified);
    MLQMacroDiff->SetFileIgnoreCase(o.bIgnoreCase);
    MLQMacroDiff->SetFileIgnoreEmptyLines(o.bIgnoreEmptyLines);
    MLQMacroDiff->SetFileIgnoreWhiteSpace(o.bIgnoreWhiteSpace);
    MLQMacroDiff->SetFileQuickCompare(false);
    MLQMacroDiff->SetFileCompareFaster(o.bCompareFaster);
    MLQMacroDiff->SetFileShowChangesInLargerSections(o.bShowChangesInLargerSections);
    MLQMacroDiff->SetFileUseLineBracket(o.bUseLineBracket);
    MLQMacroDiff->SetFileLineBracket(o.lLineBracket.Data());
    MLQMacroDiff->SetFileIgnoreRegularExpression(o.sIgnoreRegularExpression.Data());
    MLQMacroDiff->SetFileUseIgnoreRegularExpression(!o.sIgnoreRegularExpression.Data().trimmed().isEmpty());
    MLQMacroDiff->SetThreadPriority(matchloom::CMatchloomCtrl::Idle);
    // The line files are the window's own temporary files: its reports
    // take the lines from memory and nothing reads the files.
    MLQMacroDiff->setReportsWriteComparedTexts(false);

    // The paragraphs in memory, as the line files would hold them. A run
    // whose views nobody sees reads the texts no more once the engine has
    // their bytes: each editor's copy of its text goes as soon as its
    // bytes are made.
    const auto lineBytes = [this](RichEdit* box, bool original) {
        const QByteArray unseen = unseenLines(original);
        if (!unseen.isNull())
            return unseen;
        const QByteArray bytes = comparefiles::lineFileBytes(box->Text(), true);
        if (m_viewsUnseen)
            box->dropTextCache();
        return bytes;
    };
    const QByteArray master = lineBytes(crtbOriginal.RichTB(), true);
    const QByteArray source = lineBytes(crtbModified.RichTB(), false);
    m_paragraphPassOk = MLQMacroDiff->FileCompareTextsSynchronous(master, source);
    m_passGeneration = m_textGeneration;
    m_passSettings = paragraphPassSettings();
    return m_paragraphPassOk;
}

QStringList frmCompareFiles::paragraphPassSettings() const
{
    if (!CFO)
        return {};
    const clsCompareFileOptions& o = *CFO;
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return {sLineFileOriginal,
            sLineFileModified,
            flag(o.bIgnoreCase),
            flag(o.bIgnoreEmptyLines),
            flag(o.bIgnoreWhiteSpace),
            flag(o.bCompareFaster),
            flag(o.bShowChangesInLargerSections),
            flag(o.bUseLineBracket),
            QString::number(o.lLineBracket.Data()),
            o.sIgnoreRegularExpression.Data()};
}

bool frmCompareFiles::ParagraphPassCurrent() const
{
    // The engine must still hold that pass: its input names are the
    // window's, and nothing ran on it since.
    return m_paragraphPassOk && m_passGeneration == m_textGeneration && !m_passSettings.isEmpty()
           && m_passSettings == paragraphPassSettings() && MLQMacroDiff->FileMaster() == sLineFileOriginal
           && MLQMacroDiff->FileSource() == sLineFileModified && !MLQMacroDiff->FileCompareActive();
}

documents::ComparisonOptions frmCompareFiles::wordPassOptions()
{
    documents::ComparisonOptions options;
    if (!CFO)
        return options;
    // The word engine keeps the settings of the pass, as before; those the
    // pass does not set are its own.
    const clsCompareFileOptions& o = *CFO;
    MLQMiniDiff->SetFileIgnoreCase(o.bIgnoreCase);
    MLQMiniDiff->SetFileIgnoreEmptyLines(false);
    MLQMiniDiff->SetFileIgnoreWhiteSpace(o.bIgnoreWhiteSpace);
    MLQMiniDiff->SetThreadPriority(matchloom::CMatchloomCtrl::Idle);
    if (o.bIgnoreRegExOnBothPasses) {
        MLQMiniDiff->SetFileIgnoreRegularExpression(o.sIgnoreRegularExpression.Data());
        MLQMiniDiff->SetFileUseIgnoreRegularExpression(!o.sIgnoreRegularExpression.Data().trimmed().isEmpty());
    } else {
        // A pattern an earlier run left in this engine's state file must
        // not go on hiding word differences the user asked to see.
        MLQMiniDiff->SetFileUseIgnoreRegularExpression(false);
    }
    options.ignoreCase = MLQMiniDiff->FileIgnoreCase();
    options.ignoreWhiteSpace = MLQMiniDiff->FileIgnoreWhiteSpace();
    options.ignoreRegExOnBothPasses = MLQMiniDiff->FileUseIgnoreRegularExpression();
    options.ignoreRegularExpression = MLQMiniDiff->FileIgnoreRegularExpression();
    options.wordPass.quickCompare = MLQMiniDiff->FileQuickCompare();
    options.wordPass.compareFaster = MLQMiniDiff->FileCompareFaster();
    options.wordPass.showChangesInLargerSections = MLQMiniDiff->FileShowChangesInLargerSections();
    options.wordPass.useLineBracket = MLQMiniDiff->FileUseLineBracket();
    options.wordPass.lineBracket = MLQMiniDiff->FileLineBracket();
    return options;
}

void frmCompareFiles::UpdateCaption()
{
    const QString n = QString(sDescription).remove(QStringLiteral("_CompareFile"));
    const QString original = cbSelectOriginal->currentText();
    const QString modified = cbSelectModified->currentText();
    if (FileExists(platform::reachablePath(original)) && FileExists(platform::reachablePath(modified))) {
        setWindowTitle(QStringLiteral("(") + n + QStringLiteral(") ") + FileNameOfPath(original)
                       + QStringLiteral(" vs. ") + FileNameOfPath(modified));
        return;
    }
    setWindowTitle(QStringLiteral("(") + n + QStringLiteral(") ") + Translate(QStringLiteral("Compare Files")));
}

bool frmCompareFiles::LoadOriginalFile(const QString& sFile, bool bForceLoad)
{
    return m_loading->loader.LoadOriginalFile(sFile, bForceLoad);
}

bool frmCompareFiles::LoadModifiedFile(const QString& sFile, bool bForceLoad)
{
    return m_loading->loader.LoadModifiedFile(sFile, bForceLoad);
}
