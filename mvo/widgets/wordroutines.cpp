/*
 * Finds numbered words in a text box and formats a run of them. Words are located in a view where
 * each break takes two characters, then mapped back to the document, where it takes one. View
 * positions are 1-based and the mapping takes 0-based indexes, hence the subtractions of 1 between
 * them.
 */
#include "mvo/widgets/wordroutines.h"

#include "mvo/common/modutility.h"

#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

QString CrLfView(const QTextEdit* box)
{
    QString text = box->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

int DocumentPositionOfCrLfIndex(const QString& plain, long viewIndex)
{
    // For "a\nb" the view indexes 0, 1, 2, 3 give positions 0, 1, 1, 2; an index past the end
    // gives the text length.
    long view = 0;
    int position = 0;
    for (; position < plain.size(); ++position) {
        const long width = plain.at(position) == QLatin1Char('\n') ? 2 : 1;
        if (viewIndex < view + width)
            return position;
        view += width;
    }
    return position;
}

bool FindWordPosition(QTextEdit* box, long wordNumber, long& start, long& end)
{
    if (wordNumber == 0) {
        start = 0;
        end = 0;
        return true;
    }
    const QString text = CrLfView(box);
    start = 1;
    end = 0;
    long counter = 1;
    // In "ab cd" word 1 gives 1 and 3, word 2 gives 3 and 6.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsWordSeparator(text.at(i)))
            continue;
        const long j = long(i) + 1;
        if (counter == wordNumber) {
            end = j;
            break;
        }
        start = j;
        ++counter;
    }
    if (end == 0)
        end = long(text.size()) + 1;
    return true;
}

void HighlightWordRange(QTextEdit* box, long firstWord, long lastWord, const QColor& colour, bool bold, bool underline,
                        bool strikeThrough)
{
    long start = 0;
    long unused = 0;
    long end = 0;
    FindWordPosition(box, firstWord, start, unused);
    FindWordPosition(box, lastWord, unused, end);
    if (start == 0)
        start = 1;
    const QString plain = box->toPlainText();
    const int from = DocumentPositionOfCrLfIndex(plain, start - 1);
    // The 1 added takes in the separator after the last word; the limit matters when the text ends
    // there instead.
    const int to = std::min<int>(DocumentPositionOfCrLfIndex(plain, end - 1) + 1, int(plain.size()));
    QTextCursor cursor(box->document());
    cursor.setPosition(from);
    cursor.setPosition(std::max(from, to), QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(colour);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontUnderline(underline);
    format.setFontStrikeOut(strikeThrough);
    cursor.mergeCharFormat(format);
    cursor.setPosition(from);
    box->setTextCursor(cursor);
}
