// Word numbering of the word pass: the word file the engine compares and the
// mapping of its word numbers back to characters of a rich-text box.
#include "kestrane/comparefiles/wordroutines.h"

#include "platform/ui/richedit.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr quint32 kRed = 255;
constexpr quint32 kWhite = 16777215;

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // The marker text keeps a file that cannot be opened apart from an empty one, since the
    // empty-text case below expects exactly zero bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

const QString kBell = QString(QChar(7));

struct PositionCase
{
    QString text;
    int word;
    // These count characters from 1 and name separators: start is the separator before the word (1
    // for the first word, which has none) and end is the one that closes it, or the text length
    // plus 1 when nothing does. In "a  b" the blanks are characters 2 and 3, so word 2 is 2,3 and
    // word 3, closed by the end of the text, is 3,5. Read as an offset from 0, start is therefore
    // the word's first character for every word after the first.
    int start, end;
};

TEST(WordRoutines, FindWordPosition)
{
    const QString paragraphs = QStringLiteral("ab\r\ncd ");
    // Positions count UTF-16 units, so the emoji takes two. The separators fall at 5, 12 and 15,
    // and the text is 18 units long, which puts the end of word 4 at 19.
    const QString scripts = QStringLiteral("café Москва 東京") + kBell + QStringLiteral("😀x");
    const PositionCase cases[] = {
        {paragraphs, 0, 0, 0},
        {paragraphs, 1, 1, 3},
        {paragraphs, 2, 3, 4}, // the empty word between CR and LF
        {paragraphs, 3, 4, 7},
        {paragraphs, 4, 7, 8}, // beyond the last word
        {paragraphs, 9, 7, 8},
        {QStringLiteral("a  b"), 2, 2, 3},
        {QStringLiteral("a  b"), 3, 3, 5},
        {QStringLiteral("abc"), 1, 1, 4},
        {QStringLiteral("a") + QChar(11) + QStringLiteral("b"), 2, 2, 4},
        // Letters of every script, accents and no-break blanks belong to words.
        {scripts, 1, 1, 5},
        {scripts, 2, 5, 12},
        {scripts, 3, 12, 15},
        {scripts, 4, 15, 19},
        {QStringLiteral("naïve\u00A0text-x_y"), 1, 1, 15},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " word " + std::to_string(c.word));
        // No expected position is negative, so an output the call left unset cannot match by
        // accident.
        qint32 start = -1, end = -1;
        // The call succeeds for word 0 and for numbers beyond the last word too. It clamps them
        // instead of failing, so callers cannot use the result to detect the end of the text.
        EXPECT_TRUE(comparefiles::FindWordPosition(c.text, c.word, start, end));
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
}

TEST(WordRoutines, WordFileHoldsOneWordPerLine)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("TXT1.DOC"));
    const struct
    {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("ab\r\ncd "), "ab\r\n\r\ncd \r\n"},
        {QStringLiteral("the cat"), "the \r\ncat\r\n"},
        {QStringLiteral("a  b"), "a \r\n \r\nb\r\n"},
        {QStringLiteral("abc"), "abc\r\n"},
        {QString(), ""},
        {QStringLiteral("é") + kBell + QStringLiteral("Ωx"), "\xC3\xA9\x07\r\n\xCE\xA9x\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // All cases write to the same path, so each write has to replace the earlier content
        // completely; an empty text must leave an empty file behind.
        ASSERT_TRUE(WriteWordsAsLines(c.text, file));
        EXPECT_EQ(readAll(file), c.bytes);
    }
    // Missing folders are not created; the failure comes back as false.
    EXPECT_FALSE(WriteWordsAsLines(QStringLiteral("x"), dir.filePath(QStringLiteral("no/such/dir/f"))));
}

// The word pass relies on line k of the word file being word k of the box's
// text (the view builders end every range with a blank).
TEST(WordRoutines, WordFileLinesAgreeWithWordNumbers)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("TXT1.DOC"));
    // Every text ends in a separator, which makes the number of separators equal the number of
    // lines. "ab\r\ncd " has three (CR, LF and the blank) and gives three lines. A text such as
    // "abc" would give one line with no separator at all.
    const QString texts[] = {
        QStringLiteral("ab\r\ncd "),
        QStringLiteral("one  two\r\n\r\nthree "),
        QStringLiteral("Grüße aus Köln\r\nМосква 東京 "),
        QStringLiteral("tab\tstays") + kBell + QStringLiteral("x\r\n "),
    };
    // A line or word without its CR and closing separator.
    auto bare = [](QString s, bool dropSeparator) {
        // The CR has to go first: the file line "cd \r" ends in CR, and only after its removal is
        // the blank the last character that can be chopped. The empty check matters because the
        // word between CR and LF has nothing left to look at.
        s.remove(QLatin1Char('\r'));
        if (dropSeparator && !s.isEmpty() && comparefiles::isWordFileSeparator(s.back()))
            s.chop(1);
        return s;
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_TRUE(WriteWordsAsLines(text, file));
        // The engine reads the file in text mode: LF ends a line.
        QStringList lines = QString::fromUtf8(readAll(file)).split(QLatin1Char('\n'));
        // The file ends with LF, so the split leaves one empty piece after the last word. It is no
        // word and would upset the count.
        ASSERT_TRUE(lines.back().isEmpty());
        lines.removeLast();
        int words = 0;
        for (QChar c : text)
            words += comparefiles::isWordSeparator(c) ? 1 : 0;
        EXPECT_EQ(lines.size(), words);
        for (int k = 1; k <= int(lines.size()); ++k) {
            qint32 start = 0, end = 0;
            comparefiles::FindWordPosition(text, k, start, end);
            // Word 1 reports start 1 although its text begins at offset 0; for later words start
            // already is the offset. In "ab\r\ncd ", word 3 has 4,7, and mid(4, 2) gives "cd"
            // without its closing blank.
            const int from = k == 1 ? 0 : start;
            EXPECT_EQ(bare(lines[k - 1], true), bare(text.mid(from, end - 1 - from), false)) << "word " << k;
        }
    }
}

// The two checks read formatting by moving the selection of the shared box, so a test must look at
// the selection a routine left behind before it calls either of them.
class WordRange : public ::testing::Test
{
protected:
    bool isMarked(int from, int length)
    {
        box.setSelStart(from);
        box.setSelLength(length);
        RichCharFormat f;
        // The returned mask has a bit set only for attributes that are uniform over the selection.
        // Testing it first makes a partly bold or partly red range fail, whatever value the format
        // record holds.
        const quint32 same = box.selCharFormat(f);
        return (same & RichEdit::CFM_BOLD) && (f.dwEffects & RichEdit::CFE_BOLD) && (same & RichEdit::CFM_COLOR)
               && f.crTextColor == kRed;
    }
    bool isPlain(int from, int length)
    {
        box.setSelStart(from);
        box.setSelLength(length);
        RichCharFormat f;
        const quint32 same = box.selCharFormat(f);
        // Only boldness is examined here, so colours outside the marked range are not covered.
        return (same & RichEdit::CFM_BOLD) && !(f.dwEffects & RichEdit::CFE_BOLD);
    }
    RichEdit box;
};

TEST_F(WordRange, HighlightTakesTheSeparatorsAround)
{
    const struct
    {
        const char* text;
        int first, last;
        // Offsets count from 0. For "the cat sat", word 2 has the positions 4,8, and the mark runs
        // from offset 3 up to 8, which is five characters including both blanks. Word 3 has 8,12
        // but the text is only 11 long, so its mark stops after four.
        int from, length; // the marked characters
    } cases[] = {
        {"the cat sat", 2, 2, 3, 5}, // " cat "
        {"the cat sat", 1, 1, 0, 4}, // "the "
        {"the cat sat", 0, 1, 0, 4}, // word 0 starts at the text's start
        {"the cat sat", 3, 3, 7, 4}, // " sat", nothing after the last word
        {"the cat sat", 1, 3, 0, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + std::string(" ") + std::to_string(c.first) + ".." + std::to_string(c.last));
        box.setText(QString::fromUtf8(c.text));
        HighlightWordRange(&box, c.first, c.last, kRed, kWhite, true, false, true, false);
        EXPECT_EQ(box.SelLength(), 0);
        EXPECT_TRUE(isMarked(c.from, c.length));
        // A range at the very start leaves nothing before it, and an empty selection would not
        // test any characters.
        if (c.from > 0) {
            EXPECT_TRUE(isPlain(0, c.from));
        }
        if (c.from + c.length < box.textLength()) {
            EXPECT_TRUE(isPlain(c.from + c.length, box.textLength() - c.from - c.length));
        }
    }
}

TEST_F(WordRange, GetWordRangeText)
{
    // The returned text includes the separator on each side where there is one: the first word has
    // none before it, and a last word without a closing blank has none after it.
    const struct
    {
        const char* text;
        int first, last;
        const char* expected;
    } cases[] = {
        {"the black cat ", 2, 2, " black "}, {"the black cat ", 1, 1, "the "}, {"the black cat ", 2, 3, " black cat "},
        {"the cat", 2, 2, " cat"},           {"le café noir", 2, 2, " café "},
    };
    for (const auto& c : cases) {
        box.setText(QString::fromUtf8(c.text));
        EXPECT_EQ(GetWordRangeText(&box, c.first, c.last), QString::fromUtf8(c.expected)) << c.text;
        EXPECT_EQ(box.SelText(), QString::fromUtf8(c.expected)) << "the selection stays";
    }
}

TEST_F(WordRange, ReplaceWordRangeInsertsAfterTheWord)
{
    const struct
    {
        const char* text;
        int word;
        const char* inserted;
        const char* expected;
        // The insertion point is the offset of the separator that closes the word, one less than
        // the end position: word 1 of "the cat" ends at 4, so the text goes in at 3. Nothing is
        // removed. For "ab\r\ncd" this puts the text before the CR, so the paragraph break stays
        // whole.
        int at;
    } cases[] = {
        {"the cat", 1, " big ", "the big  cat", 3},
        {"the cat", 0, "X ", "X the cat", 0},
        {"the cat", 2, " now", "the cat now", 7},
        {"ab\r\ncd", 1, "+", "ab+\r\ncd", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        box.setText(QString::fromUtf8(c.text));
        const QString inserted = QString::fromUtf8(c.inserted);
        // Word 0 stands for the place before the first word, which is how text gets inserted at
        // the very start.
        ReplaceWordRange(&box, c.word, inserted, kRed, kWhite, true, true, false, false);
        EXPECT_EQ(box.Text(), QString::fromUtf8(c.expected));
        EXPECT_EQ(box.SelLength(), 0);
        EXPECT_TRUE(isMarked(c.at, int(inserted.size())));
        if (c.at > 0) {
            EXPECT_TRUE(isPlain(0, c.at));
        }
    }
}

} // namespace
