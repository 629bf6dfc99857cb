/*
 * Empties the grid, has the lines around the hit read, and then fills, scrolls and marks. On a
 * read failure the grid stays empty and a message box over the grid's window tells why.
 */
#include "mvo/foldertools/hitcontextgrid.h"

#include "mvo/common/globals.h"
#include "mvo/common/hitcontext.h"
#include "platform/core/ui.h"
#include "platform/ui/hitview.h"

#include <QScrollBar>
#include <QTableWidget>

void ShowHitContext(QTableWidget* grid, const QString& filePath, long hitLine)
{
    grid->clearContents();
    grid->setRowCount(0);
    HitContextClassic context;
    if (!ReadHitContextClassic(filePath, hitLine, context)) {
        platform::ui::message(HitContextFailureTextClassic(filePath), ProgramTitleClassic(),
                              platform::ui::Icon::Information, platform::ui::Buttons::Ok, platform::ui::Answer::Ok,
                              grid->window());
        return;
    }
    grid->setRowCount(int(context.rows.size()));
    for (int r = 0; r < context.rows.size(); ++r)
        grid->setItem(r, 0, new QTableWidgetItem(context.rows.at(r)));
    const int row = context.hitRow;
    // Hit row 99 puts row 96 at the top; hit row 1 starts at row 0.
    const int top = row < 3 ? 0 : row - 3;
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The range is widened to the last row, because the view's own maximum would stop the
    // scrolling early for a hit near the end.
    grid->verticalScrollBar()->setRange(0, std::max(0, grid->rowCount() - 1));
    grid->verticalScrollBar()->setValue(top);
    // A file without that line marks the row it would stand in, when there
    // is one.
    if (row < grid->rowCount())
        platform::ui::markHitCell(grid, row, 0);
}

int ContextGridTopRow(const QTableWidget* grid)
{
    return grid->verticalScrollBar()->value();
}
