// The compare-files window's alignment members: the dialog opened filled
// from the active grid, adjustments applied to and reverted on the line
// grids with the engine told of each, the swap of master and source, and
// the "&Compare Files" button of its toolbar.
#include "matchloom/control/cmatchloomctrl.h"
#include "mvo/comparefiles/frmcomparefilesadjustalignment.h"
#include "mvo/comparefiles/frmcomparefilesclassic.h"
#include "mvo/comparefiles/linegrids.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"
#include "platform/ui/busycursor.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>
#include <vector>

namespace {

const QColor kAlignmentYellow(255, 255, 0);

// Moves the three cells of row a to row b (grid rows, 1 and up): b takes
// a's text and colours, a keeps its colours and loses its text.
void moveRow(LineGrid* grid, int a, int b)
{
    LineGridModel* lines = grid->lines();
    const auto inside = [lines](int row) { return row >= 1 && row <= lines->rows(); };
    LineGridModel::Row moved;
    if (inside(a)) {
        moved = lines->row(a - 1);
        for (LineGridModel::Cell& cell : lines->rowForChange(a - 1))
            cell.text = 0;
    }
    if (inside(b))
        lines->rowForChange(b - 1) = moved;
}

void setGridRows(LineGrid* grid, int rows)
{
    grid->setRowCount(std::max(0, rows - 1));
}

} // namespace

void frmCompareFilesClassic::setupOptionsAndAlignment()
{
    cmdCompare = new QPushButton(QStringLiteral("&Compare Files"));
    cmdCompare->setObjectName(QStringLiteral("cmdCompare"));
    cmdCompare->setToolTip(QStringLiteral("Open the compare files options dialog box."));
    if (auto* tools = qobject_cast<QBoxLayout*>(Toolbar1->layout()))
        tools->insertWidget(0, cmdCompare);
    connect(cmdCompare, &QPushButton::clicked, this, &frmCompareFilesClassic::cmdCompare_Click);

    // Records of an earlier comparison never reach a report of a new one:
    // the window's and the engine's lists empty as a comparison starts.
    connect(Matchloom1, &matchloom::CMatchloomCtrl::FileCompareStarted, this, &frmCompareFilesClassic::ClearAlignment);

    // The merged grid and the undo button follow every adjustment; the
    // merged grid is rebuilt at once when it is the view shown.
    alignmentChangeCount = [this] { return int(mclnAlign.size()); };
    connect(this, &frmCompareFilesClassic::alignmentChanged, this, [this](bool refreshView) {
        mbAllInOneGridCurrent = false;
        if (refreshView && !mbSideBySideViewActive)
            UpdateChangesToAllInOneGrid();
        UpdateNavigationButtons();
    });

    // The main window's undo entries are there while there is something
    // to undo.
    connect(this, &frmCompareFilesClassic::alignmentChanged, this, [this] {
        if (auto* main = qobject_cast<frmMainMDIClassic*>(window())) {
            main->mnuAlignUndo->setVisible(!mclnAlign.isEmpty());
            main->mnuPopupAlignUndo->setVisible(!mclnAlign.isEmpty());
        }
    });
}

void frmCompareFilesClassic::ClearAlignment()
{
    mclnAlign.clear();
    Matchloom1->AlignmentChangeClear();
    Q_EMIT alignmentChanged(false);
}

void frmCompareFilesClassic::AdjustAlignment()
{
    if (lNumberOfDifferences == 0)
        return;
    // A running comparison is about to replace the grids.
    if (Matchloom1->FileCompareActive()) {
        sbStatusText->setText(QStringLiteral("A comparison is still running"));
        return;
    }
    if (!frmAdjustAlignment)
        frmAdjustAlignment = new frmCompareFilesAdjustAlignment(*this);
    frmCompareFilesAdjustAlignment& dialog = *frmAdjustAlignment;

    // Each step that has nothing to read leaves its box as it was.
    const auto rowText = [](const LineGrid* grid, int column, QString& text) {
        if (GridRow(grid) < 1)
            return false;
        text = GridText(grid, GridRow(grid), column);
        return true;
    };
    const auto fill = [](QLineEdit* box, bool ok, const QString& text) {
        if (ok)
            box->setText(text);
    };
    const auto swapBoxes = [&dialog](const QString& first) {
        dialog.txtSwap1->setText(first);
        long number = 0;
        if (WholeNumberClassic(first, number))
            dialog.txtSwap2->setText(QString::number(number + 1));
    };
    QString master;
    QString source;
    switch (giActiveGrid) {
    case 1:
    case 2: {
        fill(dialog.txtMasterRow, rowText(msfgMaster, 0, master), master);
        fill(dialog.txtSourceRow, rowText(msfgSource, 0, source), source);
        const bool onMaster = giActiveGrid == 1;
        (onMaster ? dialog.rbFileMaster : dialog.rbFileSource)->setChecked(true);
        swapBoxes((onMaster ? dialog.txtMasterRow : dialog.txtSourceRow)->text());
        break;
    }
    case 3: {
        // The merged row carries both line numbers: master in column 0,
        // source in column 2.
        fill(dialog.txtMasterRow, rowText(msfgAllInOne, 0, master), master);
        fill(dialog.txtSourceRow, rowText(msfgAllInOne, 2, source), source);
        swapBoxes(dialog.txtMasterRow->text());
        break;
    }
    default: break;
    }
    for (QLineEdit* box : {dialog.txtMasterRow, dialog.txtSourceRow, dialog.txtSwap1, dialog.txtSwap2})
        box->selectAll();

    dialog.exec();
    if (dialog.bDirty) {
        platform::BusyCursor busy;
        Q_EMIT alignmentChanged(true);
        InvokeChildMember(this, "UpdateNavigationButtons");
        Form_Resize();
    }
}

void frmCompareFilesClassic::AdjustAlignmentUndo(bool bRedraw)
{
    if (mclnAlign.isEmpty())
        return;
    Matchloom1->AlignmentChangeUndo();
    platform::BusyCursor busy;
    UndoAlignmentChange();
    if (bRedraw) {
        Q_EMIT alignmentChanged(true);
        // The current difference shown again, the change list left as it is.
        InvokeChildMember(this, "ShowCurrentDifference", false);
        Form_Resize();
    }
}

void frmCompareFilesClassic::DoAlignmentChange(const cChangeAlignment& cChangeItem)
{
    const cChangeAlignment& c = cChangeItem;
    switch (c.ChangeType) {
    case AlignmentInsertSource:
    case AlignmentInsertMaster:
        setGridRows(msfgMaster, GridRows(msfgMaster) + c.NumLines);
        setGridRows(msfgSource, GridRows(msfgSource) + c.NumLines);
        ShiftFlexGridBlock(c.ChangeType == AlignmentInsertSource ? msfgSource : msfgMaster, c.LineStart, c.NumLines);
        break;
    case AlignmentSwapSource: SwapFlexGridRows(msfgSource, c.LineStart, c.LineEnd, c.NumLines); break;
    case AlignmentSwapMaster: SwapFlexGridRows(msfgMaster, c.LineStart, c.LineEnd, c.NumLines); break;
    default: return;
    }
    mclnAlign.append(c);
    Q_EMIT alignmentChanged(false);
}

void frmCompareFilesClassic::UndoAlignmentChange()
{
    if (mclnAlign.isEmpty())
        return;
    const cChangeAlignment c = mclnAlign.takeLast();
    switch (c.ChangeType) {
    case AlignmentInsertSource:
    case AlignmentInsertMaster:
        ShiftFlexGridBlock(c.ChangeType == AlignmentInsertSource ? msfgSource : msfgMaster, c.LineStart, -c.NumLines);
        setGridRows(msfgMaster, GridRows(msfgMaster) - c.NumLines);
        setGridRows(msfgSource, GridRows(msfgSource) - c.NumLines);
        break;
    case AlignmentSwapSource: SwapFlexGridRows(msfgSource, c.LineEnd, c.LineStart, c.NumLines); break;
    case AlignmentSwapMaster: SwapFlexGridRows(msfgMaster, c.LineEnd, c.LineStart, c.NumLines); break;
    default: break;
    }
    Q_EMIT alignmentChanged(false);
}

void frmCompareFilesClassic::ShiftFlexGridBlock(LineGrid* msfg, long lRowStart, long lOffset)
{
    msfg->setUpdatesEnabled(false);
    const long last = GridRows(msfg) - 1;
    if (lOffset > 0) {
        for (long b = last; b >= lRowStart + lOffset; --b)
            moveRow(msfg, int(b - lOffset), int(b));
        for (long r = std::max(1L, lRowStart); r < lRowStart + lOffset && r <= last; ++r)
            msfg->lines()->rowForChange(int(r - 1))[1].back = kAlignmentYellow.rgba();
    } else {
        for (long b = lRowStart; b <= last + lOffset; ++b)
            moveRow(msfg, int(b - lOffset), int(b));
    }
    msfg->lines()->rowsChanged(int(lRowStart - 1), int(last - 1));
    msfg->setCurrentCell(msfg->currentRow(), 1);
    msfg->setUpdatesEnabled(true);
}

void frmCompareFilesClassic::SwapFlexGridRows(LineGrid* msfg, long lRowStart1, long lRowStart2, long lNumRows)
{
    // Both blocks are copied before either is written, so the exchange is
    // exact for blocks that do not overlap.
    LineGridModel* lines = msfg->lines();
    const auto copyBlock = [lines, lNumRows](long start) {
        std::vector<LineGridModel::Row> rows;
        for (long r = start; r < start + lNumRows; ++r)
            rows.push_back(r >= 1 && r <= lines->rows() ? lines->row(int(r - 1)) : LineGridModel::Row());
        return rows;
    };
    const auto writeBlock = [lines](long start, const std::vector<LineGridModel::Row>& rows) {
        for (size_t i = 0; i < rows.size(); ++i) {
            const long r = start + long(i);
            if (r >= 1 && r <= lines->rows())
                lines->rowForChange(int(r - 1)) = rows[i];
        }
        lines->rowsChanged(int(start - 1), int(start - 1 + long(rows.size()) - 1));
    };
    msfg->setUpdatesEnabled(false);
    const auto first = copyBlock(lRowStart1);
    const auto second = copyBlock(lRowStart2);
    writeBlock(lRowStart2, first);
    writeBlock(lRowStart1, second);
    msfg->setUpdatesEnabled(true);
}

void frmCompareFilesClassic::Swap()
{
    // The shown result, and the report of it, keep their sides while the
    // engine still compares.
    if (Matchloom1->FileCompareActive() || m_completionPending) {
        sbStatusText->setText(QStringLiteral("A comparison is still running"));
        return;
    }
    std::swap(msFileMaster, msFileSource);
    // A run that did not start (a document gone, a conversion that failed)
    // leaves the last result on show: its files go back to their sides, so
    // a report of it does not name them the wrong way round.
    if (!DoComparison())
        std::swap(msFileMaster, msFileSource);
}
