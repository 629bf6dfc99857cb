// The in-memory comparison of two documents against the path through line
// files and the engine control that the window has always taken: the same
// paragraph hunks and, for each changed range, the same word hunks.
#include "kestrane/documents/documentcomparison.h"
#include "kestrane/documents/linefile.h"
#include "matchloom/control/cmatchloomctrl.h"

#include "gnudiff.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using documents::ComparisonOptions;
using documents::ComparisonResult;
using documents::Hunk;

namespace {

class DocumentComparison : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString system = m_dir.filePath(QStringLiteral("system"));
        QDir().mkpath(system);
        qputenv("KESTRANE_SYSDIR", QFile::encodeName(system));
    }

    // One pass through files: both texts written as line files, compared by
    // an engine control set as the window sets it.
    std::vector<Hunk> throughFiles(const QString& master, const QString& source, const ComparisonOptions& o,
                                   bool paragraphPass)
    {
        const QString m = m_dir.filePath(QStringLiteral("m.txt"));
        const QString s = m_dir.filePath(QStringLiteral("s.txt"));
        EXPECT_TRUE(comparefiles::writeLineFile(m, master));
        EXPECT_TRUE(comparefiles::writeLineFile(s, source));
        matchloom::CMatchloomCtrl engine(paragraphPass ? QStringLiteral("Macro") : QStringLiteral("Mini"));
        engine.SetFileMaster(m);
        engine.SetFileSource(s);
        engine.SetFileIgnoreCase(o.ignoreCase);
        engine.SetFileIgnoreWhiteSpace(o.ignoreWhiteSpace);
        engine.SetFileIgnoreEmptyLines(paragraphPass && o.ignoreEmptyLines);
        engine.SetFileQuickCompare(false);
        if (paragraphPass) {
            engine.SetFileCompareFaster(o.compareFaster);
            engine.SetFileShowChangesInLargerSections(o.showChangesInLargerSections);
            engine.SetFileUseLineBracket(o.useLineBracket);
            engine.SetFileLineBracket(o.lineBracket);
        }
        const bool pattern = paragraphPass || o.ignoreRegExOnBothPasses;
        engine.SetFileIgnoreRegularExpression(pattern ? o.ignoreRegularExpression : QString());
        engine.SetFileUseIgnoreRegularExpression(pattern && !o.ignoreRegularExpression.trimmed().isEmpty());
        EXPECT_TRUE(engine.FileCompareBeginSynchronous());
        std::vector<Hunk> hunks;
        for (int i = 0;; ++i) {
            int type = 0, ms = 0, me = 0, ss = 0, se = 0;
            if (!engine.FileCompareResultsGet(i, type, ms, me, ss, se))
                break;
            hunks.push_back(Hunk{char(type), ms, me, ss, se});
        }
        return hunks;
    }

    QTemporaryDir m_dir;
};

std::string format(const std::vector<Hunk>& hunks)
{
    std::string out;
    for (const Hunk& h : hunks) {
        out += out.empty() ? "" : " ";
        out += h.type + std::to_string(h.masterStart) + ',' + std::to_string(h.masterEnd) + ','
               + std::to_string(h.sourceStart) + ',' + std::to_string(h.sourceEnd);
    }
    return out;
}

struct Pair
{
    const char* name;
    QString original;
    QString modified;
    ComparisonOptions options;
    const char* paragraphs; // the expected paragraph hunks
};

ComparisonOptions ignoring(bool ignoreCase, bool ignoreWhiteSpace)
{
    ComparisonOptions o;
    o.ignoreCase = ignoreCase;
    o.ignoreWhiteSpace = ignoreWhiteSpace;
    return o;
}

ComparisonOptions withPattern(const QString& pattern, bool bothPasses)
{
    ComparisonOptions o;
    o.ignoreRegularExpression = pattern;
    o.ignoreRegExOnBothPasses = bothPasses;
    return o;
}

const QString kNul = QString(QChar(0));

} // namespace

TEST_F(DocumentComparison, sameHunksAndWordsAsThroughFiles)
{
    const Pair pairs[] = {
        {"worked example",
         QStringLiteral("The cat sat on the mat.\r\nTea and biscuits.\r\nThe end."),
         QStringLiteral("The cat sat on a mat.\r\nTea and biscuits.\r\nA new line.\r\nThe end."),
         {},
         "c1,1,1,1 a2,2,3,3"},
        {"additions at start and end",
         QStringLiteral("b\r\nc"),
         QStringLiteral("a\r\nb\r\nc\r\nd"),
         {},
         "a0,0,1,1 a2,2,4,4"},
        {"deletions at start and end",
         QStringLiteral("a\r\nb\r\nc\r\nd"),
         QStringLiteral("b\r\nc"),
         {},
         "d1,1,0,0 d4,4,2,2"},
        {"last paragraph without a break differs",
         QStringLiteral("one\r\ntwo words"),
         QStringLiteral("one\r\ntwo birds"),
         {},
         "c2,2,2,2"},
        {"empty against text", QString(), QStringLiteral("x"), {}, "c1,1,1,1"},
        {"Ctrl-Z keeps later differences",
         QStringLiteral("a\x1A b\r\nc"),
         QStringLiteral("a\x1A b\r\nC"),
         {},
         "c2,2,2,2"},
        {"NUL characters",
         QStringLiteral("a") + kNul + QStringLiteral("b\r\nc"),
         QStringLiteral("a") + kNul + QStringLiteral("b\r\nd"),
         {},
         ""},
        {"non-Latin words",
         QStringLiteral("Καλημέρα κόσμε\r\n日本語 テキスト\r\nПривет мир"),
         QStringLiteral("Καλημέρα κόσμος\r\n日本語 テキスト\r\nПривет, мир"),
         {},
         "c1,1,1,1 c3,3,3,3"},
        {"ignore case and white space", QStringLiteral("Alpha  beta\r\ngamma"),
         QStringLiteral("alpha beta\r\nGamma delta"), ignoring(true, true), "c2,2,2,2"},
        {"pattern on the paragraph pass only", QStringLiteral("x\r\n#one two\r\ny"),
         QStringLiteral("x\r\n#one three\r\nz"), withPattern(QStringLiteral("^#"), false), "c2,3,2,3"},
        {"pattern on both passes", QStringLiteral("keep one\r\nsecond"), QStringLiteral("keep two\r\nsecond"),
         withPattern(QStringLiteral("^one\\|^two"), true), "c1,1,1,1"},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        const ComparisonResult r = documents::compareTexts(p.original, p.modified, p.options);
        const std::vector<Hunk> files =
            throughFiles(p.original + QStringLiteral("\r\n"), p.modified + QStringLiteral("\r\n"), p.options, true);
        EXPECT_EQ(format(r.paragraphs), format(files));
        EXPECT_EQ(format(r.paragraphs), p.paragraphs);
        ASSERT_EQ(r.words.size(), r.paragraphs.size());
        for (size_t i = 0; i < r.paragraphs.size(); ++i) {
            const Hunk& h = r.paragraphs[i];
            if (h.type != 'c') {
                EXPECT_TRUE(r.words[i].empty());
                continue;
            }
            const QString o = documents::paragraphRangeText(p.original, h.masterStart, h.masterEnd);
            const QString m = documents::paragraphRangeText(p.modified, h.sourceStart, h.sourceEnd);
            const std::vector<Hunk> words =
                throughFiles(documents::wordKeysAsLines(QString(o + QLatin1Char(' '))),
                             documents::wordKeysAsLines(QString(m + QLatin1Char(' '))), p.options, false);
            EXPECT_EQ(format(r.words[i]), format(words)) << i;
        }
    }
}

TEST_F(DocumentComparison, countsAndWordMarksOfTheWorkedExample)
{
    const ComparisonResult r =
        documents::compareTexts(QStringLiteral("Tea and biscuits.\r\nThe cat sat on the mat.\r\nGone."),
                                QStringLiteral("Tea and biscuits.\r\nThe dog sat on the mat today."), {});
    EXPECT_EQ(r.status, ComparisonResult::Different);
    EXPECT_EQ(format(r.paragraphs), "c2,3,2,2");
    EXPECT_EQ(r.changes, 1);
    EXPECT_EQ(r.additions, 0);
    EXPECT_EQ(r.deletions, 0);
    // Words of the range: "The", "cat", ..., "mat.", the empty word the LF
    // ends, "Gone." against "The", "dog", ..., "mat", "today.": cat/dog
    // changed, then the tail.
    EXPECT_EQ(format(r.words[0]), "c2,2,2,2 c6,8,6,7");
}

TEST_F(DocumentComparison, paragraphRangesAndWordLines)
{
    const QString text = QStringLiteral("one\r\ntwo two\r\nthree");
    EXPECT_EQ(documents::paragraphRangeText(text, 1, 1), QStringLiteral("one"));
    EXPECT_EQ(documents::paragraphRangeText(text, 2, 3), QStringLiteral("two two\r\nthree"));
    EXPECT_EQ(documents::paragraphRangeText(text, 3, 4), QString());
    EXPECT_EQ(documents::paragraphRangeText(text, 0, 1), QString());
    // Each word keeps its separator; CR stays inside its word.
    EXPECT_EQ(documents::wordsAsLines(u"a b\r\nc\x07"
                                      u"d"),
              QStringLiteral("a \r\nb\r\n\r\nc\x07\r\nd\r\n"));
    // The compared lines number the words alike but leave out the blank,
    // bell or vertical tab that ends a word.
    EXPECT_EQ(documents::wordKeysAsLines(u"a b\r\nc\x07"
                                         u"d"),
              QStringLiteral("a\r\nb\r\n\r\nc\r\nd\r\n"));
}

// A word is the same whether a blank or a paragraph break follows it: only
// the words that differ are in the hunks.
TEST_F(DocumentComparison, wordsAtBreaksAndRangeEndsMatch)
{
    const std::vector<Hunk> words =
        documents::compareWords(QStringLiteral("Free on weekdays.\r\nTea and oat biscuits."),
                                QStringLiteral("Tea, coffee and oat biscuits.\r\nDogs welcome."), {});
    // Words: Free on weekdays. <empty> Tea and oat biscuits. against
    // Tea, coffee and oat biscuits. <empty> Dogs welcome.: "and oat
    // biscuits." is common, at a range end on one side and before a break
    // on the other.
    EXPECT_EQ(format(words), "c1,5,1,2 a8,8,6,8");
}

// The word pass finds the differences diff finds on one word per line,
// whether a word ends its range or not.
TEST_F(DocumentComparison, wordHunksAreThoseOfDiffOnOneWordPerLine)
{
    for (const gnudiff::WordPair& pair : gnudiff::kWordPairs) {
        SCOPED_TRACE(std::string(pair.master) + " | " + pair.source);
        const QString master = QString::fromLatin1(pair.master);
        const QString source = QString::fromLatin1(pair.source);
        QStringList expected;
        if (!gnudiff::changeLines(master.split(QLatin1Char(' ')), source.split(QLatin1Char(' ')), &expected))
            GTEST_SKIP() << "diff cannot run here";
        for (const auto& [m, s] : {std::pair{master, source},
                                   std::pair{master + QStringLiteral("\r\nend"), source + QStringLiteral("\r\nend")}}) {
            QStringList got;
            for (const Hunk& h : documents::compareWords(m, s, {}))
                got << gnudiff::changeLine(h.type, h.masterStart, h.masterEnd, h.sourceStart, h.sourceEnd);
            EXPECT_EQ(got, expected);
        }
    }
}

TEST_F(DocumentComparison, sameTextsAndCancellation)
{
    const QString text = QStringLiteral("a\r\nb");
    EXPECT_EQ(documents::compareTexts(text, text, {}).status, ComparisonResult::Same);
    std::atomic<bool> cancel{true};
    const ComparisonResult r = documents::compareTexts(text, QStringLiteral("a\r\nc"), {}, &cancel);
    EXPECT_EQ(r.status, ComparisonResult::Cancelled);
}

// A long search of either pass asks whether to go on: answered no, the
// word pass gives no hunks and the paragraph pass ends as cancelled;
// answered yes, nothing changes.
TEST_F(DocumentComparison, longSearchesAskWhetherToGoOn)
{
    // Two unrelated texts from one vocabulary of 2,000 words.
    const auto text = [](quint32 seed, bool paragraphs) {
        QString out;
        for (int i = 0; i < 20000; ++i) {
            seed = seed * 1103515245u + 12345u;
            out += QStringLiteral("w%1").arg((seed >> 16) % 2000);
            out += paragraphs ? QStringLiteral("\r\n") : QStringLiteral(" ");
        }
        return out;
    };
    struct Case
    {
        const char* name;
        bool paragraphs;
    };
    for (const Case c : {Case{"word pass", false}, Case{"paragraph pass", true}}) {
        SCOPED_TRACE(c.name);
        const QString original = text(7u, c.paragraphs);
        const QString modified = text(11u, c.paragraphs);
        ComparisonOptions options;
        int asked = 0;
        bool answer = true;
        options.keepGoing = [&] {
            ++asked;
            return answer;
        };
        const auto run = [&](const ComparisonOptions& o, int* status) {
            if (!c.paragraphs)
                return documents::compareWordTexts(original, modified, o, status);
            const ComparisonResult r = documents::compareTexts(original, modified, o);
            *status = r.status;
            return r.paragraphs;
        };
        int status = -1;
        const std::vector<Hunk> plain = run(ComparisonOptions(), &status);
        ASSERT_EQ(status, 1);
        ASSERT_FALSE(plain.empty());
        EXPECT_EQ(run(options, &status), plain);
        EXPECT_EQ(status, 1);
        EXPECT_GT(asked, 0);
        answer = false;
        asked = 0;
        EXPECT_TRUE(run(options, &status).empty());
        EXPECT_EQ(status, c.paragraphs ? int(ComparisonResult::Cancelled) : 3);
        EXPECT_EQ(asked, 1);
    }
}
