#include "mvo/comparefiles/linegrids.h"

#include <QFile>
#include <QHeaderView>
#include <QRect>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>
#include <numeric>

namespace {

QTableWidgetItem* cell(QTableWidget* grid, int row, int column)
{
    if (row == 0) {
        QTableWidgetItem* header = grid->horizontalHeaderItem(column);
        if (!header) {
            header = new QTableWidgetItem;
            grid->setHorizontalHeaderItem(column, header);
        }
        return header;
    }
    QTableWidgetItem* item = grid->item(row - 1, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row - 1, column, item);
    }
    return item;
}

// Adds the pieces as numbered rows at the end, all at once, and makes the
// last one current in the text column. The rows are added in one step and
// the current row is set once: made current row by row, the grid scrolled
// to each new row, and each scroll measured every row above it.
void appendRows(QTableWidget* grid, const QStringList& pieces, long& count)
{
    if (pieces.isEmpty())
        return;
    const int first = grid->rowCount();
    grid->setRowCount(first + int(pieces.size()));
    for (int i = 0; i < int(pieces.size()); ++i) {
        const int row = first + i;
        grid->setItem(row, 0, new QTableWidgetItem(QString::number(count + 1)));
        auto* item = new QTableWidgetItem(pieces.at(i));
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->setItem(row, 1, item);
        grid->setItem(row, 2, new QTableWidgetItem);
        ++count;
    }
    grid->setCurrentCell(grid->rowCount() - 1, 1);
}

} // namespace

QTableWidget* NewLineGrid(const char* objectName)
{
    auto* grid = new QTableWidget(0, 3);
    grid->setObjectName(QString::fromLatin1(objectName));
    for (int c = 0; c < 3; ++c) {
        auto* header = new QTableWidgetItem;
        header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->setHorizontalHeaderItem(c, header);
    }
    grid->verticalHeader()->hide();
    // The top row is a row number, so the grid scrolls by whole rows.
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The difference colours are the view; a selection would cover them.
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    return grid;
}

int GridRows(const QTableWidget* grid)
{
    return grid->rowCount() + 1;
}

QString GridText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = row == 0 ? grid->horizontalHeaderItem(column) : grid->item(row - 1, column);
    return item ? item->text() : QString();
}

void SetGridText(QTableWidget* grid, int row, int column, const QString& text)
{
    cell(grid, row, column)->setText(text);
}

long LoadFileToGrid(const QString& sFileName, QTableWidget* fg)
{
    fg->setRowCount(0);
    long count = 0;
    QFile file(sFileName);
    if (!file.open(QIODevice::ReadOnly))
        return count;
    const QString text = QString::fromUtf8(file.readAll());
    QStringList pieces;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\r'), start);
        if (end < 0)
            end = text.size();
        QString line = text.mid(start, end - start);
        line.replace(QLatin1Char('\t'), QStringLiteral("    "));
        pieces.append(line.split(QLatin1Char('\n')));
        start = end + 1;
        if (start < text.size() && text.at(start) == QLatin1Char('\n') && end < text.size())
            ++start;
    }
    appendRows(fg, pieces, count);
    return count;
}

void AddLineToGrid(const QString& text, QTableWidget* grid, long& count)
{
    appendRows(grid, text.split(QLatin1Char('\n')), count);
}

int FindRow(const QTableWidget* flx, int lCol, const QString& sText)
{
    for (int i = 0; i < GridRows(flx); ++i) {
        if (GridText(flx, i, lCol) == sText)
            return i;
    }
    return 0;
}

void ColourTextCell(QTableWidget* grid, int row, const QColor& back, const QColor& fore)
{
    if (row < 1 || row >= GridRows(grid))
        return;
    QTableWidgetItem* item = cell(grid, row, 1);
    item->setBackground(back);
    item->setForeground(fore);
}

LineGridEdit::LineGridEdit(QTableWidget* grid)
    : m_grid(grid)
    , m_rows(size_t(grid->rowCount()))
    , m_gapStart(grid->rowCount())
    , m_gapEnd(grid->rowCount())
{
    std::iota(m_rows.begin(), m_rows.end(), 0);
}

int LineGridEdit::size() const
{
    return int(m_rows.size()) - (m_gapEnd - m_gapStart);
}

int LineGridEdit::rows() const
{
    return size() + 1;
}

int& LineGridEdit::at(int index)
{
    return m_rows[size_t(index < m_gapStart ? index : index + (m_gapEnd - m_gapStart))];
}

// Rows go in one after another at nearly the same place (the differences
// are handled from the last one up), so the gap seldom travels far.
void LineGridEdit::moveGap(int index)
{
    if (m_gapStart == m_gapEnd) {
        const size_t tail = m_rows.size() - size_t(m_gapEnd);
        const size_t grow = std::max<size_t>(64, m_rows.size());
        m_rows.insert(m_rows.begin() + m_gapEnd, grow, 0);
        m_gapEnd += int(grow);
        Q_ASSERT(m_rows.size() - size_t(m_gapEnd) == tail);
    }
    if (index < m_gapStart) {
        const int moved = m_gapStart - index;
        std::move_backward(m_rows.begin() + index, m_rows.begin() + m_gapStart, m_rows.begin() + m_gapEnd);
        m_gapStart -= moved;
        m_gapEnd -= moved;
    } else if (index > m_gapStart) {
        const int moved = index - m_gapStart;
        std::move(m_rows.begin() + m_gapEnd, m_rows.begin() + m_gapEnd + moved, m_rows.begin() + m_gapStart);
        m_gapStart += moved;
        m_gapEnd += moved;
    }
}

void LineGridEdit::insertFiller(int row, const QColor& back)
{
    const int index = std::min(std::max(row, 1), rows()) - 1;
    moveGap(index);
    m_rows[size_t(m_gapStart++)] = -1 - int(m_fillers.size());
    m_fillers.push_back({back, QColor()});
}

void LineGridEdit::colourText(int row, const QColor& back, const QColor& fore)
{
    if (row < 1 || row >= rows())
        return;
    const int entry = at(row - 1);
    if (entry >= 0) {
        ColourTextCell(m_grid, entry + 1, back, fore);
        return;
    }
    Filler& filler = m_fillers[size_t(-1 - entry)];
    filler.back = back;
    filler.fore = fore;
}

void LineGridEdit::apply()
{
    if (m_fillers.empty())
        return;
    const int columns = m_grid->columnCount();
    const int current = m_grid->currentRow();
    const int currentColumn = m_grid->currentColumn();
    std::vector<QTableWidgetItem*> items(size_t(m_grid->rowCount()) * size_t(columns));
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        for (int c = 0; c < columns; ++c)
            items[size_t(r) * size_t(columns) + size_t(c)] = m_grid->takeItem(r, c);
    }
    const int total = size();
    m_grid->setRowCount(total);
    int newCurrent = -1;
    for (int index = 0; index < total; ++index) {
        const int entry = at(index);
        if (entry >= 0) {
            for (int c = 0; c < columns; ++c) {
                if (QTableWidgetItem* item = items[size_t(entry) * size_t(columns) + size_t(c)])
                    m_grid->setItem(index, c, item);
            }
            if (entry == current)
                newCurrent = index;
            continue;
        }
        const Filler& filler = m_fillers[size_t(-1 - entry)];
        m_grid->setItem(index, 0, new QTableWidgetItem(QStringLiteral("    ")));
        auto* text = new QTableWidgetItem;
        text->setBackground(filler.back);
        if (filler.fore.isValid())
            text->setForeground(filler.fore);
        m_grid->setItem(index, 1, text);
        m_grid->setItem(index, 2, new QTableWidgetItem);
    }
    // The current row stays on its line, as it does when rows go in above
    // it: quietly, since nothing was chosen.
    if (newCurrent >= 0) {
        const QSignalBlocker quiet(m_grid);
        m_grid->setCurrentCell(newCurrent, currentColumn);
    }
    m_fillers.clear();
    m_rows.resize(size_t(total));
    std::iota(m_rows.begin(), m_rows.end(), 0);
    m_gapStart = m_gapEnd = total;
}

int GridRow(const QTableWidget* grid)
{
    return grid->currentRow() + 1;
}

int GridCol(const QTableWidget* grid)
{
    return std::max(0, grid->currentColumn());
}

void SetGridRow(QTableWidget* grid, int row)
{
    if (row < 0 || row >= GridRows(grid))
        return;
    const int col = grid->currentColumn() < 0 ? 1 : grid->currentColumn();
    if (row == 0)
        grid->setCurrentIndex(QModelIndex());
    else
        grid->setCurrentCell(row - 1, col);
}

void SetGridCol(QTableWidget* grid, int col)
{
    if (grid->currentRow() >= 0 && col >= 0 && col < grid->columnCount())
        grid->setCurrentCell(grid->currentRow(), col);
}

int GridTopRow(const QTableWidget* grid)
{
    return grid->verticalScrollBar()->value() + 1;
}

void SetGridTopRow(QTableWidget* grid, int row)
{
    // The scroll range follows the rows only once the view has laid them
    // out, which it otherwise does later.
    grid->doItemsLayout();
    grid->verticalScrollBar()->setValue(std::max(0, row - 1));
}

QColor GridCellBack(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = row == 0 ? grid->horizontalHeaderItem(column) : grid->item(row - 1, column);
    if (!item || item->background().style() == Qt::NoBrush)
        return QColor();
    return item->background().color();
}

void SetGridCellBack(QTableWidget* grid, int row, int column, const QColor& back)
{
    if (row < 1 || row >= GridRows(grid))
        return;
    cell(grid, row, column)->setBackground(back);
}

QRect GridCellRect(const QTableWidget* grid, int row, int column, const QWidget* holder)
{
    QRect rect = row == 0 ? QRect(grid->horizontalHeader()->sectionViewportPosition(column), 0,
                                  grid->horizontalHeader()->sectionSize(column), grid->horizontalHeader()->height())
                          : grid->visualRect(grid->model()->index(row - 1, column));
    const QWidget* from = row == 0 ? static_cast<const QWidget*>(grid->horizontalHeader()) : grid->viewport();
    rect.moveTopLeft(from->mapTo(holder, rect.topLeft()));
    return rect;
}

int GridRowAt(const QTableWidget* grid, int y)
{
    return grid->rowAt(y) + 1;
}
