#include "mvo/app/foldertoolhooks.h"

#include "mvo/comparefiles/frmcomparefilesclassic.h"
#include "mvo/comparefiles/frmcomparefilesoptions.h"
#include "mvo/comparefiles/linegrids.h"
#include "mvo/foldertools/frmcomparedirclassic.h"
#include "mvo/foldertools/frmcomparefilesminidiff.h"
#include "mvo/foldertools/frmfindtextinfilesclassic.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"

#include <QComboBox>
#include <QHash>

#include <memory>

namespace {

const QString kCompareFiles = QStringLiteral("frmCompareFiles");

// The line numbered n of a line grid: the text of the first row whose
// number column reads n. The rows are indexed at the first lookup (the grid
// does not change while the modal tool is open), so a long row list costs
// one pass over the grid.
std::function<bool(long, QString&)> lineOf(const LineGrid* grid)
{
    auto index = std::make_shared<QHash<QString, int>>();
    return [grid, index](long number, QString& text) {
        if (index->isEmpty()) {
            for (int row = GridRows(grid) - 1; row >= 1; --row)
                index->insert(GridText(grid, row, 0), row);
        }
        const int row = index->value(QString::number(number), 0);
        if (row <= 0)
            return false;
        text = GridText(grid, row, 1);
        return true;
    };
}

QString numberAt(const LineGrid* grid, int column)
{
    return GridText(grid, grid->currentRow() + 1, column);
}

// The mini-diff over the compare-files window's two line grids, its row
// boxes taken from the grid that had the focus last (giActiveGrid: 1 or 2
// a line grid, 3 the merged grid, 0 none yet, taken as the line grids).
void openMiniDiff(QWidget* child)
{
    auto* files = qobject_cast<frmCompareFilesClassic*>(child);
    if (!files)
        return;
    const LineGrid* master = files->msfgMaster;
    const LineGrid* source = files->msfgSource;
    MiniDiffRowsClassic rows;
    rows.master = lineOf(master);
    rows.source = lineOf(source);
    rows.maxNumber = std::max(GridRows(master), GridRows(source));
    const long grid = giActiveGrid == 0 ? 1 : giActiveGrid;
    bool prefill = false;
    QString masterRow;
    QString sourceRow;
    if (master->currentRow() >= 0 && source->currentRow() >= 0) {
        if (grid == 1 || grid == 2) {
            prefill = true;
            masterRow = numberAt(master, 0);
            sourceRow = numberAt(source, 0);
        } else if (grid == 3) {
            if (const LineGrid* merged = files->msfgAllInOne) {
                prefill = merged->currentRow() >= 0;
                masterRow = numberAt(merged, 0);
                sourceRow = numberAt(merged, 2);
            }
        }
    }
    frmCompareFilesMiniDiff::MiniDiff(files, rows, prefill, masterRow, sourceRow);
}

} // namespace

// The pair goes into the compare-files options dialog over the
// compare-files window; the comparison runs once the user confirms it there.
void OpenPairInCompareFilesClassic(const QString& masterFile, const QString& sourceFile)
{
    frmMainMDIClassic* main = frmMainMDIClassic::instance();
    main->ShowChildWindow(kCompareFiles);
    auto* files = qobject_cast<frmCompareFilesClassic*>(main->childWindow(kCompareFiles));
    if (!files)
        return;
    frmCompareFilesOptions dialog(*files, main);
    dialog.cbMasterFile->setEditText(masterFile);
    dialog.cbSourceFile->setEditText(sourceFile);
    dialog.exec();
    if (!dialog.bCancelled)
        files->DoComparison();
}

void InstallFolderToolsClassic()
{
    RegisterCompareDirWindowClassic();
    RegisterFindTextWindowClassic();
    frmCompareDirClassic::setOpenPairHook(OpenPairInCompareFilesClassic);
    frmMainMDIClassic::setMiniDiffFallback(openMiniDiff);
}
