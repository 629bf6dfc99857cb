// RTF reader and writer: what each construct reads as, every attribute
// through a round trip, and byte-stable write-read-write.
#include "rtftesthelpers.h"

#include <gtest/gtest.h>

namespace {

// One row of the read table. The rtf string becomes a QByteArray through its const char*
// constructor, which stops at the first NUL, so a row cannot carry a NUL byte in its input.
struct ReadCase
{
    // Becomes the googletest name once punctuation and spaces are turned into underscores, so two
    // names that differ in those characters alone would clash.
    const char* name;
    const char* rtf;
    // A trailing "\n" stands for an empty last paragraph that must remain after readDocument has
    // dropped the one opened by the final \par.
    const char* text; // paragraphs joined by "\n", as UTF-8
};

const ReadCase kReads[] = {
    {"plain paragraphs", "{\\rtf1\\ansi one\\par two\\par}", "one\ntwo"},
    {"no final mark", "{\\rtf1 one\\par two}", "one\ntwo"},
    {"empty paragraphs kept", "{\\rtf1 a\\par\\par b\\par\\par}", "a\n\nb\n"},
    {"line break and tab", "{\\rtf1 a\\line b\\tab c}",
     "a\xE2\x80\xA8"
     "b\tc"},
    {"escaped specials", "{\\rtf1 \\\\ \\{x\\}}", "\\ {x}"},
    {"control word delimiter space eaten", "{\\rtf1\\b bold\\b0  x}", "bold x"},
    {"cp1252 escapes", "{\\rtf1\\ansi caf\\'e9 \\'80}", "caf\xC3\xA9 \xE2\x82\xAC"},
    {"ansicpg 1251", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}", "\xD0\x9F\xD1\x80\xD0\xB8"},
    {"font charset shift-jis", "{\\rtf1{\\fonttbl{\\f1\\fcharset128 MS Gothic;}}\\f1 \\'82\\'a0}", "\xE3\x81\x82"},
    {"unicode with one skip", "{\\rtf1\\uc1 \\u945?\\u-10179?\\u-8704?}", "\xCE\xB1\xF0\x9F\x98\x80"},
    {"unicode skip of an escape", "{\\rtf1\\uc1 \\u8364\\'80 x}", "\xE2\x82\xAC x"},
    {"uc0 skips nothing", "{\\rtf1\\uc0 \\u945 b}",
     "\xCE\xB1"
     "b"},
    {"uc2 skips two", "{\\rtf1\\uc2 \\u945 ??b}",
     "\xCE\xB1"
     "b"},
    {"skip stops at a group end", "{\\rtf1{\\uc3 \\u945 ?}x}", "\xCE\xB1x"},
    {"nbsp soft hyphen nb hyphen", "{\\rtf1 a\\~b\\-c\\_d}",
     "a\xC2\xA0"
     "b\xC2\xAD"
     "c\xE2\x80\x91"
     "d"},
    {"typographic words", "{\\rtf1 \\lquote x\\rquote  \\ldblquote y\\rdblquote \\emdash\\endash\\bullet}",
     "\xE2\x80\x98x\xE2\x80\x99 \xE2\x80\x9Cy\xE2\x80\x9D\xE2\x80\x94\xE2\x80\x93\xE2\x80\xA2"},
    {"unknown destination skipped", "{\\rtf1 a{\\*\\unknowndest {nested} text}b}", "ab"},
    {"header tables skipped",
     "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}{\\stylesheet{\\s0 Normal;}}"
     "{\\info{\\title T}{\\author A}}text}",
     "text"},
    {"unknown word keeps group text", "{\\rtf1 {\\madeupword kept}}", "kept"},
    {"list text read as text", "{\\rtf1{\\pntext 1.\\tab}first\\par{\\listtext\\'95\\tab}second\\par}",
     "1.\tfirst\n\xE2\x80\xA2\tsecond"},
    {"old list definition skipped", "{\\rtf1{\\pn\\pnlvlbody{\\pntxta .}}item}", "item"},
    {"table rows to paragraphs, cells to tabs",
     "{\\rtf1\\trowd\\cellx100\\cellx200 a\\cell b\\cell\\row\\trowd c\\cell d\\cell\\row after\\par}",
     "a\tb\nc\td\nafter"},
    {"field result kept, instruction skipped", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}} end}",
     "link end"},
    {"binary data skipped", "{\\rtf1 a{\\*\\blob\\bin3 }}}}b}", "ab"},
    {"bin outside skipped destination", "{\\rtf1 a\\bin2 {}b}", "ab"},
    {"hidden text dropped", "{\\rtf1 a{\\v hidden}b}", "ab"},
    {"pictures skipped", "{\\rtf1 a{\\pict\\pngblip 89504e47}b}", "ab"},
    {"two documents in a row", "{\\rtf1 first\\par}{\\rtf1 second\\par}", "first\nsecond"},
    {"raw newlines ignored, backslash newline is a break", "{\\rtf1 a\r\nb\\\nc}", "ab\nc"},
    {"unicode upr pair reads the unicode half", "{\\rtf1{\\upr{ansi}{\\*\\ud{\\u945?}}}}", "\xCE\xB1"},
    {"truncated input", "{\\rtf1 abc{\\b de", "abcde"},
    {"stray closing braces", "{\\rtf1 a}}}}b", "ab"},
};

// With the prefix Table the rows run as Table/RtfRead. The plain TESTs named RtfRead further down
// use googletest's default fixture and form a separate suite, but generated class names are
// shared, so none of them may be called Text.
class RtfRead : public ::testing::TestWithParam<ReadCase>
{};

TEST_P(RtfRead, Text)
{
    const ReadCase& c = GetParam();
    QTextDocument doc;
    readDocument(QByteArray(c.rtf), doc);
    EXPECT_EQ(plainOf(doc), QString::fromUtf8(c.text));
}

// googletest accepts letters, digits and underscores in these names: "uc0 skips nothing" becomes
// uc0_skips_nothing.
INSTANTIATE_TEST_SUITE_P(Table, RtfRead, ::testing::ValuesIn(kReads), [](const auto& param) {
    std::string n = param.param.name;
    for (char& ch : n) {
        // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
        if (!isalnum(uchar(ch)))
            ch = '_';
    }
    return n;
});

// Refusal shows in three ways: a false result, a filled error text and a document left empty. The
// last check is separate: line breaks and spaces before the opening brace are tolerated.
TEST(RtfRead, NotRtfIsRefused)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QString error;
    EXPECT_FALSE(RtfReader::read("plain text", c, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(doc.isEmpty());
    EXPECT_TRUE(RtfReader::looksLikeRtf("\r\n  {\\rtf1}"));
}

// The closing braces match the nested groups exactly, so b stands in the outermost group again. If
// braces inside a skipped group were not paired off, b would be skipped with it.
TEST(RtfRead, DeepNestingIsBounded)
{
    QByteArray rtf = "{\\rtf1 a";
    for (int i = 0; i < 100000; ++i)
        rtf += "{x";
    for (int i = 0; i < 100000; ++i)
        rtf += "}";
    rtf += "b}";
    QTextDocument doc;
    readDocument(rtf, doc);
    const QString text = plainOf(doc);
    EXPECT_TRUE(text.startsWith(QStringLiteral("a")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("b")));
    // Leaves room for a, b and at most maxDepth x characters, which is maxDepth + 2.
    EXPECT_LT(text.size(), RtfReader::maxDepth + 3); // groups past the bound are skipped whole
}

// \fs counts half points, so \fs20 is 10 pt and \fs28 is 14 pt. The colour table opens with a bare
// semicolon, which makes entry 0 the automatic colour, \cf1 red and \highlight2 blue. A group's
// formatting ends at its closing brace, which is why "s" has no underline although "dbl" before it
// has one.
TEST(RtfRead, FormattingFromTables)
{
    QTextDocument doc;
    readDocument("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
                 "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                 "\\f0\\fs20 plain {\\f1\\fs28\\b\\i\\cf1\\highlight2 all}{\\uldb dbl}{\\strike s}"
                 "{\\ul u\\ulnone n}{\\cb2 bg}\\plain p\\par}",
                 doc);
    const std::vector<TextRun> runs = runsOf(doc);
    // Has to be fatal, since check indexes runs up to element 7 without a bounds test.
    ASSERT_EQ(runs.size(), 8u);
    const auto check = [&](size_t i, const char* text, auto&& pred) {
        EXPECT_EQ(runs[i].text, QString::fromLatin1(text));
        EXPECT_TRUE(pred(runs[i])) << runs[i];
    };
    check(0, "plain ",
          [](const TextRun& r) { return r.font == QLatin1String("Times New Roman") && r.size == 10 && !r.bold; });
    check(1, "all", [](const TextRun& r) {
        return r.font == QLatin1String("Arial") && r.size == 14 && r.bold && r.italic
               && r.fg == QLatin1String("#ff0000") && r.bg == QLatin1String("#0000ff");
    });
    check(2, "dbl", [](const TextRun& r) { return r.underline == rtf::UnderlineDouble; });
    check(3, "s", [](const TextRun& r) { return r.strike && r.underline == 0; });
    check(4, "u", [](const TextRun& r) { return r.underline == 1; });
    check(5, "n", [](const TextRun& r) { return r.underline == 0; });
    check(6, "bg", [](const TextRun& r) { return r.bg == QLatin1String("#0000ff") && r.fg.isEmpty(); });
    // \plain falls back to 12 pt and the \deff0 font, replacing the 10 pt from \fs20.
    check(7, "p", [](const TextRun& r) { return r.size == 12 && r.font == QLatin1String("Times New Roman"); });
}

// ---- writer --------------------------------------------------------------------

using Setter = void (*)(QTextCharFormat&);

struct AttributeCase
{
    const char* name;
    // A plain function pointer, so the lambdas in the table must stay free of captures.
    Setter set;
};

// Underline rows set both the Qt flag and rtf::UnderlineType, because the flag alone would read as
// type 1 in runOf. The 7.5 pt size is 15 in RTF's half points, so it can come back exactly.
const AttributeCase kAttributes[] = {
    {"bold", [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); }},
    {"italic", [](QTextCharFormat& f) { f.setFontItalic(true); }},
    {"single underline",
     [](QTextCharFormat& f) {
         f.setFontUnderline(true);
         f.setProperty(rtf::UnderlineType, 1);
     }},
    {"double underline",
     [](QTextCharFormat& f) {
         f.setFontUnderline(true);
         f.setProperty(rtf::UnderlineType, 3);
     }},
    {"wave underline",
     [](QTextCharFormat& f) {
         f.setFontUnderline(true);
         f.setProperty(rtf::UnderlineType, 8);
     }},
    {"strike", [](QTextCharFormat& f) { f.setFontStrikeOut(true); }},
    {"text colour", [](QTextCharFormat& f) { f.setForeground(QColor(12, 34, 56)); }},
    {"background", [](QTextCharFormat& f) { f.setBackground(QColor(255, 255, 0)); }},
    {"font", [](QTextCharFormat& f) { f.setFontFamilies(QStringList{QStringLiteral("Courier New")}); }},
    {"size", [](QTextCharFormat& f) { f.setFontPointSize(7.5); }},
    {"everything",
     [](QTextCharFormat& f) {
         f.setFontWeight(QFont::Bold);
         f.setFontItalic(true);
         f.setFontStrikeOut(true);
         f.setFontUnderline(true);
         f.setProperty(rtf::UnderlineType, 3);
         f.setForeground(QColor(255, 0, 0));
         f.setBackground(QColor(0, 255, 0));
         f.setFontFamilies(QStringList{QStringLiteral("Liberation Serif")});
         f.setFontPointSize(20);
     }},
};

class RtfAttribute : public ::testing::TestWithParam<AttributeCase>
{};

// The format is applied in the middle of a paragraph and again to a whole one, so both switching
// it off and opening a paragraph with it are covered.
TEST_P(RtfAttribute, SurvivesRoundTrip)
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 11));
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("before "));
    QTextCharFormat f;
    GetParam().set(f);
    c.insertText(QStringLiteral("marked"), f);
    // The empty format is passed explicitly, since insertText without one would go on with the
    // cursor's current format, that of "marked".
    c.insertText(QStringLiteral(" after"), QTextCharFormat());
    c.insertBlock();
    c.insertText(QStringLiteral("second"), f);

    const QByteArray rtf = RtfWriter::writeDocument(doc);
    QTextDocument back;
    readDocument(rtf, back);
    // runOf gives an empty font and size 0 for what a format leaves unset, while the document read
    // back carries real values. In the "size" row "marked" keeps 7.5 and gains Arial; "before "
    // gains both Arial and 11.
    const std::vector<TextRun> expected = [&] {
        // What the writer means by "unset": the document's font and size.
        std::vector<TextRun> runs = runsOf(doc);
        for (TextRun& r : runs) {
            // runsOf builds break runs with default fields on both sides, so filling them in would
            // make the comparison fail.
            if (r.text == QLatin1String("\n"))
                continue;
            if (r.font.isEmpty())
                r.font = QStringLiteral("Arial");
            if (r.size == 0)
                r.size = 11;
        }
        return runs;
    }();
    EXPECT_EQ(runsOf(back), expected) << rtf.constData();
    EXPECT_EQ(RtfWriter::writeDocument(back).toStdString(), rtf.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Table, RtfAttribute, ::testing::ValuesIn(kAttributes), [](const auto& param) {
    std::string n = param.param.name;
    for (char& ch : n) {
        if (!isalnum(uchar(ch)))
            ch = '_';
    }
    return n;
});

TEST(RtfWrite, ByteStableForAwkwardText)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("\n"),
        QStringLiteral("one\n\ntwo\n"),
        QStringLiteral(u"caf\u00e9 \u20ac \u0178 \u00ff"),
        QStringLiteral(u"\u03b1\u03b2\u03b3 \u65e5\u672c \U0001F600"),
        QStringLiteral(u"a\\b{c}d\te\u2028f\u00a0g\u00adh\u2011i"),
        QStringLiteral("digits after words: \\b1 9 b"),
    };
    for (const QString& text : texts) {
        QTextDocument doc;
        QTextCursor c(&doc);
        // split keeps empty parts, so "one\n\ntwo\n" gives four blocks, the last one empty. That
        // block survives reading only if the writer ends it with its own mark, because
        // readDocument removes one empty block at the end.
        const QStringList paragraphs = text.split(u'\n');
        for (int i = 0; i < paragraphs.size(); ++i) {
            // A new document already has one block, so the first paragraph needs no insertion.
            if (i > 0)
                c.insertBlock();
            c.insertText(paragraphs[i]);
        }
        const QByteArray first = RtfWriter::writeDocument(doc);
        for (char ch : first)
            ASSERT_GE(uchar(ch), 0x0A) << "writer emits 7-bit printable RTF";
        QTextDocument back;
        readDocument(first, back);
        EXPECT_EQ(plainOf(back), plainOf(doc)) << first.constData();
        EXPECT_EQ(RtfWriter::writeDocument(back), first);
    }
}

// The range excludes its end position, and a break counts when its position lies inside. The break
// sits at 2, so 0..2 writes no mark, 0..3 writes one, and 0..5 with finalMark writes two.
TEST(RtfWrite, RangesWriteMarksOnlyForIncludedBreaks)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("ab"));
    c.insertBlock();
    c.insertText(QStringLiteral("cd"));
    // Document positions: a0 b1 |2 c3 d4.
    const struct
    {
        int from;
        int to;
        bool finalMark;
        int marks;
    } cases[] = {
        {0, 2, false, 0}, {0, 3, false, 1}, {0, 5, false, 1}, {0, 5, true, 2}, {3, 5, true, 1}, {1, 1, false, 0},
    };
    for (const auto& k : cases) {
        const QByteArray rtf = RtfWriter::write(doc, k.from, k.to, k.finalMark);
        // The newline in the pattern keeps \pard from being counted.
        EXPECT_EQ(rtf.count("\\par\n"), k.marks) << k.from << ".." << k.to << " " << rtf.constData();
        // Covers the empty range 1..1 too, which must still be recognised as RTF.
        EXPECT_TRUE(RtfReader::looksLikeRtf(rtf));
    }
}

} // namespace
