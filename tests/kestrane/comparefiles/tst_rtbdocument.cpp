// The paragraph index of a rich-text box and the operations built on it:
// positions, selections, formatting, shifts, line files, loading.
#include "kestrane/comparefiles/clsrtbdocument.h"
#include "kestrane/comparefiles/navigationcontrols.h"

#include "platform/core/ui.h"
#include "platform/ui/richedit.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using Extents = std::vector<std::pair<int, int>>;

// Red sits in the lowest byte of these colour numbers, so 255 is pure red and 0x00FFFF, red plus
// green, is yellow.
constexpr quint32 kRed = 255;
constexpr quint32 kWhite = 16777215;
constexpr quint32 kYellow = 0x00FFFF;

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The document is bound to the box in SetUp. The box is declared first, so it is destroyed after
// the document, which thus never outlives the box it was set up with.
class RTBDocument : public ::testing::Test
{
protected:
    void SetUp() override { doc.Setup(&box); }

    // Replaces the text and builds the index anew, so a test can run many texts through one
    // document. A failed assertion leaves only this helper; the calling test runs on.
    void index(const QString& text)
    {
        box.setText(text);
        ASSERT_TRUE(doc.ParagraphCollectionCreate());
    }
    // Reads the index back as half-open ranges, with paragraphs counted from 1. An end takes in
    // two positions for the break, and the last paragraph has them too although no break follows:
    // a, CR LF, b has length 4 and gives (0, 3) and (3, 6).
    Extents extents() const
    {
        Extents e;
        for (int k = 1; k <= doc.lParagraphCount; ++k)
            e.emplace_back(doc.GetFirstCharLocationOfParagraph(k), doc.GetLastCharLocationOfParagraph(k));
        return e;
    }
    std::pair<int, int> selection() const { return {box.SelStart(), box.SelLength()}; }
    // Character format over [from, from + length) and the mask of what is
    // the same all over it.
    quint32 formatOf(int from, int length, RichCharFormat* f)
    {
        // Reading a format moves the box's selection, so a test that also checks the selection an
        // operation left must do that first.
        box.setSelStart(from);
        box.setSelLength(length);
        return box.selCharFormat(*f);
    }

    RichEdit box;
    clsRTBDocument doc;
    QTemporaryDir dir;
};

TEST_F(RTBDocument, IndexHoldsEveryParagraphWithItsBreak)
{
    // In the long text, 13 characters and a break end at 15, keep ends at 21, gone at 27, end at
    // 32, and the empty paragraph after the final break runs from 32 to 34.
    const struct
    {
        QString text;
        Extents expected;
    } cases[] = {
        {QStringLiteral(""), {{0, 2}}},
        {QStringLiteral("a\r\nb"), {{0, 3}, {3, 6}}},
        {QStringLiteral("a\r\nb\r\n"), {{0, 3}, {3, 6}, {6, 8}}},
        {QStringLiteral("\r\n"), {{0, 2}, {2, 4}}},
        {QStringLiteral("one two three\r\nkeep\r\ngone\r\nend\r\n"), {{0, 15}, {15, 21}, {21, 27}, {27, 32}, {32, 34}}},
        {QStringLiteral("a\nb"), {{0, 3}, {3, 6}}},      // a bare LF is a break as well
        {QStringLiteral("é\r\n東京"), {{0, 3}, {3, 7}}}, // UTF-16 units
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        index(c.text);
        EXPECT_EQ(extents(), c.expected);
        EXPECT_EQ(doc.lParagraphCount, int(c.expected.size()));
    }
}

TEST_F(RTBDocument, IndexingKeepsTheDocumentsFormatting)
{
    box.setText(QStringLiteral("plain\r\r\nbold words\r\nend"));
    box.setSelStart(box.Text().indexOf(QStringLiteral("bold")));
    box.setSelLength(4);
    box.setSelBold(true);
    const QString before = box.Text();

    ASSERT_TRUE(doc.ParagraphCollectionCreate());
    const QString after = box.Text();
    EXPECT_FALSE(after.contains(QStringLiteral("\r\r")));
    EXPECT_EQ(doc.lParagraphCount, int(after.count(QLatin1Char('\n'))) + 1);
    // The word is looked up again, because its position moves if characters before it were taken
    // out.
    box.setSelStart(after.indexOf(QStringLiteral("bold")));
    box.setSelLength(4);
    EXPECT_EQ(box.SelBold(), QVariant(true)) << before.toStdString();
    box.setSelLength(0);
    box.setSelStart(0);
    box.setSelLength(5);
    EXPECT_EQ(box.SelBold(), QVariant(false));
}

// start and end are paragraph numbers, 0 being the gap before the first paragraph. selStart and
// selLength are the characters expected to be selected; a selStart of -1 leaves the position
// unchecked.
struct SelCase
{
    const char* what;
    int start, end;
    bool includeLF;
    int selStart, selLength;
};

// The last paragraph's index end, 12, lies past the text, so ranges reaching it are cut at 10:
// paragraphs 2 to 3 give 4 to 10, six characters. A reversed range puts the caret at the start of
// its first number, here 4.
TEST_F(RTBDocument, SelectParagraphs)
{
    // ab | cd | ef  ->  (0,4) (4,8) (8,12), text length 10
    const SelCase cases[] = {
        {"one paragraph with its break", 1, 1, true, 0, 4},
        {"without the LF the CR stays", 1, 1, false, 0, 3},
        {"paragraph 0 alone: first character", 0, 0, true, 0, 1},
        {"from the gap through paragraph 2", 0, 2, true, 0, 8},
        {"range to the last paragraph stops at the text's end", 2, 3, true, 4, 6},
        {"last paragraph without a break is still selected", 3, 3, false, 8, 2},
        {"reversed range selects nothing", 2, 1, true, 4, 0},
        {"beyond the count selects nothing", 4, 4, true, -1, 0},
        {"negative selects nothing", -1, 1, true, -1, 0},
    };
    index(QStringLiteral("ab\r\ncd\r\nef"));
    for (const SelCase& c : cases) {
        SCOPED_TRACE(c.what);
        box.setSelStart(1);
        doc.SelectParagraphs(c.start, c.end, c.includeLF);
        if (c.selStart >= 0) {
            EXPECT_EQ(box.SelStart(), c.selStart);
        }
        EXPECT_EQ(box.SelLength(), c.selLength);
    }
}

TEST_F(RTBDocument, SelectParagraphsAfterAFinalBreak)
{
    index(QStringLiteral("ab\r\n")); // (0,4) (4,6)
    doc.SelectParagraphs(2, 2, true);
    EXPECT_EQ(box.SelLength(), 0) << "the empty paragraph after the break has no text";
    // The index end of 6 is cut to the text's length of 4, and the LF at position 3 is then left
    // out, which gives 3. Taking one off the index end first would give 5, cut to 4, and the LF
    // would stay selected.
    doc.SelectParagraphs(1, 2, false);
    EXPECT_EQ(selection(), std::make_pair(0, 3));
}

// The two numbers name the paragraphs on either side, which are themselves left out: 1 and 3 give
// paragraph 2. A start of 0 is different, as the end paragraph is then included: 0 and 1 give the
// four characters of paragraph 1.
TEST_F(RTBDocument, SelectAllTextBetween)
{
    const SelCase cases[] = {
        {"gap alone", 0, 0, true, 0, 1},
        {"gap through paragraph 1", 0, 1, true, 0, 4},
        {"gap through paragraph 1 without LF", 0, 1, false, 0, 3},
        {"between 1 and 3 is paragraph 2", 1, 3, true, 4, 4},
        {"between 1 and 3 without LF", 1, 3, false, 4, 3},
        {"neighbours enclose nothing", 1, 2, true, 4, 0},
        {"after the last paragraph", 3, 3, true, 10, 0},
        {"end beyond the count runs to the end", 2, 5, true, 8, 2},
    };
    index(QStringLiteral("ab\r\ncd\r\nef"));
    for (const SelCase& c : cases) {
        SCOPED_TRACE(c.what);
        box.setSelStart(0);
        doc.SelectAllTextBetween(c.start, c.end, c.includeLF);
        EXPECT_EQ(selection(), std::make_pair(c.selStart, c.selLength));
    }
    box.setSelStart(5);
    doc.SelectAllTextBetween(5, 1, true);
    EXPECT_EQ(selection(), std::make_pair(5, 0)) << "any other invalid pair leaves the selection";
}

TEST_F(RTBDocument, ColorizeParagraphsFormatsTheLastParagraphToo)
{
    index(QStringLiteral("ab\r\ncd\r\nef"));
    // The first two flags turn on bold and underline; the last two, off here, are for strikeout
    // and italic. The range is 4 to 12 in the index but ends at 10 in the text.
    doc.ColorizeParagraphs(2, 3, kRed, kYellow, true, true, false, false);
    EXPECT_EQ(selection(), std::make_pair(4, 0)) << "caret at the start of the range";

    RichCharFormat f;
    // The six characters from 4 on are cd, its break and ef. A mask bit is set only if the
    // attribute is the same over all of them, so colour, bold, background and underline assert
    // theirs before the value is compared.
    quint32 same = formatOf(4, 6, &f);
    ASSERT_TRUE(same & RichEdit::CFM_COLOR);
    EXPECT_EQ(f.crTextColor, kRed);
    ASSERT_TRUE(same & RichEdit::CFM_BOLD);
    EXPECT_TRUE(f.dwEffects & RichEdit::CFE_BOLD);
    ASSERT_TRUE(same & RichEdit::CFM_BACKCOLOR);
    EXPECT_EQ(f.crBackColor, kYellow);
    ASSERT_TRUE(same & RichEdit::CFM_UNDERLINETYPE);
    EXPECT_EQ(f.bUnderlineType, 3) << "underlined changes get the double underline";
    EXPECT_FALSE(f.dwEffects & RichEdit::CFE_STRIKEOUT);

    formatOf(0, 2, &f);
    EXPECT_FALSE(f.dwEffects & RichEdit::CFE_BOLD);
    EXPECT_NE(f.crTextColor, kRed);
}

TEST_F(RTBDocument, ColorizeAllAndChangeFontAll)
{
    index(QStringLiteral("ab\r\ncd"));
    doc.ColorizeAll(kRed, kWhite, false, false, true, true);
    RichCharFormat f;
    const quint32 same = formatOf(0, 6, &f);
    ASSERT_TRUE(same & RichEdit::CFM_STRIKEOUT);
    EXPECT_TRUE(f.dwEffects & RichEdit::CFE_STRIKEOUT);
    EXPECT_TRUE(f.dwEffects & RichEdit::CFE_ITALIC);
    EXPECT_EQ(f.crTextColor, kRed);
    EXPECT_EQ(f.bUnderlineType, 0);

    // The font goes to the box as well as to the characters: fontName and fontSize read the box,
    // SelFontSize the selection.
    doc.ChangeFontAll(QStringLiteral("Courier"), 14);
    EXPECT_EQ(box.SelStart(), 0);
    EXPECT_EQ(box.fontName(), QStringLiteral("Courier"));
    EXPECT_EQ(box.fontSize(), 14.0);
    box.setSelStart(0);
    box.setSelLength(6);
    EXPECT_EQ(box.SelFontSize(), QVariant(14.0));
    doc.ChangeFontAll(QString(), 0); // neither given: nothing changes
    EXPECT_EQ(box.fontName(), QStringLiteral("Courier"));
    EXPECT_EQ(box.fontSize(), 14.0);
}

TEST_F(RTBDocument, ChangeFontAllReachesEveryRunWhateverSomeHeldAlready)
{
    // Runs already in the font and runs in another: every run ends in face
    // and size, and so does the box, also for an empty text.
    index(QStringLiteral("ab\r\ncd\r\nef"));
    // cd, at 4 to 6, already has the font asked for while ab and ef do not, so the first round
    // starts from a mixed text and the second from one where every run matches.
    box.setSelStart(4);
    box.setSelLength(2);
    box.setSelFontName(QStringLiteral("Courier"));
    box.setSelFontSize(14);
    for (int round = 0; round < 2; ++round) {
        doc.ChangeFontAll(QStringLiteral("Courier"), 14);
        // In the second round formatOf has left the whole text selected, so the empty selection is
        // the work of ChangeFontAll.
        EXPECT_EQ(box.SelStart(), 0);
        EXPECT_EQ(box.SelLength(), 0);
        EXPECT_EQ(box.fontName(), QStringLiteral("Courier"));
        EXPECT_EQ(box.fontSize(), 14.0);
        RichCharFormat f;
        const quint32 same = formatOf(0, box.textLength(), &f);
        EXPECT_TRUE(same & RichEdit::CFM_FACE) << round;
        EXPECT_TRUE(same & RichEdit::CFM_SIZE) << round;
        EXPECT_EQ(f.szFaceName, QStringLiteral("Courier")) << round;
        // yHeight is in twips, 20 to the point, so 14 points read as 280.
        EXPECT_EQ(f.yHeight, 14 * 20) << round;
    }
    doc.ChangeFontAll(QStringLiteral("Courier"), 9);
    RichCharFormat f;
    EXPECT_TRUE(formatOf(0, box.textLength(), &f) & RichEdit::CFM_SIZE);
    EXPECT_EQ(f.yHeight, 9 * 20);
    EXPECT_EQ(box.fontSize(), 9.0);

    index(QString());
    doc.ChangeFontAll(QStringLiteral("Serif"), 11);
    EXPECT_EQ(box.fontName(), QStringLiteral("Serif"));
    EXPECT_EQ(box.fontSize(), 11.0);
}

// indexFromGrownCopy derives the view's index from the document's: each listed paragraph is one
// character longer and those after it move on by one. The four-paragraph text has (0, 3) (3, 7)
// (7, 9) (9, 14); with 4 and 2 grown it becomes (0, 3) (3, 8) (8, 10) (10, 16). The list needs no
// order.
TEST_F(RTBDocument, IndexOfAGrownCopyIsTheIndexItsTextGives)
{
    // The source text, the paragraphs that took a character at their end.
    const struct
    {
        QString text;
        std::vector<qint32> grown;
    } cases[] = {
        {QStringLiteral("a\r\nbb\r\n\r\nccc"), {}},     {QStringLiteral("a\r\nbb\r\n\r\nccc"), {1}},
        {QStringLiteral("a\r\nbb\r\n\r\nccc"), {4, 2}}, {QStringLiteral("a\r\nbb\r\n\r\nccc"), {1, 2, 3, 4}},
        {QStringLiteral("a\r\nbb\r\n"), {3}}, // the empty paragraph after a final break
        {QStringLiteral("line\vbreak\r\nx"), {1}},      {QString(), {1}},
    };
    int n = 0;
    for (const auto& c : cases) {
        index(c.text);
        RichEdit viewBox;
        clsRTBDocument view;
        view.Setup(&viewBox);
        QStringList paragraphs = c.text.split(QStringLiteral("\r\n"));
        for (qint32 p : c.grown)
            paragraphs[p - 1] += QLatin1Char(' ');
        viewBox.setText(paragraphs.join(QStringLiteral("\r\n")));
        ASSERT_TRUE(view.indexFromGrownCopy(doc, c.grown)) << n;
        Extents grown;
        for (int k = 1; k <= view.lParagraphCount; ++k)
            grown.emplace_back(view.GetFirstCharLocationOfParagraph(k), view.GetLastCharLocationOfParagraph(k));
        // Now the view is indexed from its own text. This replaces the derived index, which
        // therefore had to be copied out first.
        ASSERT_TRUE(view.ParagraphCollectionCreate());
        Extents made;
        for (int k = 1; k <= view.lParagraphCount; ++k)
            made.emplace_back(view.GetFirstCharLocationOfParagraph(k), view.GetLastCharLocationOfParagraph(k));
        EXPECT_EQ(grown, made) << n;
        ++n;
    }

    // A text that cannot be the grown copy leaves the index as it was.
    index(QStringLiteral("a\r\nb"));
    RichEdit viewBox;
    clsRTBDocument view;
    view.Setup(&viewBox);
    viewBox.setText(QStringLiteral("a \r\nb"));
    ASSERT_TRUE(view.ParagraphCollectionCreate());
    const Extents before{{0, 4}, {4, 7}};
    // The document has 4 characters and the view 5, so exactly one paragraph must have grown. The
    // empty list and the two-entry lists miss that length. 3 and 0 meet it but name no paragraph
    // of the document, so the length alone can't decide.
    for (const std::vector<qint32>& wrong : std::vector<std::vector<qint32>>{{}, {1, 2}, {3}, {0}, {1, 1}}) {
        EXPECT_FALSE(view.indexFromGrownCopy(doc, wrong));
        EXPECT_EQ(view.lParagraphCount, 2);
        EXPECT_EQ(view.GetLastCharLocationOfParagraph(1), before[0].second);
    }
    viewBox.setText(QStringLiteral("a\r\n\r\n")); // as long, one paragraph more
    EXPECT_FALSE(view.indexFromGrownCopy(doc, {1}));
    // As long, as many paragraphs, the break elsewhere: the index was made
    // for a text since edited.
    viewBox.setText(QStringLiteral("ab\r\n"));
    // An empty list promises the document's own breaks, with paragraph 1 ending at 3. Here it ends
    // at 4, which the length of 4 and the count of 2, equal in both, don't show.
    EXPECT_FALSE(view.indexFromGrownCopy(doc, {}));
}

TEST_F(RTBDocument, ShiftsApplyFromTheirParagraphOn)
{
    index(QStringLiteral("a\r\nb\r\nc\r\nd")); // (0,3) (3,6) (6,9) (9,12)
    // A shift counts for its paragraph and those after it, and shifts add up. Paragraph 2 moves by
    // 5 to (8, 11), paragraph 3 by 5 + 1 from (6, 9) to (12, 15), and paragraph 4 by the same 6 to
    // (15, 18).
    doc.ParagraphCollectionAdjustmentAddDelta(2, 5);
    doc.ParagraphCollectionAdjustmentAddDelta(3, 7);
    doc.ParagraphCollectionAdjustmentAddDelta(3, 1);   // replaces the 7
    doc.ParagraphCollectionAdjustmentAddDelta(4, 100); // the last paragraph: ignored
    doc.ParagraphCollectionAdjust();
    EXPECT_EQ(extents(), (Extents{{0, 3}, {8, 11}, {12, 15}, {15, 18}}));
    EXPECT_THROW(doc.ParagraphCollectionAdjustmentAddDelta(0, 1), std::out_of_range);

    index(QStringLiteral("a\r\nb"));
    doc.ParagraphCollectionAdjust(); // a new index starts without shifts
    EXPECT_EQ(extents(), (Extents{{0, 3}, {3, 6}}));
}

TEST_F(RTBDocument, ParagraphNumbersOutsideTheIndexAreErrors)
{
    index(QStringLiteral("a\r\nb"));
    // These lie below and just above the two paragraphs there are. SelectParagraphs answers such
    // numbers with an empty selection, while reading or writing an index entry throws.
    for (int k : {-1, 0, 3}) {
        EXPECT_THROW(doc.GetFirstCharLocationOfParagraph(k), std::out_of_range) << k;
        EXPECT_THROW(doc.GetLastCharLocationOfParagraph(k), std::out_of_range) << k;
        EXPECT_THROW(doc.SetLastCharLocationOfParagraph(k, 1), std::out_of_range) << k;
    }
    doc.SetLastCharLocationOfParagraph(1, 9);
    EXPECT_EQ(doc.GetLastCharLocationOfParagraph(1), 9);
    doc.ParagraphCollectionEmpty();
    EXPECT_THROW(doc.GetFirstCharLocationOfParagraph(1), std::out_of_range);
}

TEST_F(RTBDocument, SetCursorAtPutsInsertionsAtTheParagraphsEnd)
{
    index(QStringLiteral("ab\r\ncd"));
    // Paragraph 1 is (0, 4), and the caret goes one before its end, between CR and LF. Text
    // inserted there still lands in front of the whole break, as X shows, so the break is not
    // split.
    doc.SetCursorAt(1);
    EXPECT_EQ(box.SelStart(), 3);
    box.setSelText(QStringLiteral("X"));
    EXPECT_EQ(box.Text(), QStringLiteral("abX\r\ncd"));
    index(QStringLiteral("ab\r\ncd"));
    doc.SetCursorAt(0);
    EXPECT_EQ(box.SelStart(), 0);
}

TEST_F(RTBDocument, LineFilesHoldOneParagraphPerLine)
{
    // Each paragraph becomes one UTF-8 line ended by CR LF, the last one included, so a text with
    // a final break ends in an extra empty line. The Ctrl-Z is written as U+FFFD, three bytes, and
    // the lines after it are kept.
    const struct
    {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral(""), "\r\n"},
        {QStringLiteral("a\r\nb"), "a\r\nb\r\n"},
        {QStringLiteral("a\r\nb\r\n"), "a\r\nb\r\n\r\n"},
        {QStringLiteral("é 東"), "\xC3\xA9 \xE6\x9D\xB1\r\n"},
        // Ctrl-Z would end the engine's reading of the file.
        {QStringLiteral("x") + QChar(0x1A) + QStringLiteral("y\r\nz"), "x\xEF\xBF\xBDy\r\nz\r\n"},
    };
    const QString file = dir.filePath(QStringLiteral("TXT1.DOC"));
    const QString fileNew = dir.filePath(QStringLiteral("TXT2.DOC"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        index(c.text);
        ASSERT_TRUE(doc.SaveAsLineFile(file));
        EXPECT_EQ(readAll(file), c.bytes);
        EXPECT_EQ(readAll(file).count('\n'), doc.lParagraphCount);
        // The paragraph-by-paragraph writer gives the same lines, the last
        // paragraph included when no break ends the text.
        ASSERT_TRUE(doc.SaveAsLineFileNew(fileNew));
        EXPECT_EQ(readAll(fileNew), c.bytes);
    }
    EXPECT_FALSE(doc.SaveAsLineFile(dir.filePath(QStringLiteral("missing/folder/TXT.DOC"))));
}

TEST_F(RTBDocument, FindAndReplaceWorksBackwards)
{
    // Going from the end, a replacement doesn't move the matches still to come and is not searched
    // again. In aaa the last a becomes aa first, so the text grows to four, five and then six
    // characters with a count of 3.
    const struct
    {
        const char* text;
        const char* find;
        const char* replace;
        bool caseSensitive;
        const char* expected;
        int count;
    } cases[] = {
        {"cat Cat CAT", "cat", "dog", false, "dog dog dog", 3},
        {"cat Cat CAT", "cat", "dog", true, "dog Cat CAT", 1},
        {"aaa", "a", "aa", true, "aaaaaa", 3},
        {"ab\r\nab", "ab", "x", true, "x\r\nx", 2},
        {"abc", "", "x", true, "abc", 0},
        {"", "a", "x", true, "", 0},
        {"abc", "abcd", "x", true, "abc", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        box.setText(QString::fromUtf8(c.text));
        EXPECT_EQ(doc.FindAndReplaceString(QString::fromUtf8(c.find), QString::fromUtf8(c.replace), c.caseSensitive),
                  c.count);
        EXPECT_EQ(box.Text(), QString::fromUtf8(c.expected));
    }
}

TEST_F(RTBDocument, CaretLineAndColumn)
{
    box.resize(600, 300);
    box.show();
    box.setText(QStringLiteral("line1\r\nline2\r\nabcdefg"));
    // The first two lines take 7 positions each with their breaks, so the third starts at 14 and
    // the caret stands at 18. The first result is the column, the second the line, both counted
    // from 1.
    box.setSelStart(14 + 4); // just before the fifth character of the third line
    qint32 first = 0, second = 0;
    doc.GetEditStatus(first, second);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 3);
}

TEST_F(RTBDocument, ScrollOneLineUpOrDown)
{
    box.resize(600, 300);
    box.show();
    const struct
    {
        const char* what;
        int caret;
        bool up;
        int selStart, selLength;
    } cases[] = {
        {"down from line 2", 5, false, 8, 1},
        {"down on the last line", 9, false, 8, 2},
        {"up from line 3", 9, true, 4, 1},
        {"up from line 2 selects the whole first line", 5, true, 0, 4},
        {"up on the first line selects nothing", 1, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        box.setText(QStringLiteral("aa\r\nbb\r\ncc"));
        box.setSelStart(c.caret);
        doc.ScrollRTB(c.up);
        EXPECT_EQ(selection(), std::make_pair(c.selStart, c.selLength));
    }
}

// The retry wait, file loader and message handler are not tied to one document, and the tests
// install lambdas that refer to their own local variables. TearDown clears the three, so no later
// test can call into variables that are gone.
class RTBDocumentLoad : public RTBDocument
{
protected:
    void TearDown() override
    {
        clsRTBDocument::setRetryWait({});
        clsRTBDocument::setFileLoader({});
        platform::ui::setHandler({});
    }
    QString write(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("doc.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // The file is closed when f goes out of scope on return, so the bytes are written out
        // before a caller loads the path.
        f.write(bytes);
        return path;
    }
};

TEST_F(RTBDocumentLoad, RetriesAFileStillHeldElsewhere)
{
    const QString path = write("loaded text");
    QStringList messages;
    platform::ui::setHandler([&](const platform::ui::Request& r) {
        messages << r.text;
        return platform::ui::Reply{};
    });
    int waits = 0;
    // This wait just counts; 119 real waits of 500 ms would take almost a minute.
    clsRTBDocument::setRetryWait([&](int ms) {
        EXPECT_EQ(ms, 500);
        ++waits;
    });
    // There are at most 120 attempts, with a wait between two of them but none after the last.
    // Held for 119, the file loads on attempt 120; held for 120, the same 119 waits end in a
    // message and the old text.
    const struct
    {
        int heldFor; // attempts that find the file held
        int expectedWaits;
        bool loaded;
    } cases[] = {{0, 0, true}, {20, 20, true}, {119, 119, true}, {120, 119, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heldFor);
        int attempts = 0;
        clsRTBDocument::setFileLoader([&](RichEdit* rtb, const QString& p, int type) {
            if (++attempts <= c.heldFor)
                return int(RichEdit::ErrPathFileAccess);
            return rtb->LoadFile(p, type);
        });
        waits = 0;
        messages.clear();
        box.setText(QStringLiteral("before"));
        doc.LoadFile(path);
        EXPECT_EQ(waits, c.expectedWaits);
        EXPECT_EQ(box.Text(), c.loaded ? QStringLiteral("loaded text") : QStringLiteral("before"));
        if (c.loaded) {
            EXPECT_TRUE(messages.isEmpty());
        } else {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages.front().startsWith(QStringLiteral("(75) "))) << messages.front().toStdString();
        }
    }
}

TEST_F(RTBDocumentLoad, MissingFileIsSkippedAndOtherErrorsAreShownAtOnce)
{
    QStringList messages;
    platform::ui::setHandler([&](const platform::ui::Request& r) {
        messages << r.text;
        return platform::ui::Reply{};
    });
    int attempts = 0;
    clsRTBDocument::setFileLoader([&](RichEdit*, const QString&, int) {
        ++attempts;
        return int(RichEdit::ErrInvalidFormat);
    });
    box.setText(QStringLiteral("kept"));
    // The folder has no such file. It is dropped before the loader is asked, so there is neither
    // an attempt nor a message.
    doc.LoadFile(dir.filePath(QStringLiteral("nothing-here.txt")));
    EXPECT_EQ(attempts, 0);
    EXPECT_TRUE(messages.isEmpty());

    // This file exists, so the loader is reached. Its error is not the held-file one, so a single
    // attempt is followed by the message.
    doc.LoadFile2(write("x"), int(RichEdit::rtfText));
    EXPECT_EQ(attempts, 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral("(321) ")));
    EXPECT_EQ(box.Text(), QStringLiteral("kept"));
}

} // namespace

// The difference list reads a paragraph's text from the index instead of
// selecting it: the same text as the selection, for every paragraph.
TEST_F(RTBDocument, DifferenceListTextIsWhatSelectingTheParagraphGives)
{
    const QString texts[] = {
        QStringLiteral("one\r\ntwo\r\nthree"),
        QStringLiteral("one\r\n\r\nlast\r\n"),
        QStringLiteral("single"),
        QStringLiteral("\r\nstarts empty\tand tabbed\r\n\u043c\u0438\u0440 \u4e16"),
        QString(),
    };
    for (const QString& text : texts) {
        index(text);
        const QString whole = box.Text();
        // Numbers just outside the index are included, as the two ways must agree there as well.
        for (qint32 n = -1; n <= doc.lParagraphCount + 1; ++n) {
            // Clearing the selection keeps the previous paragraph from being read again if the
            // call selects nothing.
            box.setSelStart(0);
            box.setSelLength(0);
            doc.SelectParagraphs(n, n, false);
            EXPECT_EQ(differenceListParagraphText(doc, whole, n).toStdString(), box.SelText().toStdString())
                << text.toStdString() << " paragraph " << n;
        }
    }
}
