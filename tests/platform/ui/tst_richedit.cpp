// The rich-text edit control: the CR LF position model the compare-files
// window's arithmetic relies on, selection formatting, display lines and
// scrolling, page formatting and files.
#include "platform/ui/richedit.h"
#include "shownbox.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QString crlf(const char* s)
{
    return QString::fromUtf8(s);
}

template<typename Case> std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string n = info.param.name;
    for (char& ch : n) {
        if (!isalnum(uchar(ch)))
            ch = '_';
    }
    return n;
}

// ---- position model ------------------------------------------------------

struct SelectionCase
{
    const char* name;
    const char* text;
    int start;
    int length;
    int expectStart;
    int expectLength;
    const char* expectText;
};

// "ab\r\ncd\r\n\r\nef": paragraphs start at 0, 4, 8, 10; L = 12.
const SelectionCase kSelections[] = {
    {"inside first paragraph", "ab\r\ncd\r\n\r\nef", 0, 2, 0, 2, "ab"},
    {"ends on the CR keeps it out", "ab\r\ncd\r\n\r\nef", 0, 3, 0, 3, "ab"},
    {"whole break included", "ab\r\ncd\r\n\r\nef", 0, 4, 0, 4, "ab\r\n"},
    {"starts between CR and LF", "ab\r\ncd\r\n\r\nef", 3, 3, 3, 3, "cd"},
    {"across an empty paragraph", "ab\r\ncd\r\n\r\nef", 4, 8, 4, 8, "cd\r\n\r\nef"},
    {"length past the end is cut back", "ab\r\ncd\r\n\r\nef", 10, 5, 10, 2, "ef"},
    {"last paragraph plus two reads shorter", "ab\r\ncd\r\n\r\nef", 10, 4, 10, 2, "ef"},
    {"start past the end clips to the end", "ab\r\ncd", 50, 3, 6, 0, ""},
    {"negative start clips to 0", "ab", -5, 1, 0, 1, "a"},
    {"empty text", "", 0, 2, 0, 0, ""},
    {"line break inside a paragraph",
     "a\x0b"
     "b\r\nc",
     0, 3, 0, 3,
     "a\x0b"
     "b"},
    {"surrogate pair counts two", "x\xF0\x9F\x98\x80y", 1, 2, 1, 2, "\xF0\x9F\x98\x80"},
};

class PositionModel : public ::testing::TestWithParam<SelectionCase>
{};

TEST_P(PositionModel, SelectionReadsBackAsSet)
{
    const SelectionCase& c = GetParam();
    RichEdit box;
    box.setText(crlf(c.text));
    box.setSelStart(c.start);
    box.setSelLength(c.length);
    EXPECT_EQ(box.SelStart(), c.expectStart);
    EXPECT_EQ(box.SelLength(), c.expectLength);
    EXPECT_EQ(box.SelText(), crlf(c.expectText));
}

INSTANTIATE_TEST_SUITE_P(Table, PositionModel, ::testing::ValuesIn(kSelections), caseName<SelectionCase>);

TEST(RichEditText, ParagraphBreaksReadAsCrLf)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\r\r\nb", "a\r\nb"},
        {"a\n\nb\n", "a\r\n\r\nb\r\n"},
        {"a\x0b"
         "b",
         "a\x0b"
         "b"},
    };
    RichEdit box;
    for (const auto& c : cases) {
        box.setText(crlf(c.in));
        EXPECT_EQ(box.Text(), crlf(c.out)) << c.in;
    }
}

TEST(RichEditSelection, SelectAllReachesOnePastTheEnd)
{
    RichEdit box;
    box.setText(QStringLiteral("one\r\ntwo"));
    box.SelectAll();
    EXPECT_EQ(box.SelStart(), 0);
    EXPECT_EQ(box.SelLength(), 9); // L + 1: the end-of-document mark
    EXPECT_EQ(box.SelText(), QStringLiteral("one\r\ntwo"));
    EXPECT_TRUE(box.SelRTF().endsWith(QStringLiteral("\\par\n}\n")));

    box.setSelLength(box.SelLength() - 1); // "select all, shorten by one"
    EXPECT_EQ(box.SelLength(), 8);
    EXPECT_FALSE(box.SelRTF().contains(QStringLiteral("two\\par")));

    RichEdit empty;
    empty.SelectAll();
    EXPECT_EQ(empty.SelLength(), 1);
}

TEST(RichEditSelection, SettingStartCollapsesLength)
{
    RichEdit box;
    box.setText(QStringLiteral("abcdef"));
    box.setSelStart(1);
    box.setSelLength(3);
    box.setSelStart(2);
    EXPECT_EQ(box.SelLength(), 0);
}

struct InsertCase
{
    const char* name;
    const char* text;
    int start;
    int length;
    const char* insert;
    const char* expect;
    int caret;
};

const InsertCase kInserts[] = {
    // Between CR and LF: lands at the end of the paragraph's text.
    {"at the midpoint of a break", "ab\r\ncd", 3, 0, "X", "abX\r\ncd", 3},
    {"replacing a selection ending at the midpoint", "ab\r\ncd", 0, 3, "Z", "Z\r\ncd", 1},
    {"inserting a break", "abcd", 2, 0, "\r\n", "ab\r\ncd", 4},
    {"bare LF inserts one break", "abcd", 2, 0, "\n", "ab\r\ncd", 4},
    {"replacing across a break", "ab\r\ncd", 1, 4, "-", "a-d", 2},
    {"at the end", "ab", 2, 0, "c", "abc", 3},
};

class SelTextInsert : public ::testing::TestWithParam<InsertCase>
{};

TEST_P(SelTextInsert, ReplacesSelection)
{
    const InsertCase& c = GetParam();
    RichEdit box;
    box.setText(crlf(c.text));
    box.setSelStart(c.start);
    box.setSelLength(c.length);
    box.setSelText(crlf(c.insert));
    EXPECT_EQ(box.Text(), crlf(c.expect));
    EXPECT_EQ(box.SelStart(), c.caret);
    EXPECT_EQ(box.SelLength(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SelTextInsert, ::testing::ValuesIn(kInserts), caseName<InsertCase>);

TEST(RichEditSelRtf, InsertsEveryParagraphMark)
{
    RichEdit source;
    source.setText(QStringLiteral("abc\r\nrest"));
    source.setSelStart(0);
    source.setSelLength(5); // "abc" and its break
    const QString fragment = source.SelRTF();

    RichEdit target;
    target.setText(QStringLiteral("XY"));
    target.setSelStart(1);
    target.setSelRTF(fragment);
    EXPECT_EQ(target.Text(), QStringLiteral("Xabc\r\nY"));
    EXPECT_EQ(target.SelStart(), 6);

    // A whole document keeps its paragraphs and no extra one.
    RichEdit copy;
    copy.setTextRTF(source.TextRTF());
    EXPECT_EQ(copy.Text(), source.Text());
}

TEST(RichEditSelRtf, WholeSelectionShortenedByOneAddsNoBreak)
{
    // The All In One view inserts "select all minus one" of a work box at
    // the end of a paragraph; it must not gain an empty paragraph.
    RichEdit work;
    work.setText(QStringLiteral("\r\nnew line"));
    work.SelectAll();
    work.setSelLength(work.SelLength() - 1);

    RichEdit view;
    view.setText(QStringLiteral("keep\r\nend\r\n"));
    view.setSelStart(10); // between CR and LF of "end"
    view.setSelRTF(work.SelRTF());
    EXPECT_EQ(view.Text(), QStringLiteral("keep\r\nend\r\nnew line\r\n"));
}

// Copying a whole box gives what its rich text read back gives: the same
// text and the same rich text, formats and a final empty paragraph included.
TEST(RichEditSelRtf, ContentsCopiedAsThroughRtf)
{
    const QString texts[] = {QStringLiteral("plain"), QStringLiteral("one\r\ntwo\r\n"), QString(),
                             QStringLiteral("\r\n\r\nx"), QStringLiteral("Ελληνικά\r\n日本語 \t tab")};
    for (const QString& text : texts) {
        RichEdit source;
        source.setText(text);
        source.setSelStart(1);
        source.setSelLength(3);
        source.setSelBold(true);
        source.setSelColor(0x0000FF);
        source.setSelFontSize(14);
        RichEdit viaRtf;
        viaRtf.setTextRTF(source.TextRTF());
        RichEdit copied;
        copied.setText(QStringLiteral("old contents"));
        copied.setContentsFrom(source);
        EXPECT_EQ(copied.Text(), viaRtf.Text()) << text.toStdString();
        EXPECT_EQ(copied.TextRTF(), viaRtf.TextRTF()) << text.toStdString();
        EXPECT_EQ(copied.SelStart(), 0);
    }
}

// A built document taken over as it is reads back exactly as a copy of it,
// with no undo step that would bring the old contents back.
TEST(RichEditContents, AdoptedDocumentReadsAsACopy)
{
    const QString texts[] = {QStringLiteral("plain"), QStringLiteral("one\r\ntwo\r\n"), QString(),
                             QStringLiteral("Ελληνικά\r\n日本語 \t tab")};
    for (const QString& text : texts) {
        RichEdit source;
        source.setText(text);
        source.setSelStart(1);
        source.setSelLength(3);
        source.setSelBold(true);
        source.setSelColor(0x0000FF);
        RichEdit copied;
        copied.setFontName(QStringLiteral("Monospace"));
        copied.setContentsFrom(source);
        RichEdit adopted;
        adopted.setFontName(QStringLiteral("Monospace"));
        adopted.setText(QStringLiteral("old contents"));
        adopted.setSelStart(4);
        adopted.adoptContents(std::unique_ptr<QTextDocument>(source.document()->clone()));
        EXPECT_EQ(adopted.Text(), copied.Text()) << text.toStdString();
        EXPECT_EQ(adopted.TextRTF(), copied.TextRTF()) << text.toStdString();
        EXPECT_EQ(adopted.SelStart(), 0);
        EXPECT_EQ(adopted.fontName(), QStringLiteral("Monospace"));
        adopted.Undo();
        EXPECT_EQ(adopted.Text(), copied.Text());
        // Edits after the take-over are seen like any other.
        adopted.setSelStart(0);
        adopted.setSelText(QStringLiteral("x"));
        EXPECT_EQ(adopted.Text(), QStringLiteral("x") + copied.Text());
    }
}

TEST(RichEditSelRtf, EmptySelectionGivesEmptyRtf)
{
    RichEdit box;
    box.setText(QStringLiteral("abc"));
    box.setSelStart(1);
    EXPECT_TRUE(box.SelRTF().isEmpty());
}

TEST(RichEditSignals, ChangeAndSelChangeFire)
{
    RichEdit box;
    QSignalSpy change(&box, &RichEdit::Change);
    QSignalSpy sel(&box, &RichEdit::SelChange);
    box.setText(QStringLiteral("abc"));
    EXPECT_GE(change.count(), 1);
    sel.clear();
    box.setSelStart(1);
    EXPECT_EQ(sel.count(), 1);

    // Formatting changes no text and moves no selection.
    box.setSelLength(2);
    change.clear();
    sel.clear();
    box.setSelBold(true);
    box.setSelColor(0xFF);
    EXPECT_EQ(change.count(), 0);
    EXPECT_EQ(sel.count(), 0);
    box.setSelText(QStringLiteral("x"));
    EXPECT_GE(change.count(), 1);
}

TEST(RichEditSelection, UserCaretMovesAreReadBack)
{
    RichEdit box;
    box.setText(QStringLiteral("ab\r\ncd"));
    box.show();
    QTextCursor c = box.textCursor();
    c.setPosition(4); // document position: "c" + 1
    box.setTextCursor(c);
    EXPECT_EQ(box.SelStart(), 5);
    QTest::keyClick(&box, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(box.SelStart(), 5);
    EXPECT_EQ(box.SelLength(), 1);
    EXPECT_EQ(box.SelText(), QStringLiteral("d"));
}

// ---- formatting ------------------------------------------------------------

struct FormatCase
{
    const char* name;
    std::function<void(RichEdit&)> set;
    std::function<QVariant(const RichEdit&)> get;
    QVariant expect;
};

TEST(RichEditFormat, SetThenReadBack)
{
    const FormatCase cases[] = {
        {"bold", [](RichEdit& b) { b.setSelBold(true); }, [](const RichEdit& b) { return b.SelBold(); }, true},
        {"italic", [](RichEdit& b) { b.setSelItalic(true); }, [](const RichEdit& b) { return b.SelItalic(); }, true},
        {"underline", [](RichEdit& b) { b.setSelUnderline(true); }, [](const RichEdit& b) { return b.SelUnderline(); },
         true},
        {"strike", [](RichEdit& b) { b.setSelStrikeThru(true); }, [](const RichEdit& b) { return b.SelStrikeThru(); },
         true},
        {"colour", [](RichEdit& b) { b.setSelColor(0x0000FF); }, [](const RichEdit& b) { return b.SelColor(); },
         QVariant::fromValue<quint32>(0x0000FF)},
        {"font name", [](RichEdit& b) { b.setSelFontName(QStringLiteral("Courier New")); },
         [](const RichEdit& b) { return b.SelFontName(); }, QStringLiteral("Courier New")},
        {"font size", [](RichEdit& b) { b.setSelFontSize(17.5); }, [](const RichEdit& b) { return b.SelFontSize(); },
         17.5},
        {"bold off again",
         [](RichEdit& b) {
             b.setSelBold(true);
             b.setSelBold(false);
         },
         [](const RichEdit& b) { return b.SelBold(); }, false},
    };
    for (const FormatCase& c : cases) {
        RichEdit box;
        box.setText(QStringLiteral("one two\r\nthree"));
        box.setSelStart(4);
        box.setSelLength(7); // "two", the break and "th"
        c.set(box);
        EXPECT_EQ(c.get(box), c.expect) << c.name;
        EXPECT_EQ(box.SelStart(), 4) << c.name; // formatting keeps the selection
        EXPECT_EQ(box.SelLength(), 7) << c.name;
        box.setSelStart(0);
        box.setSelLength(3); // outside the formatted range
        if (c.expect.typeId() == QMetaType::Bool && c.expect.toBool()) {
            EXPECT_EQ(c.get(box), false) << c.name;
        }
        box.setSelLength(5); // "one t": mixed
        if (c.expect != QVariant(false)) {
            EXPECT_FALSE(c.get(box).isValid()) << c.name;
        }
    }
}

TEST(RichEditFormat, CharFormatMessageCarriesBackgroundAndUnderlineType)
{
    RichEdit box;
    box.setText(QStringLiteral("plain marked"));
    box.setSelStart(6);
    box.setSelLength(6);
    RichCharFormat set;
    set.dwMask = RichEdit::CFM_BACKCOLOR | RichEdit::CFM_UNDERLINETYPE;
    set.crBackColor = 0x00FFFF; // yellow
    set.bUnderlineType = 3;
    box.setSelCharFormat(set);

    RichCharFormat got;
    EXPECT_EQ(box.selCharFormat(got), quint32(RichEdit::CFM_ALL2));
    EXPECT_EQ(got.crBackColor, 0x00FFFFu);
    EXPECT_FALSE(got.dwEffects & RichEdit::CFE_AUTOBACKCOLOR);
    EXPECT_EQ(got.bUnderlineType, 3);
    EXPECT_EQ(box.SelUnderline(), true);

    box.setSelStart(0);
    box.setSelLength(12);
    const quint32 mask = box.selCharFormat(got);
    EXPECT_FALSE(mask & RichEdit::CFM_BACKCOLOR);
    EXPECT_FALSE(mask & RichEdit::CFM_UNDERLINETYPE);
    EXPECT_TRUE(mask & RichEdit::CFM_BOLD);

    // Automatic background again.
    RichCharFormat clear;
    clear.dwMask = RichEdit::CFM_BACKCOLOR;
    clear.dwEffects = RichEdit::CFE_AUTOBACKCOLOR;
    box.setSelCharFormat(clear);
    box.selCharFormat(got);
    EXPECT_TRUE(got.dwEffects & RichEdit::CFE_AUTOBACKCOLOR);
}

TEST(RichEditFormat, PlainTextTakesTheBoxFont)
{
    RichEdit box;
    box.setFontName(QStringLiteral("Courier New"));
    box.setFontSize(14);
    box.setText(QStringLiteral("abc"));
    box.setSelStart(0);
    box.setSelLength(3);
    EXPECT_EQ(box.SelFontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(box.SelFontSize(), 14.0);
}

// ---- lines and scrolling --------------------------------------------------------

class ShownEditor : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(showInFixedPitch(box, 300, 200)); }
    RichEdit box;
};

TEST_F(ShownEditor, LinesWithoutWrap)
{
    box.setRightMargin(1000000);
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("line %1 ").arg(i, 3, 10, QLatin1Char('0')).repeated(8);
    box.setText(lines.join(QStringLiteral("\r\n")));
    EXPECT_EQ(box.lineCount(), 100);
    const int lineLength = int(lines[0].size()) + 2;
    const struct
    {
        int line;
        int index;
    } cases[] = {{0, 0}, {1, lineLength}, {99, 99 * lineLength}, {100, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(box.lineIndex(c.line), c.index) << c.line;
    EXPECT_EQ(box.lineFromChar(lineLength - 1), 0); // the LF of line 0
    EXPECT_EQ(box.lineFromChar(lineLength), 1);

    // The caret on the third line before its fifth character: column 5, row 3.
    box.setSelStart(2 * lineLength + 4);
    const int row = box.lineFromChar(-1) + 1;
    const int column = box.SelStart() + 1 - box.lineIndex(-1);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(column, 5);

    EXPECT_EQ(box.firstVisibleLine(), 0);
    box.vScroll(RichEdit::SB_LINEDOWN);
    EXPECT_EQ(box.firstVisibleLine(), 1);
    box.vScroll(RichEdit::SB_LINEDOWN);
    box.vScroll(RichEdit::SB_LINEUP);
    EXPECT_EQ(box.firstVisibleLine(), 1);
    box.vScroll(RichEdit::SB_PAGEDOWN);
    EXPECT_GT(box.firstVisibleLine(), 5);
    box.vScroll(RichEdit::SB_TOP);
    EXPECT_EQ(box.firstVisibleLine(), 0);
    box.scrollLines(10);
    EXPECT_EQ(box.firstVisibleLine(), 10);
    const int pos = box.scrollPos(Qt::Vertical);
    box.vScroll(RichEdit::SB_TOP);
    box.vScroll(RichEdit::SB_THUMBPOSITION, pos);
    EXPECT_EQ(box.firstVisibleLine(), 10);

    box.hScroll(RichEdit::SB_LINEDOWN);
    EXPECT_GT(box.scrollPos(Qt::Horizontal), 0);
}

TEST_F(ShownEditor, WrappedLinesCount)
{
    box.setRightMargin(0);
    const QString longParagraph = QStringLiteral("word ").repeated(200);
    box.setText(longParagraph + QStringLiteral("\r\nshort"));
    const int count = box.lineCount();
    EXPECT_GT(count, 3);
    // The second display line starts inside paragraph 0.
    EXPECT_GT(box.lineIndex(1), 0);
    EXPECT_LT(box.lineIndex(1), longParagraph.size());
    EXPECT_EQ(box.lineIndex(count - 1), longParagraph.size() + 2);
    EXPECT_EQ(box.lineFromChar(int(longParagraph.size()) + 2), count - 1);

    // A right margin narrower than the window wraps more.
    box.setRightMargin(1440); // one inch
    EXPECT_GT(box.lineCount(), count);
}

// Display lines counted by walking the document from the top, as the box
// once answered every query: the reference for its maintained index.
struct WalkedLines
{
    std::vector<int> firstLine; // per block
    int count = 0;
};

WalkedLines walkLines(const RichEdit& box)
{
    WalkedLines w;
    const QTextDocument* doc = box.document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        doc->documentLayout()->blockBoundingRect(b);
        w.firstLine.push_back(w.count);
        w.count += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
    }
    return w;
}

// Every query against the walk, after each kind of change: text typed
// into a paragraph (more wrapped lines), paragraphs inserted and removed,
// a bigger font on a range, a narrower window and a new right margin.
TEST_F(ShownEditor, LineQueriesFollowEveryChange)
{
    box.setRightMargin(0);
    QStringList paragraphs;
    for (int i = 0; i < 60; ++i)
        paragraphs << QStringLiteral("paragraph %1 ").arg(i).repeated(1 + i % 7);
    box.setText(paragraphs.join(QStringLiteral("\r\n")));

    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        const WalkedLines w = walkLines(box);
        EXPECT_EQ(box.lineCount(), w.count);
        const QTextDocument* doc = box.document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const int line = w.firstLine[size_t(b.blockNumber())];
            const int position = b.position() + b.blockNumber(); // CR LF positions
            EXPECT_EQ(box.lineFromChar(position), line) << b.blockNumber();
            EXPECT_EQ(box.lineIndex(line), position) << b.blockNumber();
        }
        EXPECT_EQ(box.lineIndex(w.count), -1);
        // Scrolled a third of the way, the first visible line is the first
        // one reaching below the top edge.
        box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum() / 3);
        const qreal y = box.verticalScrollBar()->value();
        int expected = -1;
        for (QTextBlock b = doc->begin(); b.isValid() && expected < 0; b = b.next()) {
            const QRectF br = doc->documentLayout()->blockBoundingRect(b);
            for (int i = 0; i < b.layout()->lineCount() && expected < 0; ++i) {
                if (br.top() + b.layout()->lineAt(i).y() + b.layout()->lineAt(i).height() > y)
                    expected = w.firstLine[size_t(b.blockNumber())] + i;
            }
        }
        const int first = box.firstVisibleLine();
        EXPECT_EQ(first, expected);
        box.scrollLines(0);
        EXPECT_EQ(box.firstVisibleLine(), first);
        box.vScroll(RichEdit::SB_TOP);
    };
    check("loaded");

    box.setSelStart(box.lineIndex(box.lineCount() / 2));
    box.setSelText(QStringLiteral("typed words ").repeated(30));
    check("typed");

    box.setSelStart(0);
    box.setSelText(QStringLiteral("new first\r\nnew second\r\n"));
    check("inserted");

    box.setSelStart(box.lineIndex(10));
    box.setSelLength(400);
    box.setSelText(QString());
    check("removed");

    box.setSelStart(box.lineIndex(5));
    box.setSelLength(300);
    box.setSelFontSize(20);
    check("bigger font");

    box.resize(200, 200);
    QCoreApplication::processEvents();
    check("narrower");

    box.setRightMargin(2000);
    check("right margin");
}

// The index grows only as far as a query needs: a change inside, before
// or past the part grown so far, then queries before and past it, each
// against the walk. An index that kept entries behind a change, or took
// its partly grown end for the last line, answers wrongly here.
TEST_F(ShownEditor, PartlyGrownLineIndexFollowsChanges)
{
    box.setRightMargin(0);
    QStringList paragraphs;
    for (int i = 0; i < 80; ++i)
        paragraphs << QStringLiteral("paragraph %1 ").arg(i).repeated(1 + i % 5);
    box.setText(paragraphs.join(QStringLiteral("\r\n")));

    enum Change { Typed, Inserted, Removed, Coloured, BiggerFont };
    struct Step
    {
        const char* name;
        int editParagraph; // where the change goes
        Change change;
        int queryParagraph; // the paragraph asked for first, which grows the index
    };
    const Step steps[] = {
        {"typed before the grown part's end", 10, Typed, 30},
        {"typed past it", 70, Typed, 20},
        {"paragraphs inserted inside", 15, Inserted, 40},
        {"text removed before the query", 5, Removed, 60},
        {"coloured inside", 25, Coloured, 26},
        {"bigger font past the grown part", 75, BiggerFont, 10},
        {"typed in the paragraph asked for", 33, Typed, 33},
        {"paragraphs inserted at the start", 0, Inserted, 79},
    };
    const auto paragraphStart = [&](int paragraph) {
        const QTextBlock b = box.document()->findBlockByNumber(paragraph);
        return b.position() + b.blockNumber();
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Colouring the first paragraph drops the whole index; grow it part
        // of the way, then change the text.
        box.setSel(0, 1);
        box.setSelColor(0x00FF00);
        ASSERT_GE(box.lineIndex(box.lineFromChar(paragraphStart(step.queryParagraph))), 0);
        box.setSelStart(paragraphStart(step.editParagraph) + 3);
        switch (step.change) {
        case Typed: box.setSelText(QStringLiteral("typed words ").repeated(12)); break;
        case Inserted: box.setSelText(QStringLiteral("new\r\nparagraphs ").repeated(3) + QStringLiteral("\r\n")); break;
        case Removed:
            box.setSelLength(250);
            box.setSelText(QString());
            break;
        case Coloured:
            box.setSelLength(40);
            box.setSelColor(0x0000FF);
            break;
        case BiggerFont:
            box.setSelLength(120);
            box.setSelFontSize(24);
            break;
        }
        const WalkedLines w = walkLines(box);
        const QTextDocument* doc = box.document();
        // Line starts first, in an order that grows the index in steps:
        // the asked paragraph, one past the change, the last line, one
        // past it; then the lines of those paragraphs' starts.
        const int last = doc->blockCount() - 1;
        const int lastLineInBlock = w.count - 1 - w.firstLine.back();
        const int paragraphsAsked[] = {step.queryParagraph, qMin(step.editParagraph + 1, last), last};
        for (int paragraph : paragraphsAsked)
            EXPECT_EQ(box.lineIndex(w.firstLine[size_t(paragraph)]), paragraphStart(paragraph)) << paragraph;
        EXPECT_EQ(box.lineIndex(w.count - 1),
                  paragraphStart(last) + doc->lastBlock().layout()->lineAt(lastLineInBlock).textStart());
        EXPECT_EQ(box.lineIndex(w.count), -1);
        for (int paragraph : paragraphsAsked)
            EXPECT_EQ(box.lineFromChar(paragraphStart(paragraph)), w.firstLine[size_t(paragraph)]) << paragraph;
        EXPECT_EQ(box.lineCount(), w.count);
    }
}

// Positions map to their paragraph in documents where paragraphs are of
// every length, runs of empty ones included: each position's line in a box
// never shown (a line per paragraph) is the number of whole CR LF pairs
// before it, a position between a CR and its LF belonging to the paragraph
// the pair ends.
TEST(RichEditPositions, EveryPositionFindsItsParagraph)
{
    // Many paragraphs of mixed lengths (every third one empty), so the
    // lookup narrows over a real range of blocks.
    QString mixed = QStringLiteral("a\r\n\r\n\r\n\r\n\r\nlonger paragraph of text\r\nb");
    for (int i = 0; i < 200; ++i)
        mixed += QStringLiteral("\r\n") + QString(i % 3 == 0 ? 0 : (i * 7) % 23, QLatin1Char('w'));
    const QString texts[] = {
        QString(),
        QStringLiteral("one"),
        QStringLiteral("\r\n\r\n\r\n\r\n"),
        QStringLiteral("\r\nx\r\n\r\nyy\r\n\r\n\r\nzzz\r\n"),
        mixed,
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        RichEdit box;
        box.setText(text);
        ASSERT_EQ(box.Text(), text);
        int paragraph = 0;
        for (int p = 0; p <= int(text.size()); ++p) {
            if (p >= 2 && text[p - 2] == QLatin1Char('\r') && text[p - 1] == QLatin1Char('\n'))
                ++paragraph;
            ASSERT_EQ(box.lineFromChar(p), paragraph) << p;
        }
    }
}

// A box that was never shown has no real width: it wraps nothing and lays
// nothing out, so formatting a long text costs no layout; shown, it wraps at
// its window's edge.
TEST(RichEditLayout, NeverShownBoxLaysNothingOut)
{
    RichEdit box;
    box.resize(300, 200);
    const QString paragraph = QStringLiteral("word ").repeated(100);
    // A long paragraph that can break (one that cannot stays one line).
    const QString longParagraph = QStringLiteral("xxxxxxxxx ").repeated(10000);
    box.setText(paragraph + QStringLiteral("\r\n") + longParagraph + QStringLiteral("\r\n") + paragraph);
    box.setSelStart(10);
    box.setSelLength(100000);
    box.setSelBold(true);
    EXPECT_EQ(box.lineCount(), 3);
    EXPECT_EQ(box.lineFromChar(box.textLength()), 2);
    EXPECT_EQ(box.firstVisibleLine(), 0);
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
        EXPECT_EQ(b.layout()->lineCount(), 0) << b.blockNumber();

    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_GT(box.lineCount(), 3 + 100000 / 100);
    // Hidden again, it keeps its real width.
    box.hide();
    const int wrapped = box.lineCount();
    EXPECT_GT(wrapped, 3 + 100000 / 100);

    // Deferred, a shown box is one line per paragraph and formats without
    // laying out; back, it wraps as before.
    box.show();
    box.setLayoutDeferred(true);
    box.resize(250, 200);
    box.setSelStart(0);
    box.setSelLength(box.textLength());
    box.setSelItalic(true);
    EXPECT_EQ(box.lineCount(), 3);
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
        EXPECT_EQ(b.layout()->lineCount(), 0) << b.blockNumber();
    box.setLayoutDeferred(false);
    box.resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_GT(box.lineCount(), 3 + 100000 / 100);
}

// A box whose layout is suspended takes a document over without laying any
// of it out; once shown and no longer deferred, it wraps.
TEST(RichEditLayout, AdoptedDocumentIsNotLaidOutWhileSuspended)
{
    RichEdit box;
    box.resize(300, 200);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.setLayoutDeferred(true);
    RichEdit source;
    source.setText(QStringLiteral("xxxxxxxxx ").repeated(10000) + QStringLiteral("\r\n")
                   + QStringLiteral("word ").repeated(100));
    box.adoptContents(std::unique_ptr<QTextDocument>(source.document()->clone()));
    EXPECT_EQ(box.lineCount(), 2);
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
        EXPECT_EQ(b.layout()->lineCount(), 0) << b.blockNumber();
    box.setLayoutDeferred(false);
    box.resize(320, 200);
    QCoreApplication::processEvents();
    EXPECT_GT(box.lineCount(), 2 + 100000 / 100);
}

TEST_F(ShownEditor, DoubleUnderlineIsDrawnTwice)
{
    // The second line is our own drawing; a plain underline must stay one.
    box.setCursorWidth(0);
    box.setText(QStringLiteral("underlined words"));
    const auto inkFor = [&](int type) {
        box.setSelStart(0);
        box.setSelLength(box.textLength());
        RichCharFormat f;
        f.dwMask = RichEdit::CFM_UNDERLINETYPE;
        f.bUnderlineType = quint8(type);
        box.setSelCharFormat(f);
        box.setSelStart(0);
        const QImage image = box.viewport()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        }
        return dark;
    };
    const int none = inkFor(0);
    const int single = inkFor(1);
    const int twice = inkFor(3);
    EXPECT_GT(single, none);
    EXPECT_GT(twice - none, (single - none) * 3 / 2);
}

TEST_F(ShownEditor, UpdateLockNests)
{
    {
        RichEdit::UpdateLock outer(&box);
        {
            RichEdit::UpdateLock inner(&box);
            EXPECT_FALSE(box.updatesEnabled());
        }
        EXPECT_FALSE(box.updatesEnabled());
    }
    EXPECT_TRUE(box.updatesEnabled());
}

// ---- page formatting ---------------------------------------------------------------

TEST(RichEditFormatRange, PagesAdvanceToTheEnd)
{
    RichEdit box;
    QStringList lines;
    for (int i = 0; i < 120; ++i)
        lines << QStringLiteral("Paragraph number %1 of the test document.").arg(i);
    box.setText(lines.join(QStringLiteral("\r\n")));
    const int length = box.textLength();

    QImage page(600, 800, QImage::Format_RGB32);
    int first = 0;
    int pages = 0;
    while (first < length && pages < 100) {
        page.fill(Qt::white);
        QPainter p(&page);
        const int next = box.formatRange(&p, QRectF(40, 40, 520, 720), first);
        ASSERT_GT(next, first) << "no progress on page " << pages;
        first = next;
        ++pages;
    }
    EXPECT_EQ(first, length);
    EXPECT_GT(pages, 1);

    // The page actually carries ink inside the rectangle and none outside.
    page.fill(Qt::white);
    {
        QPainter p(&page);
        box.formatRange(&p, QRectF(40, 40, 520, 720), 0);
    }
    bool inkInside = false;
    bool inkOutside = false;
    for (int y = 0; y < page.height(); y += 2) {
        for (int x = 0; x < page.width(); x += 2) {
            if (page.pixel(x, y) == qRgb(255, 255, 255))
                continue;
            (QRect(40, 40, 520, 720).contains(x, y) ? inkInside : inkOutside) = true;
        }
    }
    EXPECT_TRUE(inkInside);
    EXPECT_FALSE(inkOutside);
}

// A paragraph running over several pages is printed line by line: each word
// is in the PDF's text once, not once per page that clips it.
TEST(RichEditFormatRange, ParagraphOverPageEdgesIsPrintedOnce)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QStringList words;
    for (int i = 0; i < 600; ++i)
        words << QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0'));
    RichEdit box;
    box.setText(words.join(QLatin1Char(' ')));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("pages.pdf"));
    int pages = 0;
    {
        QPdfWriter writer(pdf);
        writer.setResolution(72);
        QPainter painter(&writer);
        const QRectF area(36, 36, 300, 200);
        for (int first = 0; first < box.textLength() && pages < 100; ++pages) {
            if (pages > 0)
                writer.newPage();
            const int next = box.formatRange(&painter, area, first);
            ASSERT_GT(next, first);
            first = next;
        }
    }
    ASSERT_GT(pages, 2);

    QProcess extract;
    extract.start(pdftotext, {pdf, QStringLiteral("-")});
    ASSERT_TRUE(extract.waitForFinished(30000));
    const QString text = QString::fromUtf8(extract.readAllStandardOutput());
    for (const QString& word : words)
        ASSERT_EQ(text.count(word), 1) << word.toStdString();
}

TEST(RichEditFormatRange, EdgeCases)
{
    RichEdit empty;
    QImage page(200, 200, QImage::Format_RGB32);
    QPainter p(&page);
    EXPECT_EQ(empty.formatRange(&p, QRectF(0, 0, 200, 200), 0), 0);

    RichEdit box;
    box.setText(QStringLiteral("some text\r\nmore text"));
    // No room for a single line: no character is taken.
    EXPECT_EQ(box.formatRange(&p, QRectF(0, 0, 200, 1), 0), 0);
    // Starting on the second paragraph formats only what follows it.
    EXPECT_EQ(box.formatRange(&p, QRectF(0, 0, 200, 200), 11), box.textLength());
}

// ---- files and search -----------------------------------------------------------------

TEST(RichEditFiles, LoadDetectsTypeAndEncoding)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char* name;
        QByteArray bytes;
        int type;
        QString text;
    } cases[] = {
        {"utf8.txt", QByteArray("caf\xC3\xA9\r\nline"), RichEdit::rtfAuto, QStringLiteral(u"caf\u00e9\r\nline")},
        {"cp1252.txt", QByteArray("caf\xE9 \x80\nx"), RichEdit::rtfAuto, QStringLiteral(u"caf\u00e9 \u20ac\r\nx")},
        {"cr.txt", QByteArray("a\rb\rc"), RichEdit::rtfAuto, QStringLiteral("a\r\nb\r\nc")},
        {"bom.txt", QByteArray("\xEF\xBB\xBFhi"), RichEdit::rtfAuto, QStringLiteral("hi")},
        {"doc.rtf", QByteArray("{\\rtf1\\ansi {\\b bold}\\par next\\par}"), RichEdit::rtfRTF,
         QStringLiteral("bold\r\nnext")},
        {"rtf-as-text.rtf", QByteArray("{\\rtf1 x}"), RichEdit::rtfText, QStringLiteral("{\\rtf1 x}")},
        {"text-typed-rtf.txt", QByteArray("just text"), RichEdit::rtfRTF, QStringLiteral("just text")},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        RichEdit box;
        EXPECT_EQ(box.LoadFile(path, c.type), 0) << c.name;
        EXPECT_EQ(box.Text(), c.text) << c.name;
    }
}

TEST(RichEditFiles, LoadErrorsKeepTheContent)
{
    QTemporaryDir dir;
    RichEdit box;
    box.setText(QStringLiteral("kept"));
    EXPECT_EQ(box.LoadFile(dir.filePath(QStringLiteral("missing.rtf"))), int(RichEdit::ErrFileNotFound));
    EXPECT_EQ(box.LoadFile(dir.path()), int(RichEdit::ErrPathFileAccess));
    // A named pipe would block the reader for ever: refused, not opened.
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(box.LoadFile(fifo), int(RichEdit::ErrPathFileAccess));
    EXPECT_FALSE(box.lastErrorDescription().isEmpty());
    EXPECT_EQ(box.Text(), QStringLiteral("kept"));
}

TEST(RichEditFiles, SaveAndLoadRoundTrip)
{
    QTemporaryDir dir;
    RichEdit box;
    box.setText(QStringLiteral(u"Gr\u00fc\u00dfe\r\n\u03b1\u03b2\u03b3 text"));
    box.setSelStart(0);
    box.setSelLength(5);
    box.setSelBold(true);
    box.setSelColor(0x0000FF);
    const QString rtfPath = dir.filePath(QStringLiteral("out.rtf"));
    const QString txtPath = dir.filePath(QStringLiteral("out.txt"));
    ASSERT_EQ(box.SaveFile(rtfPath), 0);
    ASSERT_EQ(box.SaveFile(txtPath, RichEdit::rtfText), 0);

    RichEdit back;
    ASSERT_EQ(back.LoadFile(rtfPath), 0);
    EXPECT_EQ(back.TextRTF(), box.TextRTF());
    ASSERT_EQ(back.LoadFile(txtPath), 0);
    EXPECT_EQ(back.Text(), box.Text());

    EXPECT_EQ(box.SaveFile(dir.filePath(QStringLiteral("no/such/folder/x.rtf"))), int(RichEdit::ErrPathFileAccess));
}

TEST(RichEditFind, Table)
{
    RichEdit box;
    box.setText(QStringLiteral("Cat catalog\r\ncat"));
    const struct
    {
        const char* what;
        int start;
        int end;
        int options;
        int expect;
    } cases[] = {
        {"cat", 0, -1, 0, 0},  {"cat", 0, -1, RichEdit::rtfMatchCase, 4},  {"cat", 1, -1, RichEdit::rtfWholeWord, 13},
        {"cat", 5, 12, 0, -1}, {"log", 0, -1, RichEdit::rtfWholeWord, -1}, {"", 0, -1, 0, -1},
    };
    for (const auto& c : cases) {
        box.setSelStart(0);
        EXPECT_EQ(box.Find(QString::fromLatin1(c.what), c.start, c.end, c.options), c.expect) << c.what;
        if (c.expect >= 0) {
            EXPECT_EQ(box.SelStart(), c.expect);
            EXPECT_EQ(box.SelLength(), int(strlen(c.what)));
        }
    }
    box.setSelStart(2);
    EXPECT_EQ(box.Find(QStringLiteral("cat"), 0, -1, RichEdit::rtfNoHighlight), 0);
    EXPECT_EQ(box.SelStart(), 2);
}

TEST(RichEditClipboard, CutPasteKeepsFormatting)
{
    RichEdit box;
    box.setText(QStringLiteral("bold plain"));
    box.setSelStart(0);
    box.setSelLength(4);
    box.setSelBold(true);
    box.Cut();
    EXPECT_EQ(box.Text(), QStringLiteral(" plain"));
    box.setSelStart(6);
    box.Paste();
    EXPECT_EQ(box.Text(), QStringLiteral(" plainbold"));
    box.setSelStart(6);
    box.setSelLength(4);
    EXPECT_EQ(box.SelBold(), true);
    box.Undo();
    EXPECT_EQ(box.Text(), QStringLiteral(" plain"));
}

} // namespace
