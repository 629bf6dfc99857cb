// Turning a block of cells and the relative references of its formulas.
#include "converters/gridmorph/transpose.h"

#include <QRegularExpression>

namespace gridmorph {

using platform::office::CalcBlock;

namespace {

int columnNumber(const QString& letters)
{
    int n = 0;
    // Letters are digits 1 to 26 with no zero: "AB" gives 1 * 26 + 2 = 28.
    for (const QChar c : letters)
        n = n * 26 + (c.toUpper().unicode() - 'A' + 1);
    return n;
}

QString columnLetters(int column)
{
    QString letters;
    // The inverse of columnNumber; the - 1 makes up for the missing zero. 28 gives 27 % 26 = 1, B,
    // then 27 / 26 = 1, A, so "AB".
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

} // namespace

QString transposeFormula(const QString& formula, int row, int column, int top, int left)
{
    if (!formula.startsWith(QLatin1Char('=')))
        return formula;
    // The formula's new cell.
    const int newRow = 1 + (column - left);
    const int newColumn = 1 + (row - top);
    // A cell reference not joined to a sheet name, a function name or a
    // longer name.
    static const QRegularExpression ref(
        QStringLiteral("(?<![A-Za-z0-9_.!$'])(\\$?)([A-Za-z]{1,3})(\\$?)([0-9]{1,7})(?![A-Za-z0-9_(.!])"));
    QString out;
    qsizetype at = 0;
    bool quoted = false;
    qsizetype segment = 0;
    // Only the parts outside double-quoted texts are rewritten.
    const auto rewrite = [&](qsizetype from, qsizetype to) {
        const QString part = formula.mid(from, to - from);
        qsizetype last = 0;
        auto it = ref.globalMatch(part);
        while (it.hasNext()) {
            const auto m = it.next();
            out += part.mid(last, m.capturedStart() - last);
            const bool absColumn = !m.captured(1).isEmpty();
            const bool absRow = !m.captured(3).isEmpty();
            const int refColumn = columnNumber(m.captured(2));
            const int refRow = m.captured(4).toInt();
            // Row and column distances swap. For =A3 in B3 with the block at A1, the new cell is
            // row 2, column 3, and the reference gets column 3 + (3 - 3) = 3 and row 2 + (1 - 2) =
            // 1: C1. A part marked with $ keeps its number.
            const int targetColumn = absColumn ? refColumn : newColumn + (refRow - row);
            const int targetRow = absRow ? refRow : newRow + (refColumn - column);
            // A reference above or left of the block can land off the sheet: =A4 in A5 with the
            // block at A5 gets column 1 + (4 - 5) = 0.
            if (targetColumn < 1 || targetRow < 1) {
                out += QStringLiteral("#REF!");
            } else {
                out += m.captured(1) + columnLetters(targetColumn) + m.captured(3) + QString::number(targetRow);
            }
            last = m.capturedEnd();
        }
        out += part.mid(last);
    };
    for (at = 0; at < formula.size(); ++at) {
        if (formula.at(at) != QLatin1Char('"'))
            continue;
        if (!quoted) {
            rewrite(segment, at);
            // The quoted part starts at the quote itself, so both quotes are copied with the text.
            // A doubled quote inside a text closes and reopens it, leaving nothing between to
            // rewrite.
            segment = at;
        } else {
            out += formula.mid(segment, at + 1 - segment);
            segment = at + 1;
        }
        quoted = !quoted;
    }
    if (quoted)
        out += formula.mid(segment);
    else
        rewrite(segment, formula.size());
    return out;
}

CalcBlock transposeBlock(const CalcBlock& block, int top, int left)
{
    CalcBlock turned{block.columns, block.rows, {}};
    for (int r = 0; r < turned.rows; ++r) {
        for (int c = 0; c < turned.columns; ++c) {
            // The turned cell (r, c) is the block's cell (c, r).
            const QVariant v = block.at(c, r);
            // Numbers and other non-strings hold no references and are copied; a plain text comes
            // back unchanged from transposeFormula, as it lacks the leading =.
            if (v.typeId() == QMetaType::QString)
                turned.cells.append(transposeFormula(v.toString(), top + c, left + r, top, left));
            else
                turned.cells.append(v);
        }
    }
    return turned;
}

} // namespace gridmorph
