// Word positions and highlighting over a rich-text box, numbered as the
// word file numbers them (a paragraph break ends two words).
#include "mvo/widgets/wordroutines.h"

#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

struct Range
{
    long start;
    long end;
};

Range wordAt(QTextEdit& box, long word)
{
    Range r{-1, -1};
    EXPECT_TRUE(FindWordPosition(&box, word, r.start, r.end));
    return r;
}

// The characters of the box that carry the format, as a mask.
QString boldMask(QTextEdit& box)
{
    QString mask;
    const QString text = box.toPlainText();
    for (int i = 0; i < text.size(); ++i) {
        QTextCursor c(box.document());
        c.setPosition(i);
        c.setPosition(i + 1, QTextCursor::KeepAnchor);
        mask += c.charFormat().fontWeight() == QFont::Bold ? QLatin1Char('x') : QLatin1Char('.');
    }
    return mask;
}

} // namespace

TEST(MvoWordRoutines, FindsTheSeparatorsAroundAWord)
{
    QTextEdit box;
    box.setPlainText(QStringLiteral("one two\nthree"));
    // CR LF view: "one two\r\nthree": separators at 4, 8 (CR), 9 (LF).
    const struct
    {
        long word;
        long start;
        long end;
    } cases[] = {{0, 0, 0}, {1, 1, 4}, {2, 4, 8}, {3, 8, 9}, {4, 9, 15}, {9, 9, 15}};
    for (const auto& c : cases) {
        const Range r = wordAt(box, c.word);
        EXPECT_EQ(r.start, c.start) << "word " << c.word;
        EXPECT_EQ(r.end, c.end) << "word " << c.word;
    }
}

TEST(MvoWordRoutines, HighlightRunsFromSeparatorToSeparator)
{
    QTextEdit box;
    box.setPlainText(QStringLiteral("aa bb cc dd"));
    HighlightWordRange(&box, 2, 3, Qt::red, true, false, false);
    EXPECT_EQ(boldMask(box), QStringLiteral("..xxxxxxx.."));
    EXPECT_FALSE(box.textCursor().hasSelection());

    box.setPlainText(QStringLiteral("aa bb"));
    HighlightWordRange(&box, 1, 1, Qt::blue, true, false, false);
    EXPECT_EQ(boldMask(box), QStringLiteral("xxx.."));
}

TEST(MvoWordRoutines, HighlightAcrossAParagraphBreak)
{
    QTextEdit box;
    box.setPlainText(QStringLiteral("aa\nbb cc"));
    // Words: 1 "aa"+CR, 2 LF, 3 "bb"+blank, 4 "cc". Word 3 runs from the
    // break to the blank after it.
    HighlightWordRange(&box, 3, 3, Qt::red, true, false, false);
    EXPECT_EQ(boldMask(box), QStringLiteral("..xxxx..").left(box.toPlainText().size()));
}
