// Word-level marking: the word positions and insertions the markup is
// built from, the word files, and whole rows marked by a real comparison
// of their words.
#include "tst_controlsupport.h"

#include "matchloom/reports/reportwordmarker.h"

#include "gnudiff.h"

#include <functional>

using matchloom::CMatchloomCtrl;
using matchloom::ReportWordMarker;
using tst::ControlTest;

namespace {

const unsigned kRed = 0xFF0000;

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // The marker text keeps a missing file apart from an empty one; without it the case that
    // expects no bytes would pass with no file written.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

TEST(ReportWords, WordBounds)
{
    // Words count from 1, and "before" and "after" are the offsets of the separators around the
    // word, or the ends of the text. In "ab cd ef" word 2 lies between the blanks at 2 and 5. Two
    // blanks in a row enclose an empty word, control bytes separate as blanks do, and a number
    // past the last word gives the last word.
    struct Case
    {
        QByteArray text;
        int k;
        qsizetype before, after;
    } cases[] = {
        {"ab cd ef", 0, 0, 0},
        {"ab cd ef", 1, 0, 2},
        {"ab cd ef", 2, 2, 5},
        {"ab cd ef", 3, 5, 8},
        {"ab cd ef", 9, 5, 8},
        {"ab  cd", 2, 2, 3},
        {"ab  cd", 3, 3, 6},
        {" ab", 1, 0, 0},
        {"a\x07"
         "b\rc",
         3, 3, 5},
        {"", 1, 0, 0},
    };
    for (const Case& c : cases) {
        const ReportWordMarker::Bounds b = ReportWordMarker::FindWordBounds(c.text, c.k);
        EXPECT_EQ(b.before, c.before) << c.text.data() << " word " << c.k;
        EXPECT_EQ(b.after, c.after) << c.text.data() << " word " << c.k;
    }
}

TEST(ReportWords, TextOperations)
{
    struct Case
    {
        const char* what;
        // Each case builds its own text inside the function, since the operations edit it in
        // place.
        std::function<QByteArray()> run;
        QByteArray expected;
    } cases[] = {
        {"mark a middle word",
         [] {
             QByteArray t = "x y z";
             ReportWordMarker::MarkChangedWords(t, 2, 2, kRed, true, false, false);
             return t;
         },
         "x <b><font color=\"FF0000\"> y </font></b>z"},
        {"mark from the start to the unended last word",
         [] {
             QByteArray t = "x y";
             ReportWordMarker::MarkChangedWords(t, 1, 2, kRed, true, true, true);
             return t;
         },
         " <b><u><strike><font color=\"FF0000\">x y</font></strike></u></b>"},
        {"extract middle words", [] { return ReportWordMarker::ExtractWords("a bb ccc d", 2, 3); }, "bb ccc "},
        {"extract the first word", [] { return ReportWordMarker::ExtractWords("a bb", 1, 1); }, "a "},
        {"extract the unended last word", [] { return ReportWordMarker::ExtractWords("a bb", 2, 2); }, "bb"},
        {"insert at the start",
         [] {
             QByteArray t = "a b";
             ReportWordMarker::InsertAfterWord(t, 0, "P ");
             return t;
         },
         "P a b"},
        {"insert after a word",
         [] {
             QByteArray t = "a b";
             ReportWordMarker::InsertAfterWord(t, 1, "P ");
             return t;
         },
         "a P b"},
        {"insert after the unended last word: a blank between",
         [] {
             QByteArray t = "a b";
             ReportWordMarker::InsertAfterWord(t, 2, "P");
             return t;
         },
         "a b P"},
        {"marked piece before a word's separator",
         [] {
             QByteArray t = "a b c";
             ReportWordMarker::InsertMarkedWords(t, 2, "old ", kRed, true, false, true);
             return t;
         },
         "a b <b><strike><font color=\"FF0000\">old </font></strike></b> c"},
        {"marked piece for word 0 goes after the first character",
         [] {
             QByteArray t = "ab";
             ReportWordMarker::InsertMarkedWords(t, 0, "Q", kRed, false, false, false);
             return t;
         },
         "a <font color=\"FF0000\">Q</font>b"},
    };
    // The opening tags bring a blank of their own, and the closing tags go after the blank that
    // ends the word, so marking "y" in "x y z" leaves one blank on either side of the tags'
    // content. Tags nest as b, u, strike, font. ExtractWords takes the blank after its last word
    // but not the one before its first.
    for (const Case& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.what;
}

TEST(ReportWords, WordFilesHoldOneWordPerLine)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("w.TXT"));
    // The last word gets a line end like the others. A blank at the end of the text closes its
    // word and starts no empty one, while a double blank gives an empty line.
    struct Case
    {
        QByteArray text, bytes;
    } cases[] = {{"", ""}, {"one two", "one\r\ntwo\r\n"}, {"a  b ", "a\r\n\r\nb\r\n"}};
    for (const Case& c : cases) {
        // The same path is written again each time. The third content is shorter than the second,
        // so old bytes left at the end would show.
        ASSERT_TRUE(ReportWordMarker::WriteWordsPerLine(c.text, p));
        EXPECT_EQ(fileBytes(p), c.bytes) << c.text.data();
    }
    // The folder "no" does not exist, and the writer has to report that instead of creating it.
    EXPECT_FALSE(ReportWordMarker::WriteWordsPerLine("x", dir.filePath(QStringLiteral("no/w.TXT"))));
}

// Adds nothing to ControlTest; it gives the tests below a suite name of their own.
class MarkedRowTest : public ControlTest
{};

TEST_F(MarkedRowTest, RowsAreMarkedByAComparisonOfTheirWords)
{
    const QByteArray black = "<font color=\"000000\">";
    // Red marks a change, green an addition and blue a deletion. Side by side, a row shows its own
    // words; in one column the new word is underlined and the old one struck out inside the same
    // marking. The counters count differences, not words: the two words added to an empty master
    // are one addition.
    struct Case
    {
        const char* what;
        QByteArray master, source;
        QByteArray sideMaster, sideSource, single;
        int changes, additions, deletions;
    } cases[] = {
        {"equal texts", "same words", "same words", black + "same words", black + "same words", black + "same words", 0,
         0, 0},
        {"empty master: all source words added", "", "new words", black,
         black + " <b><font color=\"009000\">new words</font></b>",
         black + " <b><u><font color=\"009000\">new words</font></u></b>", 0, 1, 0},
        {"one changed word", "a b c", "a X c", black + "a <b><font color=\"FF0000\"> b </font></b>c",
         black + "a <b><font color=\"FF0000\"> X </font></b>c",
         black
             + "a <b><u><font color=\"FF0000\"> X <b><strike><font color=\"FF0000\">b </font></strike></b> "
               "</font></u></b>c",
         1, 0, 0},
        {"a deleted word", "a b c", "a c", black + "a <b><font color=\"0000FF\"> b </font></b>c", black + "a c",
         black + "a <b><strike><font color=\"0000FF\"> b </font></strike></b>c", 0, 0, 1},
    };
    for (const Case& c : cases) {
        CMatchloomCtrl ctrl;
        ReportWordMarker marker(ctrl);
        ReportWordMarker::Counters side, single;
        // Side by side marking rewrites both texts, single column marking just the second, which
        // starts as the source row. Each therefore gets a fresh copy.
        QByteArray m = c.master, s = c.source, t = c.source;
        ASSERT_TRUE(marker.WriteHighDetailSideBySide(m, s, side)) << c.what;
        ASSERT_TRUE(marker.WriteHighDetailSingleColumn(c.master, t, single)) << c.what;
        EXPECT_EQ(m, c.sideMaster) << c.what;
        EXPECT_EQ(s, c.sideSource) << c.what;
        EXPECT_EQ(t, c.single) << c.what;
        // Both layouts come from the same word differences, so their counts must agree.
        for (const ReportWordMarker::Counters& n : {side, single}) {
            EXPECT_EQ(n.changes, c.changes) << c.what;
            EXPECT_EQ(n.additions, c.additions) << c.what;
            EXPECT_EQ(n.deletions, c.deletions) << c.what;
        }
    }
}

// The words of a row are compared as diff compares one word per line: a
// word is the same at the end of the row as before a blank.
TEST_F(MarkedRowTest, WordDifferencesAreThoseOfDiffOnOneWordPerLine)
{
    QTemporaryDir dir;
    const QString m = dir.filePath(QStringLiteral("m.TXT"));
    const QString s = dir.filePath(QStringLiteral("s.TXT"));
    for (const gnudiff::WordPair& pair : gnudiff::kWordPairs) {
        SCOPED_TRACE(std::string(pair.master) + " | " + pair.source);
        QStringList expected;
        // Without a diff program there is nothing to compare with, and the skip leaves the whole
        // test, including the fixed example below.
        if (!gnudiff::changeLines(QString::fromLatin1(pair.master).split(QLatin1Char(' ')),
                                  QString::fromLatin1(pair.source).split(QLatin1Char(' ')), &expected))
            GTEST_SKIP() << "diff cannot run here";
        ASSERT_TRUE(ReportWordMarker::WriteWordsPerLine(pair.master, m));
        ASSERT_TRUE(ReportWordMarker::WriteWordsPerLine(pair.source, s));
        CMatchloomCtrl words;
        words.SetFileMaster(m);
        words.SetFileSource(s);
        ASSERT_TRUE(words.DiffWordLists());
        QStringList got;
        // The records are put into the same text form as the expected list, so type and all four
        // line numbers are compared, and their order too.
        for (const matchloom::FileCompareResult& r : words.fileCompareResults())
            got << gnudiff::changeLine(char(r.ChangeType), r.MasterStart, r.MasterEnd, r.SourceStart, r.SourceEnd);
        EXPECT_EQ(got, expected);
    }
    // The row of the example: "mat" stays unmarked.
    CMatchloomCtrl ctrl;
    ReportWordMarker marker(ctrl);
    ReportWordMarker::Counters n;
    // By words, "cat" becomes "dog" at word 2, "red" is added as source word 6 and "today", master
    // word 7, is deleted. "mat" has a blank after it in the master and ends the source row, yet it
    // must count as the same word.
    QByteArray master = "The cat sat on the mat today", source = "The dog sat on the red mat";
    ASSERT_TRUE(marker.WriteHighDetailSideBySide(master, source, n));
    // The source row carries no trace of the deleted "today"; the deletion shows in its counter.
    EXPECT_EQ(source, "<font color=\"000000\">The <b><font color=\"FF0000\"> dog </font></b>sat on the <b><font "
                      "color=\"009000\"> red </font></b>mat");
    EXPECT_EQ(n.changes, 1);
    EXPECT_EQ(n.additions, 1);
    EXPECT_EQ(n.deletions, 1);
    // In one column the deleted last word follows the kept one with a blank.
    QByteArray single = "The dog sat on the red mat";
    ReportWordMarker::Counters inOneColumn;
    ASSERT_TRUE(marker.WriteHighDetailSingleColumn("The cat sat on the mat today", single, inOneColumn));
    EXPECT_EQ(single, "<font color=\"000000\">The <b><u><font color=\"FF0000\"> dog <b><strike><font "
                      "color=\"FF0000\">cat </font></strike></b> </font></u></b>sat on the <b><u><font "
                      "color=\"009000\"> red </font></u></b>mat <b><strike><font color=\"0000FF\"> "
                      "today</font></strike></b>");
}

TEST_F(MarkedRowTest, WordsFollowTheOwnersCaseOption)
{
    CMatchloomCtrl ctrl;
    ctrl.SetFileIgnoreCase(true);
    ReportWordMarker marker(ctrl);
    ReportWordMarker::Counters n;
    QByteArray m = "Word", s = "WORD";
    // The words are compared by a comparison of their own, so the option set on the owner has to
    // be passed on to it. The row keeps its own spelling, and no change is counted.
    ASSERT_TRUE(marker.WriteHighDetailSideBySide(m, s, n));
    EXPECT_EQ(s, QByteArray("<font color=\"000000\">WORD"));
    EXPECT_EQ(n.changes, 0);
}

TEST_F(MarkedRowTest, AFailedComparisonLeavesTheRowAndCountsAlone)
{
    // The fake comparison hands over a change record although it fails, so this also shows that
    // records of a failed run are not used.
    tst::FakeDiff::install({{'c', 1, 1, 1, 1}}, 2);
    CMatchloomCtrl ctrl;
    ReportWordMarker marker(ctrl);
    ReportWordMarker::Counters n;
    QByteArray m = "a", s = "b";
    EXPECT_FALSE(marker.WriteHighDetailSideBySide(m, s, n));
    // Not even the opening black font tag may be there: the row is changed after the comparison
    // has succeeded, not before.
    EXPECT_EQ(m, QByteArray("a"));
    EXPECT_EQ(s, QByteArray("b"));
    EXPECT_EQ(n.changes, 0);
}

} // namespace
