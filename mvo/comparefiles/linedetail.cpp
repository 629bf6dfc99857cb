// The compare-files window's line detail and merged grid: the words of one
// pair of lines compared on the window's second engine instance and shown
// in overlays laid over the row, and the merged view that holds both
// documents' rows in one grid.
#include "matchloom/control/cmatchloomctrl.h"
#include "mvo/common/modutility.h"
#include "mvo/comparefiles/frmcomparefilesclassic.h"
#include "mvo/comparefiles/linegrids.h"
#include "mvo/widgets/wordroutines.h"
#include "platform/core/folders.h"
#include "platform/ui/busycursor.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

#include <array>
#include <cmath>

using matchloom::CMatchloomCtrl;

namespace {

const QColor kBrightGreen(0, 255, 0);
const QColor kDarkGreen(0, 128, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

// The whole text black, not bold, not underlined, not struck through.
void showPlain(QTextEdit* box, const QString& text)
{
    box->setPlainText(text);
    QTextCursor cursor(box->document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setForeground(kBlack);
    format.setFontWeight(QFont::Normal);
    format.setFontUnderline(false);
    format.setFontStrikeOut(false);
    cursor.mergeCharFormat(format);
    cursor.setPosition(0);
    box->setTextCursor(cursor);
}

void caretToStart(QTextEdit* box)
{
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(0);
    box->setTextCursor(cursor);
}

} // namespace

QTextEdit* frmCompareFilesClassic::newOverlay(const char* name)
{
    auto* box = new QTextEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setFrameShape(QFrame::NoFrame);
    box->setAcceptRichText(false);
    // The box lies over one cell: the text where the cell shows it, no bars.
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->document()->setDocumentMargin(1);
    // The box stands in for the selected difference's row: its silver, with
    // black text, so the change colours stay legible on it.
    QPalette palette = box->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, COLOR_BACKGROUND_HIT_ACTIVE);
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    box->setPalette(palette);
    box->hide();
    return box;
}

void frmCompareFilesClassic::buildDetailControls()
{
    Matchloom2 = new CMatchloomCtrl(QStringLiteral("MVO_COMPARE_FILES_MLQ2"), this);
    Matchloom2->setObjectName(QStringLiteral("Matchloom2"));
    msfgAllInOne = NewLineGrid("msfgAllInOne");
    msfgAllInOne->setParent(this);
    msfgAllInOne->lines()->setAlignment(2, Qt::AlignLeft | Qt::AlignBottom);
    msfgAllInOne->hide();
    rtbMaster = newOverlay("rtbMaster");
    rtbSource = newOverlay("rtbSource");
    rtbAllInOne = newOverlay("rtbAllInOne");
}

QString frmCompareFilesClassic::wordFileMaster()
{
    return platform::joinPath(platform::programDataFolder(), QStringLiteral("cf_master.TXT"));
}

QString frmCompareFilesClassic::wordFileSource()
{
    return platform::joinPath(platform::programDataFolder(), QStringLiteral("cf_source.TXT"));
}

void frmCompareFilesClassic::mnuShowDetail_Click()
{
    if (mbSideBySideViewActive) {
        msfgMaster->setFocus();
        HighlightParagraphChangesRTF(msfgMaster, msfgSource, true);
    } else {
        msfgAllInOne->setFocus();
        HighlightParagraphChangesRTFAllInOne();
    }
}

// The engine keeps its diff state process-wide: while the main comparison
// runs no second one may start, and the words of a pair are only compared
// when both word files hold this pair's words.
bool frmCompareFilesClassic::compareWords(const QString& master, const QString& source)
{
    if (Matchloom1->FileCompareActive())
        return false;
    if (!WriteWordsAsLines(master, wordFileMaster()) || !WriteWordsAsLines(source, wordFileSource()))
        return false;
    Matchloom2->SetFileMaster(wordFileMaster());
    Matchloom2->SetFileSource(wordFileSource());
    Matchloom2->SetFileIgnoreCase(Matchloom1->FileIgnoreCase());
    Matchloom2->SetFileIgnoreEmptyLines(Matchloom1->FileIgnoreEmptyLines());
    Matchloom2->SetFileIgnoreWhiteSpace(Matchloom1->FileIgnoreWhiteSpace());
    Matchloom2->SetThreadPriority(Matchloom1->ThreadPriority());
    return Matchloom2->FileCompareBeginSynchronous();
}

void frmCompareFilesClassic::HighlightParagraphChangesRTF(LineGrid* master, LineGrid* source, bool bMasterActive)
{
    if (GridRows(master) <= 1)
        return;
    platform::BusyCursor busy;
    if (bMasterActive)
        SetGridRow(source, GridRow(master));
    else
        SetGridRow(master, GridRow(source));
    SetGridCol(master, 1);
    SetGridCol(source, 1);
    const int row = GridRow(master);
    showPlain(rtbMaster, GridShownText(master, row, 1));
    showPlain(rtbSource, GridShownText(source, row, 1));
    if (compareWords(rtbMaster->toPlainText(), rtbSource->toPlainText()))
        UpdateChangesToParagraphsRTF();

    // One row at a time carries the detail's larger height.
    const auto scale = [this](LineGrid* grid, long flexRow, double factor) {
        if (flexRow < 1 || flexRow >= GridRows(grid))
            return;
        const long twips = std::lround(toTwips(grid->rowHeight(int(flexRow - 1))) * factor);
        grid->setRowHeight(int(flexRow - 1), toPixels(double(twips)));
    };
    if (lLastRowHighlightedSideBySide != 0) {
        scale(master, lLastRowHighlightedSideBySide, 1.0 / 1.15);
        scale(source, lLastRowHighlightedSideBySide, 1.0 / 1.15);
    }
    lLastRowHighlightedSideBySide = row;
    scale(master, row, 1.15);
    scale(source, row, 1.15);

    for (const auto& [grid, box] : {std::pair{master, rtbMaster}, std::pair{source, rtbSource}}) {
        PaintOverlayAsRow(box, grid, row);
        // Over the row, never past the grid's viewport (a row taller than
        // the grid, a line of a megabyte, would cover its bars).
        const QRect cell = GridCellRect(grid, row, 1, this);
        box->setGeometry(QRect(cell.x(), cell.y(), cell.width() + toPixels(8), cell.height())
                             .intersected(GridViewportRect(grid, this)));
        box->raise();
        box->show();
    }
    (bMasterActive ? rtbMaster : rtbSource)->setFocus();
}

void frmCompareFilesClassic::UpdateChangesToParagraphsRTF()
{
    for (int i = Matchloom2->FileCompareResultsCount() - 1; i >= 0; --i) {
        int type = 0, ms = 0, me = 0, ss = 0, se = 0;
        if (!Matchloom2->FileCompareResultsGet(i, type, ms, me, ss, se))
            break;
        switch (type) {
        case 'a': HighlightWordRange(rtbSource, ss, se, kBrightGreen, true, true, false); break;
        case 'd': HighlightWordRange(rtbMaster, ms, me, kBlue, true, false, true); break;
        case 'c':
            HighlightWordRange(rtbSource, ss, se, kRed, true, true, false);
            HighlightWordRange(rtbMaster, ms, me, kRed, true, false, true);
            break;
        default: break;
        }
    }
    caretToStart(rtbMaster);
    caretToStart(rtbSource);
}

void frmCompareFilesClassic::HighlightParagraphChangesRTFAllInOne()
{
    platform::BusyCursor busy;
    const int row = GridRow(msfgAllInOne);
    SetGridRow(msfgMaster, row);
    SetGridRow(msfgSource, row);
    SetGridCol(msfgMaster, 1);
    SetGridCol(msfgSource, 1);
    showPlain(rtbMaster, GridShownText(msfgMaster, row, 1));
    showPlain(rtbSource, GridShownText(msfgSource, row, 1));
    if (compareWords(rtbMaster->toPlainText(), rtbSource->toPlainText()))
        UpdateChangesToParagraphsRTFAllInOne();
    else
        showPlain(rtbAllInOne, rtbSource->toPlainText());

    SizeRow(msfgAllInOne, lLastRowHighlightedAllInOne,
            GridShownText(msfgAllInOne, int(lLastRowHighlightedAllInOne), 1));
    SizeRow(msfgAllInOne, row, rtbAllInOne->toPlainText());
    lLastRowHighlightedAllInOne = row;
    SetGridCol(msfgAllInOne, 1);

    PaintOverlayAsRow(rtbAllInOne, msfgAllInOne, row);
    const QRect cell = GridCellRect(msfgAllInOne, row, 1, this);
    rtbAllInOne->setGeometry(
        QRect(cell.x(), cell.y(), cell.width() + toPixels(8), int(std::lround(cell.height() * 1.005)))
            .intersected(GridViewportRect(msfgAllInOne, this)));
    rtbAllInOne->show();
    msfgAllInOne->raise();
    rtbAllInOne->raise();
    caretToStart(rtbAllInOne);
    rtbAllInOne->setFocus();
}

// From the last record to the first, so an insertion never moves the
// source words of a record still to come.
void frmCompareFilesClassic::UpdateChangesToParagraphsRTFAllInOne()
{
    showPlain(rtbAllInOne, GridShownText(msfgSource, GridRow(msfgSource), 1));
    for (int i = Matchloom2->FileCompareResultsCount() - 1; i >= 0; --i) {
        int type = 0, ms = 0, me = 0, ss = 0, se = 0;
        if (!Matchloom2->FileCompareResultsGet(i, type, ms, me, ss, se))
            break;
        switch (type) {
        case 'a': HighlightWordRange(rtbAllInOne, ss, se, kBrightGreen, true, true, false); break;
        case 'd':
            InsertTextIntoRichTextBox(rtbAllInOne, ss, CopyTextFromRichTextBox(rtbMaster, ms, me), kBlue, true, false,
                                      true);
            break;
        case 'c':
            HighlightWordRange(rtbAllInOne, ss, se, kRed, true, true, false);
            InsertTextIntoRichTextBox(rtbAllInOne, se, CopyTextFromRichTextBox(rtbMaster, ms, me), kRed, true, false,
                                      true);
            break;
        default: break;
        }
    }
    caretToStart(rtbMaster);
    caretToStart(rtbSource);
}

// Rebuilt once after each change of the line grids: every line-grid row
// becomes one merged row, a difference or filler row showing the side that
// has text, in the colour of its kind.
void frmCompareFilesClassic::UpdateChangesToAllInOneGrid()
{
    if (mbAllInOneGridCurrent)
        return;
    platform::BusyCursor busy;
    const std::array<LineGrid*, 3> grids{msfgAllInOne, msfgMaster, msfgSource};
    const bool shown = msfgAllInOne->isVisible() && GridRows(msfgAllInOne) > 1;
    const std::array<int, 3> current{GridRow(msfgAllInOne), GridRow(msfgMaster), GridRow(msfgSource)};
    const int top = GridTopRow(msfgAllInOne);
    for (LineGrid* grid : grids)
        grid->setUpdatesEnabled(false);
    msfgAllInOne->setRowCount(0);
    SetGridText(msfgAllInOne, 0, 1,
                QStringLiteral("[Master] ") + comparedMaster() + QStringLiteral("  [Source] ") + comparedSource());
    SetGridCol(msfgMaster, 1);
    SetGridCol(msfgSource, 1);
    const int rows = GridRows(msfgMaster);
    // The merged grid's text holds both line grids' texts, so its cells are
    // their spans moved by where each text starts.
    LineGridModel* merged = msfgAllInOne->lines();
    const LineGridModel* master = msfgMaster->lines();
    const LineGridModel* source = msfgSource->lines();
    const qsizetype masterBase = merged->importText(*master);
    const qsizetype sourceBase = merged->importText(*source);
    const auto moved = [merged](const LineGridModel& from, const LineGridModel::Cell& cell, qsizetype base) {
        LineGridModel::Cell here = merged->importCell(from, cell, base);
        here.back = here.fore = 0;
        return here;
    };
    const QRgb white = kWhite.rgba();
    const QRgb hit = COLOR_BACKGROUND_HIT.rgba();
    const QRgb active = COLOR_BACKGROUND_HIT_ACTIVE.rgba();
    std::vector<LineGridModel::Row> mergedRows;
    mergedRows.reserve(size_t(std::max(0, rows - 1)));
    for (int r = 0; r < rows - 1; ++r) {
        const LineGridModel::Row& m = master->row(r);
        const LineGridModel::Row s = r < source->rows() ? source->row(r) : LineGridModel::Row();
        LineGridModel::Row row;
        row[0] = moved(*master, m[0], masterBase);
        row[2] = moved(*source, s[0], sourceBase);
        const QRgb back = m[1].back;
        if (back == hit || back == active) {
            const bool sourceEmpty = s[1].isEmpty();
            const bool masterEmpty = m[1].isEmpty();
            row[0].back = white;
            row[2].back = white;
            row[1] = sourceEmpty ? moved(*master, m[1], masterBase) : moved(*source, s[1], sourceBase);
            row[1].fore = (sourceEmpty ? kBlue : masterEmpty ? kDarkGreen : kRed).rgba();
            row[1].back = hit;
        } else {
            row[1] = moved(*master, m[1], masterBase);
            row[0].back = active;
            row[2].back = active;
        }
        mergedRows.push_back(row);
    }
    merged->replaceRows(std::move(mergedRows));
    Form_Resize();
    if (shown) {
        // The merged view on show stays where the user is (an adjustment
        // made in it): the same rows current, the same row at the top.
        for (std::size_t i = 0; i < grids.size(); ++i)
            SetGridRow(grids[i], std::min(current[i], GridRows(grids[i]) - 1));
        SetGridTopRow(msfgAllInOne, top);
    } else {
        // The rows walked last stay current, as on the line grids.
        for (LineGrid* grid : grids)
            SetGridRow(grid, rows - 1);
    }
    for (LineGrid* grid : grids)
        grid->setUpdatesEnabled(true);
    mbAllInOneGridCurrent = true;
    Q_EMIT allInOneGridRebuilt();
}

// The caption names the view the next click switches to.
void frmCompareFilesClassic::cmdCompareFilesViewFormat_Click()
{
    if (mbSideBySideViewActive) {
        mbSideBySideViewActive = false;
        UpdateChangesToAllInOneGrid();
        cmdCompareFilesViewFormat->setText(QStringLiteral("Side By Side"));
        msfgAllInOne->show();
        msfgAllInOne->raise();
    } else {
        mbSideBySideViewActive = true;
        rtbAllInOne->hide();
        cmdCompareFilesViewFormat->setText(QStringLiteral("All In One"));
        msfgAllInOne->hide();
    }
    ShowCurrentDifference(false);
}

void frmCompareFilesClassic::SizeRows(LineGrid* flx1)
{
    if (flx1->font().pointSizeF() <= 0)
        return;
    // A grid nobody sees is sized when it is first shown.
    if (flx1 == msfgAllInOne) {
        m_mergedRowsUnsized = !flx1->isVisible();
        if (m_mergedRowsUnsized)
            return;
    }
    flx1->setUpdatesEnabled(false);
    const int width = flx1->columnWidth(1) - 8;
    const int lineHeight = QFontMetrics(flx1->font()).height();
    const long gridHeight = toTwips(flx1->height());
    const int maxLines = RowLinesWorthCounting(flx1->height(), lineHeight);
    for (int r = 0; r < flx1->rowCount(); ++r) {
        const int n = WrappedLineCount(flx1->lines()->textStart(r, 1, MeasuredChars(flx1, width, maxLines)),
                                       flx1->font(), width, maxLines);
        const int height = toPixels(double(CapRowHeight(toTwips(n * lineHeight + 4), gridHeight)));
        if (flx1->rowHeight(r) != height)
            flx1->setRowHeight(r, height);
    }
    flx1->setUpdatesEnabled(true);
}

// Measured in the grid's font with every style the detail may use, so the
// formatted text of the merged detail fits.
void frmCompareFilesClassic::SizeRow(LineGrid* flx1, long lRow, const QString& sText)
{
    if (lRow < 1 || lRow >= GridRows(flx1) || flx1->font().pointSizeF() <= 0)
        return;
    QFont styled = flx1->font();
    styled.setBold(true);
    styled.setItalic(true);
    styled.setUnderline(true);
    styled.setStrikeOut(true);
    const int lineHeight = QFontMetrics(styled).height();
    const int n =
        WrappedLineCount(sText, m_font, flx1->columnWidth(1) - 8, RowLinesWorthCounting(flx1->height(), lineHeight));
    const long wanted = toTwips(n * lineHeight + 4);
    const int row = int(lRow - 1);
    if (flx1->rowHeight(row) == toPixels(double(wanted)))
        return;
    flx1->setRowHeight(row, toPixels(double(CapRowHeight(wanted, toTwips(flx1->height())))));
}
