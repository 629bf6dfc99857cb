// The line grids of the compare-files window, numbered as the window's
// routines number them: row 0 is the header row (the table's horizontal
// header), text rows follow from 1; column 0 holds the line number, column
// 1 the text, column 2 is a narrow empty column.
#pragma once

#include <QColor>
#include <QString>

#include <vector>

class QRect;
class QTableWidget;
class QWidget;

// A grid with the three columns and only its header row.
QTableWidget* NewLineGrid(const char* objectName);
// Rows including the header row.
int GridRows(const QTableWidget* grid);
QString GridText(const QTableWidget* grid, int row, int column);
void SetGridText(QTableWidget* grid, int row, int column, const QString& text);

// Empties the grid to its header row and loads the file: a line ends at a
// carriage return (with or without a line feed after it); each line, its
// tabs made four blanks, is split into rows as AddLineToGrid splits it, and
// the rows are added in one step. Returns the rows loaded; an unreadable
// file loads nothing.
long LoadFileToGrid(const QString& sFileName, QTableWidget* fg);
// Adds text as numbered rows at the end, one row per piece between line
// feeds (a line feed at the end adds an empty row); count advances.
void AddLineToGrid(const QString& text, QTableWidget* grid, long& count);
// The first row whose cell in column lCol is exactly sText; 0 when none.
int FindRow(const QTableWidget* flx, int lCol, const QString& sText);
// Colours the text cell of a row.
void ColourTextCell(QTableWidget* grid, int row, const QColor& back, const QColor& fore);

// Filler rows and colours for one grid, numbered as the grid is at each
// step, written into the grid at once by apply(). A table moves every row
// below an inserted one, so filler rows put in one at a time cost the
// square of the lines when differences are many.
class LineGridEdit
{
public:
    explicit LineGridEdit(QTableWidget* grid);
    LineGridEdit(const LineGridEdit&) = delete;
    LineGridEdit& operator=(const LineGridEdit&) = delete;

    // Rows including the header row, the fillers put in so far counted.
    int rows() const;
    // A filler row ("    " in column 0) inserted at row, its text cell
    // given the back colour; a row past the end goes at the end.
    void insertFiller(int row, const QColor& back);
    // ColourTextCell on the grid as it stands with the fillers so far.
    void colourText(int row, const QColor& back, const QColor& fore);
    // Writes the fillers into the grid; the current row stays on its line.
    void apply();

private:
    struct Filler
    {
        QColor back;
        QColor fore;
    };
    int size() const;
    int& at(int index);
    void moveGap(int index);

    QTableWidget* m_grid;
    // The grid's text rows in order: a table row (>= 0) or a filler
    // (-1 - its index in m_fillers), kept with a gap where rows go in.
    std::vector<int> m_rows;
    int m_gapStart;
    int m_gapEnd;
    std::vector<Filler> m_fillers;
};

// The grid's current cell as the window's routines see it: row 0 (the
// header row) when no text row is current.
int GridRow(const QTableWidget* grid);
int GridCol(const QTableWidget* grid);
// Makes row (0 for the header row) and the current column current; a row
// outside the grid is ignored.
void SetGridRow(QTableWidget* grid, int row);
void SetGridCol(QTableWidget* grid, int col);
// The first text row shown at the top (row 1 when none is shown), and the
// scroll position that shows row at the top as far as the grid allows.
int GridTopRow(const QTableWidget* grid);
void SetGridTopRow(QTableWidget* grid, int row);
// The back colour of a cell (invalid when the cell has none of its own).
QColor GridCellBack(const QTableWidget* grid, int row, int column);
void SetGridCellBack(QTableWidget* grid, int row, int column, const QColor& back);
// The cell's rectangle in the coordinates of a widget that holds the grid.
QRect GridCellRect(const QTableWidget* grid, int row, int column, const QWidget* holder);
// The text row under a point of the grid's viewport; 0 when none.
int GridRowAt(const QTableWidget* grid, int y);
