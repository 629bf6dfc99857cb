/*
 * Keeps the rows of a compare grid as packed cells that point into one shared UTF-8 buffer, and
 * offers them through functions that count the header as row 0. Loading splits the bytes into
 * numbered rows in two passes, one to count and one to fill. A cell's text is decoded when a view,
 * a search or a caller asks for it. The view puts off scrolling until it is laid out. LineGridEdit
 * collects filler rows in an index list, and they reach the grid when apply() is called.
 */
#include "mvo/comparefiles/linegrids.h"

#include "platform/core/textfile.h"

#include <QBrush>
#include <QByteArray>
#include <QFile>
#include <QHeaderView>
#include <QRect>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextEdit>

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Zero stands for no colour in a cell, and colourOf() turns it back into an invalid QColor. Opaque
// black is 0xFF000000 and so stays distinct from it.
QRgb rgbOf(const QColor& colour)
{
    return colour.isValid() ? colour.rgba() : 0;
}

QColor colourOf(QRgb rgb)
{
    return rgb == 0 ? QColor() : QColor::fromRgba(rgb);
}

// The packed text of a cell: the kind in the top two bits; a span keeps its
// start in the low 40 bits and its length in the 22 above them.
constexpr int kKindShift = 62;
// An empty cell is the value 0, which has this kind too. A real span cannot collide with it,
// because its length is at least 1 and sets a bit above the start.
constexpr quint64 kLineKind = 0;
// Text put in by code: cellText() gives it back as it is, while tabs in a file line are widened.
constexpr quint64 kKeptKind = 1;
constexpr quint64 kNumberKind = 2;
// The low bits are an index into m_long, for a span too long or too far into the buffer to pack.
constexpr quint64 kLongKind = 3;
constexpr int kLengthShift = 40;
constexpr quint64 kStartMask = (quint64(1) << kLengthShift) - 1;
// 22 bits of length, so the longest packed span is 4194303 bytes.
constexpr qsizetype kMaxPackedLength = (qsizetype(1) << (kKindShift - kLengthShift)) - 1;
// Everything below the kind: a number, an index into m_long, or a span's length and start
// together.
constexpr quint64 kValueMask = (quint64(1) << kKindShift) - 1;

// The first line feed (or carriage return, when they end pieces too) at or
// after from; end when there is none. Sixteen bytes are looked at a time:
// most are neither.
qsizetype nextBreak(const char* data, qsizetype from, qsizetype end, bool carriageReturns)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    // When carriage returns do not count, this is the line feed again, so one comparison serves
    // both cases.
    const __m128i carriageReturn = _mm_set1_epi8(carriageReturns ? '\r' : '\n');
    // A load happens only when sixteen bytes remain before end; the loop below takes the rest one
    // by one.
    for (; i + 16 <= end; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, lineFeed), _mm_cmpeq_epi8(chunk, carriageReturn)));
        // Bit 0 of the mask belongs to the first byte, so the lowest set bit is the first break: a
        // mask of 0x28 gives offset 3.
        if (mask != 0)
            return i + std::countr_zero(unsigned(mask));
    }
#endif
    for (; i < end; ++i) {
        if (data[i] == '\n' || (carriageReturns && data[i] == '\r'))
            return i;
    }
    return end;
}

// Calls piece(start, length) for each piece of data[0, end) as appendLines
// splits it; returns the count.
template<typename Piece> qsizetype forEachPiece(const char* data, qsizetype end, bool carriageReturns, Piece piece)
{
    qsizetype count = 0;
    qsizetype start = 0;
    bool lineFeedLast = false;
    for (qsizetype i = nextBreak(data, 0, end, carriageReturns); i < end;
         i = nextBreak(data, start, end, carriageReturns)) {
        piece(start, i - start);
        ++count;
        // Remembers whether the break began with a line feed. "a\n" ends in a further empty piece,
        // while "a\r\n", split at carriage returns, gives just "a".
        lineFeedLast = data[i] == '\n';
        // CR LF is one break: without this step "a\r\nb" would get an empty piece between a and b.
        if (!lineFeedLast && i + 1 < end && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // The rest after the last break is a piece too. Empty data gives none when carriage returns
    // split, but one empty piece when they do not, so AddLineToGrid() with an empty text still
    // adds a row.
    if (start < end || lineFeedLast || (!carriageReturns && end == 0)) {
        piece(start, end - start);
        ++count;
    }
    return count;
}

} // namespace

LineGridModel::LineGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{}

int LineGridModel::rowCount(const QModelIndex& parent) const
{
    // Qt also asks for the children of a cell; a table has none.
    return parent.isValid() ? 0 : rows();
}

int LineGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

// Start 5 and length 3 of a file line pack to (3 << 40) | 5. An empty span becomes 0 and loses its
// start.
quint64 LineGridModel::packSpan(qsizetype start, qsizetype length, bool fileLine)
{
    if (length <= 0)
        return 0;
    if (length <= kMaxPackedLength && quint64(start) <= kStartMask)
        return ((fileLine ? kLineKind : kKeptKind) << kKindShift) | (quint64(length) << kLengthShift) | quint64(start);
    // Entries are appended and not reused, so indexes held by other cells stay valid until
    // removeRows() empties the grid.
    m_long.push_back({start, length, fileLine});
    return (kLongKind << kKindShift) | quint64(m_long.size() - 1);
}

quint64 LineGridModel::packNumber(qsizetype number)
{
    // The mask keeps the value out of the kind bits. It is read back without a sign, so numbers
    // have to be zero or more.
    return (kNumberKind << kKindShift) | (quint64(number) & kValueMask);
}

// False means a number, which has no bytes in m_text. An empty cell gives true with a span of
// length 0.
bool LineGridModel::spanOf(quint64 text, Span& span) const
{
    switch (text >> kKindShift) {
    case kLineKind:
    case kKeptKind:
        span = {qsizetype(text & kStartMask), qsizetype((text & kValueMask) >> kLengthShift),
                (text >> kKindShift) == kLineKind};
        return true;
    case kLongKind: span = m_long[size_t(text & kValueMask)]; return true;
    default: return false;
    }
}

QString LineGridModel::cellText(const Cell& cell, qsizetype maxBytes) const
{
    if (cell.text == 0)
        return QString();
    Span span{};
    if (!spanOf(cell.text, span))
        return QString::number(qsizetype(cell.text & kValueMask));
    // A negative maxBytes takes the whole span. The cut may fall inside a UTF-8 character, which
    // textStart() allows for.
    const qsizetype length = maxBytes >= 0 ? std::min(span.length, maxBytes) : span.length;
    const char* bytes = m_text.constData() + span.start;
    QString text = QString::fromUtf8(bytes, length);
    // A tab byte cannot be part of a longer UTF-8 character, so searching the raw bytes is enough.
    // Each tab becomes four blanks whatever its column, so the text can have more characters than
    // the span has bytes.
    if (span.fileLine && std::memchr(bytes, '\t', size_t(length)))
        text.replace(QLatin1Char('\t'), QStringLiteral("    "));
    return text;
}

QVariant LineGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows() || index.column() >= kColumns)
        return QVariant();
    const Cell& cell = m_rows[size_t(index.row())][size_t(index.column())];
    switch (role) {
    // Views get no more than m_shownChars characters, which keeps painting a huge line cheap; the
    // edit role below gives the whole text.
    case Qt::DisplayRole: return textStart(index.row(), index.column(), m_shownChars);
    case Qt::EditRole: return cellText(cell);
    // An empty QVariant leaves the cell to the view's own palette.
    case Qt::BackgroundRole: return cell.back ? QVariant(QBrush(colourOf(cell.back))) : QVariant();
    case Qt::ForegroundRole: return cell.fore ? QVariant(QBrush(colourOf(cell.fore))) : QVariant();
    case Qt::TextAlignmentRole: return m_alignment[size_t(index.column())];
    default: return QVariant();
    }
}

QVariant LineGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The row header shows column 0 where it is the grid's fixed column.
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return text(section, 0);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant();
    }
    if (section < 0 || section >= kColumns)
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_header[size_t(section)];
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags LineGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool LineGridModel::insertRows(int row, int count, const QModelIndex& parent)
{
    // Inserting at rows() is an append, which is how setRows() grows the grid. At least one row is
    // needed, since beginInsertRows() takes the last row inclusively.
    if (parent.isValid() || row < 0 || row > rows() || count < 1)
        return false;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    m_rows.insert(m_rows.begin() + row, size_t(count), Row());
    endInsertRows();
    return true;
}

// Removing some of the rows leaves their bytes in m_text, because the remaining spans are offsets
// into it. Removing the last rows frees the buffer, so a load after that starts again at offset 0.
bool LineGridModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > rows())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
    if (m_rows.empty()) {
        // Nothing points into the bytes any more.
        m_rows.shrink_to_fit();
        m_text.clear();
        m_long.clear();
    }
    endRemoveRows();
    return true;
}

void LineGridModel::setRows(int count)
{
    count = std::max(0, count);
    if (count > rows())
        insertRows(rows(), count - rows());
    else if (count < rows())
        removeRows(count, rows() - count);
}

QString LineGridModel::text(int row, int column) const
{
    if (row < 0 || row >= rows() || column < 0 || column >= kColumns)
        return QString();
    return cellText(m_rows[size_t(row)][size_t(column)]);
}

// With chars 10 up to 43 bytes are decoded, and left() then drops the surplus, including whatever
// a split last character turned into.
QString LineGridModel::textStart(int row, int column, int chars) const
{
    if (row < 0 || row >= rows() || column < 0 || column >= kColumns)
        return QString();
    // A character is at most four bytes: past the last whole character of
    // these bytes lie at least chars more.
    return cellText(m_rows[size_t(row)][size_t(column)], qsizetype(chars) * 4 + 3).left(chars);
}

// Gives raw UTF-8 without building a QString. Tabs are still single bytes, so a caller that wants
// the shown text has to widen them when fileLine is set, and the last character may be incomplete.
void LineGridModel::appendTextStart(int row, int column, int chars, QByteArray& bytes, bool& fileLine) const
{
    fileLine = false;
    if (row < 0 || row >= rows() || column < 0 || column >= kColumns)
        return;
    const Cell& cell = m_rows[size_t(row)][size_t(column)];
    Span span{};
    if (!spanOf(cell.text, span)) {
        if (cell.text != 0)
            bytes += QByteArray::number(qsizetype(cell.text & kValueMask));
        return;
    }
    fileLine = span.fileLine;
    bytes.append(m_text.constData() + span.start, std::min(span.length, qsizetype(chars) * 4 + 3));
}

// Appends the text to m_text and returns a cell pointing at it, which may be put into several
// rows, as LineGridEdit::apply() does. Bytes of a text it replaces stay in the buffer.
LineGridModel::Cell LineGridModel::textCell(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const qsizetype start = m_text.size();
    m_text += bytes;
    Cell cell;
    cell.text = packSpan(start, bytes.size(), false);
    return cell;
}

void LineGridModel::setText(int row, int column, const QString& text)
{
    if (row < 0 || row >= rows() || column < 0 || column >= kColumns)
        return;
    // Takes just the text word, so the cell keeps its colours.
    m_rows[size_t(row)][size_t(column)].text = textCell(text).text;
    const QModelIndex at = index(row, column);
    Q_EMIT dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
    // The vertical header shows column 0 and does not follow dataChanged(), so it is told
    // separately.
    if (column == 0)
        Q_EMIT headerDataChanged(Qt::Vertical, row, row);
}

QColor LineGridModel::back(int row, int column) const
{
    if (row < 0 || row >= rows() || column < 0 || column >= kColumns)
        return QColor();
    return colourOf(m_rows[size_t(row)][size_t(column)].back);
}

void LineGridModel::setBack(int row, int column, const QColor& back)
{
    if (row < 0 || row >= rows() || column < 0 || column >= kColumns)
        return;
    m_rows[size_t(row)][size_t(column)].back = rgbOf(back);
    const QModelIndex at = index(row, column);
    Q_EMIT dataChanged(at, at, {Qt::BackgroundRole});
}

QColor LineGridModel::fore(int row, int column) const
{
    if (row < 0 || row >= rows() || column < 0 || column >= kColumns)
        return QColor();
    return colourOf(m_rows[size_t(row)][size_t(column)].fore);
}

void LineGridModel::setFore(int row, int column, const QColor& fore)
{
    if (row < 0 || row >= rows() || column < 0 || column >= kColumns)
        return;
    m_rows[size_t(row)][size_t(column)].fore = rgbOf(fore);
    const QModelIndex at = index(row, column);
    Q_EMIT dataChanged(at, at, {Qt::ForegroundRole});
}

void LineGridModel::setHeaderText(int column, const QString& text)
{
    if (column < 0 || column >= kColumns)
        return;
    m_header[size_t(column)] = text;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void LineGridModel::setAlignment(int column, Qt::Alignment alignment)
{
    if (column >= 0 && column < kColumns)
        m_alignment[size_t(column)] = int(alignment); // as the item views read it
}

// The spans in cells have to point into this model's buffer; cells of another model go through
// importText() and importCell() first.
void LineGridModel::setRow(int row, const Row& cells)
{
    if (row < 0 || row >= rows())
        return;
    m_rows[size_t(row)] = cells;
    rowsChanged(row, row);
}

void LineGridModel::rowsChanged(int first, int last)
{
    // Clamping lets callers pass an empty range: replaceRows() on an empty grid asks for 0 to -1
    // and nothing is emitted.
    first = std::max(0, first);
    last = std::min(rows() - 1, last);
    if (first <= last) {
        Q_EMIT dataChanged(index(first, 0), index(last, kColumns - 1));
        Q_EMIT headerDataChanged(Qt::Vertical, first, last);
    }
}

void LineGridModel::replaceRows(std::vector<Row>&& rows)
{
    const int before = this->rows();
    // Growth is announced as rows added at the end, wherever they really went in, and the older
    // range is then reported as changed. From 5 to 8 rows this signals an insertion of 5 to 7 and
    // a change of 0 to 4.
    if (int(rows.size()) > before) {
        beginInsertRows(QModelIndex(), before, int(rows.size()) - 1);
        m_rows = std::move(rows);
        endInsertRows();
    } else {
        // No removal is signalled here, so the new list must not be shorter than the old one.
        // LineGridEdit::apply() keeps to that, as it adds fillers and drops no row.
        m_rows = std::move(rows);
    }
    rowsChanged(0, before - 1);
}

// Copies the other model's bytes to the end of this buffer. The result is what importCell() has to
// add to each start: with a base of 500, a span at 20 moves to 520.
qsizetype LineGridModel::importText(const LineGridModel& from)
{
    const qsizetype base = m_text.size();
    m_text += from.m_text;
    return base;
}

LineGridModel::Cell LineGridModel::importCell(const LineGridModel& from, const Cell& cell, qsizetype base)
{
    Cell here = cell;
    Span span{};
    // Numbers and colours carry over unchanged. A span is packed afresh, because the moved start
    // may no longer fit and a long span needs an entry in this model's own m_long.
    if (from.spanOf(cell.text, span))
        here.text = packSpan(base + span.start, span.length, span.fileLine);
    return here;
}

qsizetype LineGridModel::appendLines(const QByteArray& bytes, bool carriageReturns, bool fileLines, qsizetype number)
{
    // Counts first, because beginInsertRows() has to know the last row before any is added. The
    // second pass must split by the same rules to reach the same count.
    const qsizetype count = forEachPiece(bytes.constData(), bytes.size(), carriageReturns, [](qsizetype, qsizetype) {});
    if (count == 0)
        return 0;
    const int first = rows();
    const qsizetype base = m_text.size();
    // Assigning to an empty buffer shares the data of the QByteArray, which spares copying a large
    // file.
    if (m_text.isEmpty())
        m_text = bytes;
    else
        m_text += bytes;
    beginInsertRows(QModelIndex(), first, first + int(count) - 1);
    m_rows.reserve(m_rows.size() + size_t(count));
    // Walks the bytes in m_text; the pieces start from 0 there, so base is added to make them
    // offsets into the whole buffer.
    forEachPiece(m_text.constData() + base, bytes.size(), carriageReturns, [&](qsizetype start, qsizetype length) {
        Row row;
        row[0].text = packNumber(number++);
        row[1].text = packSpan(base + start, length, fileLines);
        m_rows.push_back(row);
    });
    endInsertRows();
    return count;
}

int LineGridModel::findRow(int column, const QString& text) const
{
    if (column < 0 || column >= kColumns)
        return -1;
    // A number as the cells write it: no sign, no leading zero, no blank.
    bool number = !text.isEmpty() && text.size() < 19 && (text.size() == 1 || text.front() != u'0');
    // At most 18 digits get here, which stays below 2 to the power of 62 and so packs exactly.
    // "12" can match a number cell, but "012" and "+12" cannot, as cellText() writes neither.
    for (const QChar c : text)
        number = number && c >= u'0' && c <= u'9';
    // Number cells are then compared as packed words, without building a string for each row.
    const quint64 packed = number ? packNumber(qsizetype(text.toLongLong())) : 0;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const Cell& cell = m_rows[r][size_t(column)];
        // An empty cell matches just an empty search text, so searching for one finds the first
        // blank row in the column.
        if (cell.text == 0) {
            if (text.isEmpty())
                return int(r);
        } else if ((cell.text >> kKindShift) == kNumberKind) {
            if (number && cell.text == packed)
                return int(r);
        } else if (!text.isEmpty() && cellText(cell) == text) {
            return int(r);
        }
    }
    return -1;
}

LineGrid::LineGrid(QWidget* parent)
    : QTableView(parent)
    , m_lines(new LineGridModel(this))
{
    setModel(m_lines);
}

int LineGrid::currentRow() const
{
    return currentIndex().row();
}

int LineGrid::currentColumn() const
{
    return currentIndex().column();
}

void LineGrid::setCurrentCell(int row, int column)
{
    // Outside the grid index() gives an invalid index, which leaves no cell current.
    setCurrentIndex(m_lines->index(row, column));
}

// Laid out on the screen: shown, with room and the rows' heights known.
bool LineGrid::laidOut() const
{
    // The header's length is the sum of the row heights, so 0 with rows present means they are not
    // sized yet.
    return isVisible() && viewport()->height() > 0 && (rowCount() == 0 || verticalHeader()->length() > 0);
}

int LineGrid::topRow() const
{
    // A row still waiting counts as the top row already, so a caller reading the position before
    // the layout gets the row it asked for.
    return m_pendingTop >= 0 ? m_pendingTop : verticalScrollBar()->value();
}

// A grid not laid out on the screen yet has no scroll range worth the
// name (a first layout with no room leaves it at the top): the row asked
// for is shown once the grid is laid out.
void LineGrid::setTopRow(int row)
{
    // SetGridTopRow() passes -1 for the header row, which means the top.
    row = std::max(0, row);
    if (!laidOut()) {
        m_pendingTop = row;
        return;
    }
    // Cleared before the layout below, which runs updateGeometries() and would otherwise scroll to
    // the older pending row first.
    m_pendingTop = -1;
    // The scroll range follows the rows only once the view has laid them
    // out, which it otherwise does later.
    doItemsLayout();
    // The bar counts in rows because NewLineGrid() sets ScrollPerItem. It limits the value to its
    // range, so a row near the end may appear below the top.
    verticalScrollBar()->setValue(row);
}

void LineGrid::updateGeometries()
{
    // The base call sets the scroll range, so it has to come before the pending row is applied.
    QTableView::updateGeometries();
    if (m_pendingTop < 0 || !laidOut())
        return;
    const int row = m_pendingTop;
    // Reset before scrolling, so a nested call finds nothing left to do.
    m_pendingTop = -1;
    verticalScrollBar()->setValue(row);
}

// Moves the numbers into the vertical header, where they stay in place when the text scrolls
// sideways. Column 0 is hidden but remains in the model, since headerData() reads its text.
void LineGrid::setFixedNumberColumn()
{
    m_fixedNumbers = true;
    setColumnHidden(0, true);
    QHeaderView* numbers = verticalHeader();
    numbers->setSectionResizeMode(QHeaderView::Fixed);
    numbers->setSectionsClickable(false);
    numbers->show();
    setCornerButtonEnabled(false);
}

int LineGrid::columnWidth(int column) const
{
    // The hidden column itself would report 0. The header's maximum is the width that
    // setColumnWidth() fixed, known even before a layout; until that call it is Qt's large
    // default.
    return column == 0 && m_fixedNumbers ? verticalHeader()->maximumWidth() : QTableView::columnWidth(column);
}

void LineGrid::setColumnWidth(int column, int width)
{
    if (column == 0 && m_fixedNumbers)
        verticalHeader()->setFixedWidth(std::max(0, width));
    else
        QTableView::setColumnWidth(column, width);
}

// As many characters as the viewport can show at two pixels each, on as
// many lines as it has room for.
void LineGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    const int lineHeight = std::max(1, fontMetrics().height());
    // A viewport of 800 by 600 with lines of 16 pixels gives (400 + 2) * (37 + 2) = 15678
    // characters. The product is formed in 64 bits and capped at 16777216 before it becomes an
    // int.
    const qint64 chars = qint64(viewport()->width() / 2 + 2) * (viewport()->height() / lineHeight + 2);
    m_lines->setShownChars(int(std::min<qint64>(chars, 1 << 24)));
}

// Passes the change on with rows counted from 0, where -1 means no current cell.
void LineGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    Q_EMIT currentCellChanged(current.row(), current.column(), previous.row(), previous.column());
}

namespace {

// Adds the pieces of bytes as numbered rows at the end, all at once, and
// makes the last one current in the text column. The rows are added in one
// step and the current row is set once: made current row by row, the grid
// scrolled to each new row, and each scroll measured every row above it.
void appendRows(LineGrid* grid, const QByteArray& bytes, bool fileLines, long& count)
{
    // The flag goes in twice: file content is split at carriage returns too and gets its tabs
    // widened, while other text is split at line feeds alone. With 3 lines counted so far, the
    // first new row is number 4.
    const qsizetype added = grid->lines()->appendLines(bytes, fileLines, fileLines, count + 1);
    if (added == 0)
        return;
    count += long(added);
    grid->setCurrentCell(grid->rowCount() - 1, 1);
}

} // namespace

// The grid comes back without a parent, so the caller has to place it in a widget that owns it.
LineGrid* NewLineGrid(const char* objectName)
{
    auto* grid = new LineGrid;
    grid->setObjectName(QString::fromLatin1(objectName));
    grid->lines()->setAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    grid->verticalHeader()->hide();
    // The top row is a row number, so the grid scrolls by whole rows.
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The difference colours are the view; a selection would cover them.
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    return grid;
}

// Counts the header as row 0, so an empty grid has 1 row and the last line is GridRows() - 1. The
// row parameters of the functions below count this way, while LineGrid and its model start at 0
// with the first line.
int GridRows(const LineGrid* grid)
{
    return grid->rowCount() + 1;
}

QString GridText(const LineGrid* grid, int row, int column)
{
    return row == 0 ? grid->lines()->headerText(column) : grid->lines()->text(row - 1, column);
}

// Cut to what the viewport could show, so a very long line stays cheap; GridText() gives the whole
// text.
QString GridShownText(const LineGrid* grid, int row, int column)
{
    return row == 0 ? grid->lines()->headerText(column)
                    : grid->lines()->textStart(row - 1, column, grid->lines()->shownChars());
}

// In the coordinates of holder, which must be an ancestor of the grid for mapTo() to work.
// Overlays that are children of holder can be clipped to the result.
QRect GridViewportRect(const LineGrid* grid, const QWidget* holder)
{
    const QWidget* viewport = grid->viewport();
    return QRect(viewport->mapTo(holder, QPoint(0, 0)), viewport->size());
}

void SetGridText(LineGrid* grid, int row, int column, const QString& text)
{
    if (row == 0)
        grid->lines()->setHeaderText(column, text);
    else
        grid->lines()->setText(row - 1, column, text);
}

long LoadFileToGrid(const QString& sFileName, LineGrid* fg)
{
    // Emptied before the file is opened, so a file that cannot be read leaves an empty grid and a
    // count of 0, as an empty file does.
    fg->setRowCount(0);
    long count = 0;
    QFile file(sFileName);
    if (!file.open(QIODevice::ReadOnly))
        return count;
    QByteArray bytes = file.readAll();
    file.close();
    // The grid holds UTF-8: a file in another encoding (a byte-order mark,
    // or bytes that are no UTF-8, read as Windows-1252 as everywhere in the
    // suite) is decoded once, so no character shows as a replacement.
    if (platform::textfile::detectEncoding(bytes) != platform::textfile::Encoding::Utf8)
        bytes = platform::textfile::decode(bytes).toUtf8();
    appendRows(fg, bytes, true, count);
    return count;
}

// A text with line feeds in it becomes several rows, and count grows by that many.
void AddLineToGrid(const QString& text, LineGrid* grid, long& count)
{
    appendRows(grid, text.toUtf8(), false, count);
}

// The header is looked at first. A result of 0 means the header matched or nothing did, since
// findRow() gives -1 for no match; the first line gives 1.
int FindRow(const LineGrid* flx, int lCol, const QString& sText)
{
    if (GridText(flx, 0, lCol) == sText)
        return 0;
    return flx->lines()->findRow(lCol, sText) + 1;
}

// Sets both colours in place and reports the row once, where setBack() and setFore() would signal
// twice.
void ColourTextCell(LineGrid* grid, int row, const QColor& back, const QColor& fore)
{
    if (row < 1 || row >= GridRows(grid))
        return;
    LineGridModel::Cell& cell = grid->lines()->rowForChange(row - 1)[1];
    cell.back = rgbOf(back);
    cell.fore = rgbOf(fore);
    grid->lines()->rowsChanged(row - 1, row - 1);
}

// Starts with one entry for each grid row, holding its index, and an empty gap at the end. Entries
// from 0 up name grid rows and negative ones name fillers. The grid's own rows must stay as they
// are until apply(), or the entries would name other lines.
LineGridEdit::LineGridEdit(LineGrid* grid)
    : m_grid(grid)
    , m_rows(size_t(grid->rowCount()))
    , m_gapStart(grid->rowCount())
    , m_gapEnd(grid->rowCount())
{
    std::iota(m_rows.begin(), m_rows.end(), 0);
}

int LineGridEdit::size() const
{
    // The slots of the gap are part of m_rows but hold no row.
    return int(m_rows.size()) - (m_gapEnd - m_gapStart);
}

int LineGridEdit::rows() const
{
    return size() + 1;
}

int& LineGridEdit::at(int index)
{
    // Steps over the gap: with a gap from 10 to 74, index 9 is slot 9 and index 10 is slot 74.
    return m_rows[size_t(index < m_gapStart ? index : index + (m_gapEnd - m_gapStart))];
}

// Rows go in one after another at nearly the same place (the differences
// are handled from the last one up), so the gap seldom travels far.
void LineGridEdit::moveGap(int index)
{
    // A used-up gap is refilled with at least 64 slots, or as many as there are entries. 1000
    // entries thus become 2000 slots, so the costly shift of the vector comes seldom.
    if (m_gapStart == m_gapEnd) {
        const size_t tail = m_rows.size() - size_t(m_gapEnd);
        const size_t grow = std::max<size_t>(64, m_rows.size());
        m_rows.insert(m_rows.begin() + m_gapEnd, grow, 0);
        m_gapEnd += int(grow);
        Q_ASSERT(m_rows.size() - size_t(m_gapEnd) == tail);
    }
    // The entries between index and the gap slide to its far end. Moving a gap of 10 to 74 down to
    // 7 puts slots 7 to 9 into 71 to 73; copying backward is needed because the ranges can
    // overlap.
    if (index < m_gapStart) {
        const int moved = m_gapStart - index;
        std::move_backward(m_rows.begin() + index, m_rows.begin() + m_gapStart, m_rows.begin() + m_gapEnd);
        m_gapStart -= moved;
        m_gapEnd -= moved;
    } else if (index > m_gapStart) {
        // The other way, entries behind the gap come forward: moving 10 to 74 up to 12 puts slots
        // 74 and 75 into 10 and 11.
        const int moved = index - m_gapStart;
        std::move(m_rows.begin() + m_gapEnd, m_rows.begin() + m_gapEnd + moved, m_rows.begin() + m_gapStart);
        m_gapStart += moved;
        m_gapEnd += moved;
    }
}

void LineGridEdit::insertFiller(int row, const QColor& back)
{
    // The filler takes this position and pushes the row there down. With 5 lines rows() is 6, so
    // row 6 or more appends, and anything below 1 goes to the front.
    const int index = std::min(std::max(row, 1), rows()) - 1;
    moveGap(index);
    // Numbered before the filler is stored: with two fillers present the next entry is -3, which
    // -1 - entry turns back into index 2.
    m_rows[size_t(m_gapStart++)] = -1 - int(m_fillers.size());
    m_fillers.push_back({back, QColor()});
}

// The row is a position that counts the fillers inserted so far, not a row of the grid as it
// stands.
void LineGridEdit::colourText(int row, const QColor& back, const QColor& fore)
{
    if (row < 1 || row >= rows())
        return;
    const int entry = at(row - 1);
    if (entry >= 0) {
        // Written at once, told to the views once by apply().
        LineGridModel::Cell& cell = m_grid->lines()->rowForChange(entry)[1];
        cell.back = rgbOf(back);
        cell.fore = rgbOf(fore);
        // Widens the range of grid rows that apply() has to report; -1 means none yet.
        m_colouredFirst = m_colouredFirst < 0 ? entry : std::min(m_colouredFirst, entry);
        m_colouredLast = std::max(m_colouredLast, entry);
        return;
    }
    Filler& filler = m_fillers[size_t(-1 - entry)];
    filler.back = back;
    filler.fore = fore;
}

void LineGridEdit::apply()
{
    LineGridModel* lines = m_grid->lines();
    // With no filler the rows stay where they are, and the views just need to hear of the coloured
    // range.
    if (m_fillers.empty()) {
        if (m_colouredFirst >= 0)
            lines->rowsChanged(m_colouredFirst, m_colouredLast);
        m_colouredFirst = m_colouredLast = -1;
        return;
    }
    const int current = m_grid->currentRow();
    const int currentColumn = m_grid->currentColumn();
    LineGridModel::Row filler;
    // One text stored once and shared by the fillers, so their number column shows blanks.
    filler[0] = lines->textCell(QStringLiteral("    "));
    const int total = size();
    std::vector<LineGridModel::Row> rows;
    rows.reserve(size_t(total));
    int newCurrent = -1;
    for (int index = 0; index < total; ++index) {
        const int entry = at(index);
        if (entry >= 0) {
            rows.push_back(lines->row(entry));
            // Compared in the old numbering, since entry is the row's index before the fillers go
            // in; index is its new place.
            if (entry == current)
                newCurrent = index;
            continue;
        }
        const Filler& f = m_fillers[size_t(-1 - entry)];
        // Only the colours change from filler to filler; the text column stays empty.
        filler[1].back = rgbOf(f.back);
        filler[1].fore = rgbOf(f.fore);
        rows.push_back(filler);
    }
    lines->replaceRows(std::move(rows));
    // The current row stays on its line, as it does when rows go in above
    // it: quietly, since nothing was chosen.
    if (newCurrent >= 0) {
        // Blocks the grid's own signals, currentCellChanged() among them; the model's still reach
        // the view.
        const QSignalBlocker quiet(m_grid);
        m_grid->setCurrentCell(newCurrent, currentColumn);
    }
    // These rows need no signal of their own, as replaceRows() has reported the whole grid.
    m_colouredFirst = m_colouredLast = -1;
    m_fillers.clear();
    // The fillers are now ordinary rows, so the list starts over with one entry per row and no
    // gap, and further edits can follow.
    m_rows.resize(size_t(total));
    std::iota(m_rows.begin(), m_rows.end(), 0);
    m_gapStart = m_gapEnd = total;
}

// Gives 0 when no cell is current, the same value as for the header.
int GridRow(const LineGrid* grid)
{
    return grid->currentRow() + 1;
}

int GridCol(const LineGrid* grid)
{
    return std::max(0, grid->currentColumn());
}

void SetGridRow(LineGrid* grid, int row)
{
    if (row < 0 || row >= GridRows(grid))
        return;
    // Keeps the current column, or takes the text column when no cell is current. The header
    // cannot hold the current cell, so row 0 clears it, and GridRow() then reads 0.
    const int col = grid->currentColumn() < 0 ? 1 : grid->currentColumn();
    if (row == 0)
        grid->setCurrentIndex(QModelIndex());
    else
        grid->setCurrentCell(row - 1, col);
}

void SetGridCol(LineGrid* grid, int col)
{
    // Without a current row there is no cell to move from, so the call does nothing.
    if (grid->currentRow() >= 0 && col >= 0 && col < grid->columnCount())
        grid->setCurrentCell(grid->currentRow(), col);
}

int GridTopRow(const LineGrid* grid)
{
    return grid->topRow() + 1;
}

void SetGridTopRow(LineGrid* grid, int row)
{
    grid->setTopRow(row - 1);
}

QColor GridCellBack(const LineGrid* grid, int row, int column)
{
    return row == 0 ? QColor() : grid->lines()->back(row - 1, column);
}

QColor GridCellFore(const LineGrid* grid, int row, int column)
{
    return row == 0 ? QColor() : grid->lines()->fore(row - 1, column);
}

void SetGridCellBack(LineGrid* grid, int row, int column, const QColor& back)
{
    if (row < 1 || row >= GridRows(grid))
        return;
    grid->lines()->setBack(row - 1, column, back);
}

QRect GridCellRect(const LineGrid* grid, int row, int column, const QWidget* holder)
{
    // The header is a widget of its own, so row 0 is measured and mapped from there and lines from
    // the viewport. Scrolling is already counted in, so the rectangle can lie partly or wholly
    // outside the viewport.
    QRect rect = row == 0 ? QRect(grid->horizontalHeader()->sectionViewportPosition(column), 0,
                                  grid->horizontalHeader()->sectionSize(column), grid->horizontalHeader()->height())
                          : grid->visualRect(grid->model()->index(row - 1, column));
    const QWidget* from = row == 0 ? static_cast<const QWidget*>(grid->horizontalHeader()) : grid->viewport();
    rect.moveTopLeft(from->mapTo(holder, rect.topLeft()));
    return rect;
}

int GridRowAt(const LineGrid* grid, int y)
{
    // y is measured in the viewport. Below the last line rowAt() gives -1, so the result is 0.
    return grid->rowAt(y) + 1;
}

// The box stands in for the row it lies over: the selected difference's
// silver, a difference's grey, an unchanged row's white, so the detail of
// an unchanged row never looks like the selected difference.
void PaintOverlayAsRow(QTextEdit* box, const LineGrid* grid, int row)
{
    QColor back = GridCellBack(grid, row, 1);
    if (!back.isValid())
        back = grid->palette().color(QPalette::Base);
    QPalette palette = box->palette();
    // The inactive group is set as well, or the box would change colour when its window loses the
    // focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Base, back);
    box->setPalette(palette);
}
