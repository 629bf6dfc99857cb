// The line grids of the compare-files window, numbered as the window's
// routines number them: row 0 is the header row (the table's horizontal
// header), text rows follow from 1; column 0 holds the line number, column
// 1 the text, column 2 is a narrow empty column. A grid is a table view
// over LineGridModel, which answers every cell from arrays: the loaded
// file's bytes once, and per cell a span of them (or a line number) and two
// colours, sixteen bytes in all.
#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QColor>
#include <QRgb>
#include <QString>
#include <QTableView>

#include <algorithm>
#include <array>
#include <vector>

class QRect;
class QTextEdit;
class QWidget;

class LineGridModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kColumns = 3;
    // A cell's text, packed (0: empty): a span of the model's UTF-8 bytes,
    // a line of a loaded file (its tabs shown as four blanks) or a text
    // kept as it was given, or a number. A colour of 0 is none.
    struct Cell
    {
        quint64 text = 0;
        QRgb back = 0;
        QRgb fore = 0;
        bool isEmpty() const { return text == 0; }
    };
    using Row = std::array<Cell, kColumns>;

    explicit LineGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Empty rows.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // Rows counted from 0, as the view counts them.
    int rows() const { return int(m_rows.size()); }
    void setRows(int count);
    QString text(int row, int column) const;
    // At most the first chars characters of the text.
    QString textStart(int row, int column, int chars) const;
    // How many characters of a cell the grid can show at most: a cell shows
    // (and its row is sized for) no more than its start, so a line of a
    // megabyte is laid out no further than the screen reaches.
    int shownChars() const { return m_shownChars; }
    void setShownChars(int chars) { m_shownChars = std::max(kLeastShownChars, chars); }
    static constexpr int kLeastShownChars = 4096;
    // Appends the bytes of the first chars characters (and perhaps a few
    // more) of the text to bytes; fileLine tells whether its tabs show as
    // blanks, as textStart() shows them.
    void appendTextStart(int row, int column, int chars, QByteArray& bytes, bool& fileLine) const;
    void setText(int row, int column, const QString& text);
    QColor back(int row, int column) const;
    void setBack(int row, int column, const QColor& back);
    QColor fore(int row, int column) const;
    void setFore(int row, int column, const QColor& fore);
    QString headerText(int column) const { return m_header[size_t(column)]; }
    void setHeaderText(int column, const QString& text);
    // The alignment of a column's cells (none: the view's own).
    void setAlignment(int column, Qt::Alignment alignment);

    // Whole rows, for moving them about; a row's text stays where it is in
    // the model's bytes, so a moved row costs no copy.
    const Row& row(int row) const { return m_rows[size_t(row)]; }
    void setRow(int row, const Row& cells);
    // Changes made to rows() in place, told to the views at once by
    // rowsChanged().
    Row& rowForChange(int row) { return m_rows[size_t(row)]; }
    void rowsChanged(int first, int last);
    // The rows replaced by others of the same or a larger count: new rows
    // go in at the end in one insertion and every row is told as changed.
    void replaceRows(std::vector<Row>&& rows);
    // A cell holding text, kept as it is given.
    Cell textCell(const QString& text);
    // Makes this model hold the texts of another model's cells: its bytes
    // are added once, and importCell() gives each cell of it here.
    qsizetype importText(const LineGridModel& from);
    Cell importCell(const LineGridModel& from, const Cell& cell, qsizetype base);
    // Appends a row for each piece of bytes, numbered from number, the text
    // in column 1, in one insertion: pieces end at line feeds (and, with
    // carriageReturns, at carriage returns, with or without a line feed
    // after them); a line feed at the end adds an empty piece. The tabs of
    // a file's lines (fileLines) show as four blanks. Returns the rows.
    qsizetype appendLines(const QByteArray& bytes, bool carriageReturns, bool fileLines, qsizetype number);
    // The first row whose cell in column is exactly text; -1 when none.
    int findRow(int column, const QString& text) const;

private:
    struct Span
    {
        qsizetype start;
        qsizetype length;
        bool fileLine;
    };
    quint64 packSpan(qsizetype start, qsizetype length, bool fileLine);
    static quint64 packNumber(qsizetype number);
    bool spanOf(quint64 text, Span& span) const;
    QString cellText(const Cell& cell, qsizetype maxBytes = -1) const;

    QByteArray m_text;
    // Spans too long to pack.
    std::vector<Span> m_long;
    std::vector<Row> m_rows;
    std::array<QString, kColumns> m_header;
    std::array<QVariant, kColumns> m_alignment;
    int m_shownChars = kLeastShownChars;
};

// The grid: a table view over its own LineGridModel, with the table's
// current-cell calls the window's routines use.
class LineGrid final : public QTableView
{
    Q_OBJECT
public:
    explicit LineGrid(QWidget* parent = nullptr);

    LineGridModel* lines() const { return m_lines; }
    int rowCount() const { return m_lines->rows(); }
    void setRowCount(int rows) { m_lines->setRows(rows); }
    int columnCount() const { return LineGridModel::kColumns; }
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int column);
    // The first row shown at the top (from 0), and the scroll that shows a
    // row there as far as the rows allow. A grid not yet laid out on the
    // screen shows it once it is.
    int topRow() const;
    void setTopRow(int row);
    // Column 0 fixed at the grid's left, as the row header: it stays whole
    // however the grid scrolls sideways. Its width is the header's, which
    // columnWidth(0) and setColumnWidth(0, ...) then give and set.
    void setFixedNumberColumn();
    bool hasFixedNumberColumn() const { return m_fixedNumbers; }
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);

Q_SIGNALS:
    void currentCellChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool laidOut() const;

    LineGridModel* m_lines;
    // The top row asked for before the grid was laid out (-1: none).
    int m_pendingTop = -1;
    bool m_fixedNumbers = false;
};

// A grid with the three columns and only its header row.
LineGrid* NewLineGrid(const char* objectName);
// Rows including the header row.
int GridRows(const LineGrid* grid);
QString GridText(const LineGrid* grid, int row, int column);
// The start of a cell's text the grid can show (LineGridModel::shownChars()).
QString GridShownText(const LineGrid* grid, int row, int column);
// The grid's viewport in the coordinates of a widget that holds the grid:
// an overlay laid over a cell never reaches past it.
QRect GridViewportRect(const LineGrid* grid, const QWidget* holder);
void SetGridText(LineGrid* grid, int row, int column, const QString& text);

// Empties the grid to its header row and loads the file: a line ends at a
// carriage return (with or without a line feed after it); each line, its
// tabs made four blanks, is split into rows as AddLineToGrid splits it, and
// the rows are added in one step. Returns the rows loaded; an unreadable
// file loads nothing.
long LoadFileToGrid(const QString& sFileName, LineGrid* fg);
// Adds text as numbered rows at the end, one row per piece between line
// feeds (a line feed at the end adds an empty row); count advances.
void AddLineToGrid(const QString& text, LineGrid* grid, long& count);
// The first row whose cell in column lCol is exactly sText; 0 when none.
int FindRow(const LineGrid* flx, int lCol, const QString& sText);
// Colours the text cell of a row.
void ColourTextCell(LineGrid* grid, int row, const QColor& back, const QColor& fore);

// Filler rows and colours for one grid, numbered as the grid is at each
// step, written into the grid at once by apply(). A table moves every row
// below an inserted one, so filler rows put in one at a time cost the
// square of the lines when differences are many.
class LineGridEdit
{
public:
    explicit LineGridEdit(LineGrid* grid);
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

    LineGrid* m_grid;
    // Colours written into the grid's rows, told to its views by apply().
    int m_colouredFirst = -1;
    int m_colouredLast = -1;
    // The grid's text rows in order: a table row (>= 0) or a filler
    // (-1 - its index in m_fillers), kept with a gap where rows go in.
    std::vector<int> m_rows;
    int m_gapStart;
    int m_gapEnd;
    std::vector<Filler> m_fillers;
};

// The grid's current cell as the window's routines see it: row 0 (the
// header row) when no text row is current.
int GridRow(const LineGrid* grid);
int GridCol(const LineGrid* grid);
// Makes row (0 for the header row) and the current column current; a row
// outside the grid is ignored.
void SetGridRow(LineGrid* grid, int row);
void SetGridCol(LineGrid* grid, int col);
// The first text row shown at the top (row 1 when none is shown), and the
// scroll position that shows row at the top as far as the grid allows.
int GridTopRow(const LineGrid* grid);
void SetGridTopRow(LineGrid* grid, int row);
// The back colour of a cell (invalid when the cell has none of its own).
QColor GridCellBack(const LineGrid* grid, int row, int column);
// The text colour of a cell (invalid when the cell has none of its own).
QColor GridCellFore(const LineGrid* grid, int row, int column);
void SetGridCellBack(LineGrid* grid, int row, int column, const QColor& back);
// The cell's rectangle in the coordinates of a widget that holds the grid.
QRect GridCellRect(const LineGrid* grid, int row, int column, const QWidget* holder);
// The text row under a point of the grid's viewport; 0 when none.
int GridRowAt(const LineGrid* grid, int y);
// An overlay over a row's text cell takes the cell's back colour (the
// grid's own where the cell has none).
void PaintOverlayAsRow(QTextEdit* box, const LineGrid* grid, int row);
