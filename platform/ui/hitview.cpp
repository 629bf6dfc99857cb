#include "platform/ui/hitview.h"

#include <QStyledItemDelegate>
#include <QTableWidget>

namespace platform::ui {

namespace {

// Paints the cells without the focus frame some styles fill with a tint of
// the selection colour: the marked cell shows its own white.
class HitViewDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
    }
};

} // namespace

void markHitCell(QTableWidget* grid, int row, int column)
{
    if (!dynamic_cast<HitViewDelegate*>(grid->itemDelegate()))
        grid->setItemDelegate(new HitViewDelegate(grid));
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->clearSelection();
    grid->setCurrentCell(row, column);
    QTableWidgetItem* cell = grid->item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        grid->setItem(row, column, cell);
    }
    QFont bold = grid->font();
    bold.setBold(true);
    cell->setFont(bold);
    cell->setForeground(QColor(255, 0, 0));
    cell->setBackground(QColor(255, 255, 255));
}

} // namespace platform::ui
