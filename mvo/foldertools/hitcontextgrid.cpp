#include "mvo/foldertools/hitcontextgrid.h"

#include "mvo/common/globals.h"
#include "mvo/common/hitcontext.h"
#include "platform/core/ui.h"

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
    const int top = row < 3 ? 0 : row - 3;
    grid->setCurrentCell(row, 0);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grid->verticalScrollBar()->setRange(0, std::max(0, grid->rowCount() - 1));
    grid->verticalScrollBar()->setValue(top);
    if (QTableWidgetItem* item = grid->item(row, 0)) {
        item->setBackground(QColor(255, 255, 255));
        item->setForeground(QColor(255, 0, 0));
        item->setSelected(true);
    }
}

int ContextGridTopRow(const QTableWidget* grid)
{
    return grid->verticalScrollBar()->value();
}
