#include "mvo/comparefiles/linegrids.h"

#include <QFile>
#include <QHeaderView>
#include <QTableWidget>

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

void appendRow(QTableWidget* grid, const QString& number, const QString& text)
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    grid->setItem(row, 0, new QTableWidgetItem(number));
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->setItem(row, 1, item);
    grid->setItem(row, 2, new QTableWidgetItem);
    grid->setCurrentCell(row, 1);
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
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\r'), start);
        if (end < 0)
            end = text.size();
        QString line = text.mid(start, end - start);
        line.replace(QLatin1Char('\t'), QStringLiteral("    "));
        AddLineToGrid(line, fg, count);
        start = end + 1;
        if (start < text.size() && text.at(start) == QLatin1Char('\n') && end < text.size())
            ++start;
    }
    return count;
}

void AddLineToGrid(const QString& text, QTableWidget* grid, long& count)
{
    for (const QString& piece : text.split(QLatin1Char('\n'))) {
        appendRow(grid, QString::number(count + 1), piece);
        ++count;
    }
}

int FindRow(const QTableWidget* flx, int lCol, const QString& sText)
{
    for (int i = 0; i < GridRows(flx); ++i) {
        if (GridText(flx, i, lCol) == sText)
            return i;
    }
    return 0;
}

void InsertFillerRow(QTableWidget* grid, int row, const QColor& back)
{
    const int at = std::min(std::max(row, 1), GridRows(grid)) - 1;
    grid->insertRow(at);
    grid->setItem(at, 0, new QTableWidgetItem(QStringLiteral("    ")));
    auto* item = new QTableWidgetItem;
    item->setBackground(back);
    grid->setItem(at, 1, item);
    grid->setItem(at, 2, new QTableWidgetItem);
}

void ColourTextCell(QTableWidget* grid, int row, const QColor& back, const QColor& fore)
{
    if (row < 1 || row >= GridRows(grid))
        return;
    QTableWidgetItem* item = cell(grid, row, 1);
    item->setBackground(back);
    item->setForeground(fore);
}
