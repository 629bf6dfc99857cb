// A comparison whose views nobody sees only counts its differences: the
// counts must be the ones the built views give, for either view, on pairs
// with every kind of difference.
#include "tst_windowfixture.h"

#include "../../matchloom/tst_reportsupport.h"

#include "kestrane/comparefiles/clsrtbdocument.h"
#include "kestrane/comparefiles/createreport.h"
#include "kestrane/comparefiles/viewbuilder.h"
#include "kestrane/comparefiles/viewbuildworker.h"
#include "kestrane/documents/documentcomparison.h"
#include "kestrane/documents/linefile.h"
#include "matchloom/control/cmatchloomctrl.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <condition_variable>
#include <mutex>

using namespace windowtest;

namespace {

using comparefiles::DifferenceCounts;
using comparefiles::ViewKind;
using documents::Hunk;

struct Pair
{
    const char* name;
    QString original;
    QString modified;
};

// Paragraphs separated by LF, a line break as U+2028.
std::unique_ptr<QTextDocument> documentOf(const QString& text)
{
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor(doc.get()).insertText(text);
    return doc;
}

// The text as the window's editors give it: breaks CR LF, line breaks VT.
QString editorText(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    out.replace(QChar(0x2028), QChar(0x0B));
    return out;
}

Counts countsOf(const DifferenceCounts& n)
{
    return {n.paragraphChanges, n.paragraphAdditions, n.paragraphDeletions,
            n.wordChanges,      n.wordAdditions,      n.wordDeletions};
}

comparefiles::BuildHooks hooksFor(const documents::ComparisonOptions& options)
{
    comparefiles::BuildHooks hooks;
    hooks.format = [](comparefiles::FormatKind) { return comparefiles::ViewFormat(); };
    hooks.similar = [] { return false; };
    hooks.words = [options](const QString& o, const QString& m) { return documents::compareWordTexts(o, m, options); };
    return hooks;
}

Counts builtCounts(const Pair& p, const std::vector<Hunk>& hunks, ViewKind kind, const comparefiles::BuildHooks& hooks)
{
    const auto modified = documentOf(p.modified);
    const comparefiles::BuiltViews built =
        kind == ViewKind::AllInOne
            ? comparefiles::buildAllInOne(documentOf(p.original), *modified, hunks, hooks)
            : comparefiles::buildSideBySide(documentOf(p.original), documentOf(p.modified), hunks, hooks);
    EXPECT_TRUE(built.complete);
    return countsOf(built.counts);
}

Counts countedCounts(const Pair& p, const std::vector<Hunk>& hunks, ViewKind kind,
                     const comparefiles::BuildHooks& hooks)
{
    const auto original = documentOf(p.original);
    const auto modified = documentOf(p.modified);
    const auto counts = comparefiles::countDifferences(*original, *modified, hunks, kind, hooks);
    EXPECT_TRUE(counts.has_value());
    return counts ? countsOf(*counts) : Counts{-1, -1, -1, -1, -1, -1};
}

// The same from the bytes the paragraph pass compares.
Counts lineCounts(const Pair& p, const std::vector<Hunk>& hunks, ViewKind kind, const comparefiles::BuildHooks& hooks)
{
    const auto counts = comparefiles::countDifferencesInLines(comparefiles::lineFileBytes(editorText(p.original), true),
                                                              comparefiles::lineFileBytes(editorText(p.modified), true),
                                                              hunks, kind, hooks);
    EXPECT_TRUE(counts.has_value());
    return counts ? countsOf(*counts) : Counts{-1, -1, -1, -1, -1, -1};
}

const Pair kPairs[] = {
    {"worked example", QStringLiteral("one two three\nkeep\ngone\nend\n"),
     QStringLiteral("one 2 three\nkeep\nend\nnew line\n")},
    {"addition at the start", QStringLiteral("b\nc"), QStringLiteral("a\nb\nc")},
    {"addition at the end, no closing break", QStringLiteral("a\nb"), QStringLiteral("a\nb\nc d")},
    {"last paragraph without a break changed", QStringLiteral("a\nlast words here"),
     QStringLiteral("a\nlast word here")},
    {"deletions", QStringLiteral("a\nb\nc\nd\ne"), QStringLiteral("a\nd")},
    {"word changes in several paragraphs", QStringLiteral("the quick brown fox\njumps over\nthe lazy dog\nx"),
     QStringLiteral("the quick red fox\nleaps over it\nthe dog\nx")},
    {"words added and removed", QStringLiteral("alpha beta gamma delta\nomega"),
     QStringLiteral("alpha gamma delta epsilon zeta\nomega")},
    {"line breaks inside a paragraph", QStringLiteral("one\u2028two three\nx"), QStringLiteral("one\u2028two 3\nx")},
    {"non-Latin words",
     QStringLiteral("\u043c\u0438\u0440 \u0442\u0440\u0443\u0434 \u043c\u0430\u0439\n\u65e5\u672c \u8a9e"),
     QStringLiteral(
         "\u043c\u0438\u0440 \u0442\u0440\u0443\u0434 \u0430\u0432\u0433\u0443\u0441\u0442\n\u65e5\u672c \u8a9e")},
    {"a Ctrl-Z character", QStringLiteral("a\u001Ab c d\ne f"), QStringLiteral("a\u001Ab x d\ne f g")},
    {"empty original", QString(), QStringLiteral("a b\nc")},
    {"everything deleted", QStringLiteral("a b\nc"), QString()},
};

} // namespace

TEST(ViewCounts, CountingGivesTheBuiltViewsCounts)
{
    const documents::ComparisonOptions options;
    const comparefiles::BuildHooks hooks = hooksFor(options);
    bool sawWordDifferences = false;
    for (const Pair& p : kPairs) {
        SCOPED_TRACE(p.name);
        const documents::ComparisonResult result =
            documents::compareTexts(editorText(p.original), editorText(p.modified), options);
        ASSERT_NE(result.status, documents::ComparisonResult::Failed);
        EXPECT_FALSE(result.paragraphs.empty());
        for (ViewKind kind : {ViewKind::AllInOne, ViewKind::SideBySide}) {
            SCOPED_TRACE(kind == ViewKind::AllInOne ? "All In One" : "Side By Side");
            const Counts built = builtCounts(p, result.paragraphs, kind, hooks);
            EXPECT_EQ(countedCounts(p, result.paragraphs, kind, hooks), built);
            EXPECT_EQ(lineCounts(p, result.paragraphs, kind, hooks), built);
            EXPECT_EQ(built.changes, result.changes);
            EXPECT_EQ(built.additions, result.additions);
            EXPECT_EQ(built.deletions, result.deletions);
            sawWordDifferences = sawWordDifferences || built.subChanges + built.subAdditions + built.subDeletions > 0;
        }
    }
    EXPECT_TRUE(sawWordDifferences);
}

// Differences that point outside a document (a pass over other texts) are
// counted as each view counts them: the merged view compares no words where
// the original lacks the range, Side By Side a missing side as a blank.
TEST(ViewCounts, RangesOutsideTheDocumentsCountAsTheViewsCountThem)
{
    const documents::ComparisonOptions options;
    const comparefiles::BuildHooks hooks = hooksFor(options);
    const Pair p{"outside", QStringLiteral("a b\nc"), QStringLiteral("a x\nc")};
    const std::vector<Hunk> hunks{{'c', 1, 1, 1, 1}, {'c', 5, 6, 2, 2}, {'c', 2, 2, 7, 9}, {'a', 9, 9, 3, 4}};
    for (ViewKind kind : {ViewKind::AllInOne, ViewKind::SideBySide}) {
        SCOPED_TRACE(kind == ViewKind::AllInOne ? "All In One" : "Side By Side");
        EXPECT_EQ(countedCounts(p, hunks, kind, hooks), builtCounts(p, hunks, kind, hooks));
        EXPECT_EQ(lineCounts(p, hunks, kind, hooks), builtCounts(p, hunks, kind, hooks));
    }
}

// A stop asked for between two differences counts nothing.
TEST(ViewCounts, AStoppedCountAnswersNothing)
{
    comparefiles::BuildHooks hooks = hooksFor(documents::ComparisonOptions());
    hooks.step = [](qint32 index) { return index > 0; };
    const auto original = documentOf(QStringLiteral("a\nb\nc"));
    const auto modified = documentOf(QStringLiteral("x\nb\ny"));
    const std::vector<Hunk> hunks{{'c', 1, 1, 1, 1}, {'c', 3, 3, 3, 3}};
    EXPECT_FALSE(comparefiles::countDifferences(*original, *modified, hunks, ViewKind::SideBySide, hooks));
}

// A stop asked for while the word pass of one changed range runs (Esc in
// the middle of one huge difference) is honoured before its words are
// worked in: the view is left unbuilt, in either kind.
TEST(ViewCounts, AStopDuringAWordPassLeavesTheViewUnbuilt)
{
    const auto modified = documentOf(QStringLiteral("x y\nb"));
    const std::vector<Hunk> hunks{{'c', 1, 1, 1, 1}};
    for (const ViewKind kind : {ViewKind::AllInOne, ViewKind::SideBySide}) {
        SCOPED_TRACE(kind == ViewKind::AllInOne ? "all in one" : "side by side");
        bool stopped = false;
        int polls = 0;
        comparefiles::BuildHooks hooks = hooksFor(documents::ComparisonOptions());
        const auto words = hooks.words;
        hooks.words = [&](const QString& o, const QString& m) {
            stopped = true;
            return words(o, m);
        };
        hooks.poll = [&] {
            ++polls;
            return !stopped;
        };
        const comparefiles::BuiltViews built =
            kind == ViewKind::AllInOne
                ? comparefiles::buildAllInOne(documentOf(QStringLiteral("a\nb")), *modified, hunks, hooks)
                : comparefiles::buildSideBySide(documentOf(QStringLiteral("a\nb")),
                                                documentOf(QStringLiteral("x y\nb")), hunks, hooks);
        EXPECT_FALSE(built.complete);
        EXPECT_GE(polls, 1);
    }
}

// The word pass of a huge range is waited for while the build asks whether
// it was stopped: a stop answers at once, though the pass goes on; a pass
// left alone gives its hunks.
TEST(ViewCounts, ALongWordPassGivesWayToAStop)
{
    const QString huge(300 * 1024, QLatin1Char('w'));
    // The pass may outlive the call: what it waits on is its own.
    struct Gate
    {
        std::mutex lock;
        std::condition_variable released;
        bool release = false;
    };
    const auto gate = std::make_shared<Gate>();
    auto blockedPass = [gate] {
        std::unique_lock<std::mutex> guard(gate->lock);
        gate->released.wait(guard, [&gate] { return gate->release; });
        return std::vector<Hunk>{{'a', 0, 0, 1, 1}};
    };
    int asked = 0;
    const auto answer =
        comparefiles::wordsUnlessStopped(QStringLiteral("a "), huge, blockedPass, [&] { return ++asked == 3; });
    EXPECT_FALSE(answer.has_value());
    EXPECT_EQ(asked, 3);
    {
        const std::lock_guard<std::mutex> guard(gate->lock);
        gate->release = true;
    }
    gate->released.notify_all();

    const auto done = comparefiles::wordsUnlessStopped(
        QStringLiteral("a "), huge,
        [] {
            return std::vector<Hunk>{{'a', 0, 0, 1, 1}};
        },
        [] { return false; });
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->size(), 1u);
}

namespace {

constexpr quint32 kAddedColour = 0x0000C0;

// start, then lines of three runs, the middle one in a font size of its
// own, then end; every paragraph break in the plain format.
std::unique_ptr<QTextDocument> linesBetween(int lines)
{
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor c(doc.get());
    QTextCharFormat large;
    large.setFontPointSize(20);
    c.insertText(QStringLiteral("start"), QTextCharFormat());
    for (int i = 0; i < lines; ++i) {
        c.insertBlock(QTextBlockFormat(), QTextCharFormat());
        c.insertText(QStringLiteral("w%1 ").arg(i), QTextCharFormat());
        c.insertText(QStringLiteral("large"), large);
        c.insertText(QStringLiteral(" tail"), QTextCharFormat());
    }
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.insertText(QStringLiteral("end"), QTextCharFormat());
    return doc;
}

bool added(const QTextCharFormat& f)
{
    return f.foreground().color() == QColor(0xC0, 0, 0);
}

// Paragraphs first..last, the lines from number on, each marked as added
// in every run, the large run keeping its size, and not one of their
// breaks marked.
void expectAddedLines(const QTextDocument& doc, int first, int last, int number, bool keepsSize)
{
    for (int k = first; k <= last; ++k) {
        const QTextBlock b = doc.findBlockByNumber(k);
        ASSERT_TRUE(b.isValid()) << k;
        EXPECT_EQ(b.text(), QStringLiteral("w%1 large tail").arg(number + k - first)) << k;
        EXPECT_FALSE(added(b.charFormat())) << "the break before paragraph " << k;
        int runs = 0;
        for (auto it = b.begin(); !it.atEnd(); ++it, ++runs) {
            const QTextFragment f = it.fragment();
            EXPECT_TRUE(added(f.charFormat())) << k << ": " << f.text().toStdString();
            if (keepsSize) {
                EXPECT_EQ(f.charFormat().fontPointSize(), f.text() == QStringLiteral("large") ? 20.0 : 0.0) << k;
            }
        }
        EXPECT_EQ(runs, keepsSize ? 3 : 1) << k;
    }
    EXPECT_FALSE(added(doc.findBlockByNumber(last + 1).charFormat()));
}

} // namespace

// One changed range of thousands of paragraphs, most of them added words:
// each run of the added paragraphs takes the mark over its own format, and
// no paragraph break takes it, in both views and in the changes summary;
// the words around stay as they were.
TEST(ViewMarks, AHugeRangeIsMarkedRunByRunAndItsBreaksKeepTheirFormat)
{
    const int lines = 3000;
    comparefiles::BuildHooks hooks = hooksFor(documents::ComparisonOptions());
    hooks.format = [](comparefiles::FormatKind kind) {
        comparefiles::ViewFormat f;
        f.fore = kind == comparefiles::FormatKind::Addition ? kAddedColour : 0x00C000;
        f.back = 0xFFFFFF;
        return f;
    };
    const std::vector<Hunk> hunks{{'c', 1, 2, 1, lines + 2}};

    const comparefiles::BuiltViews sbs =
        comparefiles::buildSideBySide(documentOf(QStringLiteral("start\nend")), linesBetween(lines), hunks, hooks);
    ASSERT_TRUE(sbs.complete);
    EXPECT_EQ(sbs.counts.wordAdditions, 1);
    EXPECT_EQ(sbs.counts.wordChanges + sbs.counts.wordDeletions, 0);
    EXPECT_EQ(sbs.modified->blockCount(), lines + 2);
    for (const QTextDocument* doc : {sbs.original.get(), sbs.modified.get()}) {
        EXPECT_FALSE(added(doc->begin().begin().fragment().charFormat()));
        EXPECT_FALSE(added(doc->lastBlock().begin().fragment().charFormat()));
    }
    {
        SCOPED_TRACE("Side By Side");
        expectAddedLines(*sbs.modified, 1, lines, 0, true);
    }
    {
        // Marker, the original's two paragraphs, then the modified ones.
        SCOPED_TRACE("changes summary");
        EXPECT_EQ(sbs.changes->findBlockByNumber(1).text(), QStringLiteral("start"));
        EXPECT_EQ(sbs.changes->findBlockByNumber(3).text(), QStringLiteral("start"));
        expectAddedLines(*sbs.changes, 4, lines + 3, 0, true);
    }

    const auto modified = linesBetween(lines);
    const comparefiles::BuiltViews aio =
        comparefiles::buildAllInOne(documentOf(QStringLiteral("start\nend")), *modified, hunks, hooks);
    ASSERT_TRUE(aio.complete);
    EXPECT_EQ(aio.counts.wordAdditions, 1);
    {
        // The added words go in after the first word, in the format before
        // them, and the original's break follows them.
        SCOPED_TRACE("All In One");
        const QTextDocument& view = *aio.allInOne;
        ASSERT_EQ(view.blockCount(), lines + 2);
        std::vector<std::pair<QString, bool>> first;
        for (auto it = view.begin().begin(); !it.atEnd(); ++it)
            first.emplace_back(it.fragment().text(), added(it.fragment().charFormat()));
        EXPECT_EQ(first, (std::vector<std::pair<QString, bool>>{{QStringLiteral("start"), false},
                                                                {QStringLiteral("w0 large tail"), true}}));
        expectAddedLines(view, 1, lines - 1, 1, false);
        EXPECT_EQ(view.findBlockByNumber(lines + 1).text(), QStringLiteral("end"));
        EXPECT_FALSE(added(view.lastBlock().begin().fragment().charFormat()));
    }
}

namespace {

// A document of the text with formats of its own on every paragraph:
// alternately bold and centred, italic with a margin.
std::unique_ptr<QTextDocument> formattedDocumentOf(const QString& text)
{
    auto doc = documentOf(text);
    int k = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next(), ++k) {
        QTextCursor c(b);
        QTextBlockFormat block;
        QTextCharFormat run;
        if (k % 2 == 0) {
            block.setAlignment(Qt::AlignHCenter);
            run.setFontWeight(QFont::Bold);
        } else {
            block.setTopMargin(4);
            run.setFontItalic(true);
        }
        c.setBlockFormat(block);
        c.setBlockCharFormat(run);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.setCharFormat(run);
    }
    return doc;
}

using Extents = std::vector<std::pair<qint32, qint32>>;

Extents extentsOf(const clsRTBDocument& doc)
{
    Extents e;
    for (qint32 k = 1; k <= doc.lParagraphCount; ++k)
        e.emplace_back(doc.GetFirstCharLocationOfParagraph(k), doc.GetLastCharLocationOfParagraph(k));
    return e;
}

} // namespace

// The merged view reads only the added and changed paragraphs of the
// modified document: built from a copy holding those alone it is the view
// built from the whole document, on every pair and on ranges outside it.
TEST(ViewCopies, TheMergedViewNeedsOnlyTheModifiedsAddedAndChangedParagraphs)
{
    const documents::ComparisonOptions options;
    const comparefiles::BuildHooks hooks = hooksFor(options);
    std::vector<std::pair<Pair, std::vector<Hunk>>> cases;
    for (const Pair& p : kPairs) {
        cases.emplace_back(p,
                           documents::compareTexts(editorText(p.original), editorText(p.modified), options).paragraphs);
    }
    cases.emplace_back(Pair{"outside", QStringLiteral("a b\nc"), QStringLiteral("a x\nc")},
                       std::vector<Hunk>{{'c', 1, 1, 1, 1}, {'c', 5, 6, 2, 2}, {'c', 2, 2, 7, 9}, {'a', 9, 9, 3, 4}});
    for (const auto& [p, hunks] : cases) {
        SCOPED_TRACE(p.name);
        const auto modified = formattedDocumentOf(p.modified);
        const auto sparse = comparefiles::copyForAllInOne(*modified, hunks);
        EXPECT_EQ(sparse->blockCount(), modified->blockCount());
        const comparefiles::BuiltViews whole =
            comparefiles::buildAllInOne(formattedDocumentOf(p.original), *modified, hunks, hooks);
        const comparefiles::BuiltViews fromCopy =
            comparefiles::buildAllInOne(formattedDocumentOf(p.original), *sparse, hunks, hooks);
        ASSERT_TRUE(whole.complete);
        ASSERT_TRUE(fromCopy.complete);
        EXPECT_EQ(fromCopy.allInOne->toHtml().toStdString(), whole.allInOne->toHtml().toStdString());
        EXPECT_EQ(fromCopy.additions->toHtml().toStdString(), whole.additions->toHtml().toStdString());
        EXPECT_EQ(fromCopy.changes->toHtml().toStdString(), whole.changes->toHtml().toStdString());
        EXPECT_EQ(fromCopy.deletions->toHtml().toStdString(), whole.deletions->toHtml().toStdString());
        EXPECT_EQ(countsOf(fromCopy.counts), countsOf(whole.counts));
        EXPECT_EQ(fromCopy.shifts.size(), whole.shifts.size());
        EXPECT_EQ(fromCopy.rangeEnds.size(), whole.rangeEnds.size());
    }
}

// The Side By Side views' indexes are their documents' indexes grown by
// the blanks the build reports: the same as indexing the views' text.
TEST(ViewCopies, SideBySideIndexesFollowFromTheDocumentsIndexes)
{
    const documents::ComparisonOptions options;
    const comparefiles::BuildHooks hooks = hooksFor(options);
    std::vector<std::pair<Pair, std::vector<Hunk>>> cases;
    for (const Pair& p : kPairs) {
        cases.emplace_back(p,
                           documents::compareTexts(editorText(p.original), editorText(p.modified), options).paragraphs);
    }
    cases.emplace_back(Pair{"outside", QStringLiteral("a b\nc"), QStringLiteral("a x\nc")},
                       std::vector<Hunk>{{'c', 1, 1, 1, 1}, {'c', 5, 6, 2, 2}, {'c', 2, 2, 7, 9}, {'a', 9, 9, 3, 4}});
    for (const auto& [p, hunks] : cases) {
        SCOPED_TRACE(p.name);
        comparefiles::BuiltViews built =
            comparefiles::buildSideBySide(documentOf(p.original), documentOf(p.modified), hunks, hooks);
        ASSERT_TRUE(built.complete);
        const std::pair<QString, std::unique_ptr<QTextDocument>*> sides[] = {{p.original, &built.original},
                                                                             {p.modified, &built.modified}};
        const std::vector<qint32>* grown[] = {&built.originalGrown, &built.modifiedGrown};
        for (int side = 0; side < 2; ++side) {
            RichEdit sourceBox, viewBox;
            clsRTBDocument source, view;
            source.Setup(&sourceBox);
            view.Setup(&viewBox);
            sourceBox.setText(editorText(sides[side].first));
            ASSERT_TRUE(source.ParagraphCollectionCreate());
            viewBox.adoptContents(std::move(*sides[side].second));
            ASSERT_TRUE(view.indexFromGrownCopy(source, *grown[side])) << side;
            const Extents fromGrowth = extentsOf(view);
            ASSERT_TRUE(view.ParagraphCollectionCreate());
            EXPECT_EQ(fromGrowth, extentsOf(view)) << side;
        }
    }
}

namespace {

// The line file's bytes the way the editor's route makes them: the file
// read as an editor reads it, soft hyphens replaced, then converted.
QByteArray editorLineBytes(const QByteArray& file, bool softHyphens)
{
    QString text = RichEdit::textOfFile(file);
    if (softHyphens)
        text.replace(QChar(0x00AD), QLatin1Char('-'));
    return comparefiles::lineFileBytes(text, true);
}

// Bytes drawn from pieces, seeded: breaks of every kind, characters the
// editor turns into breaks, Ctrl-Z, NUL, marks and characters of one to
// four bytes.
QByteArray mixOfPieces(unsigned seed, int count)
{
    static const QByteArray pieces[] = {
        "a",
        "word ",
        "\r",
        "\n",
        "\r\n",
        "\x1a",
        "\v",
        QByteArray(1, '\0'),
        "\xc2\xad",
        "\xe2\x80\xa8",
        "\xe2\x80\xa9",
        "\xef\xb7\x90",
        "\xef\xb7\x91",
        "\xc3\xa9",
        "\xe2\x82\xac",
        "\xf0\x9d\x84\x9e",
        "\xef\xbb\xbf",
        "\xef\xbf\xbf",
        "\t",
    };
    QByteArray bytes;
    for (int k = 0; k < count; ++k) {
        seed = seed * 1103515245u + 12345u;
        bytes += pieces[(seed >> 16) % std::size(pieces)];
    }
    return bytes;
}

} // namespace

// A plain-text file goes from its bytes to the engine's in one pass; the
// bytes must be those the editor's text gives, for every encoding the
// editor reads and wherever a byte to convert stands in the blocks the
// pass reads at once.
TEST(LineFiles, PlainFilesGiveTheBytesOfTheEditorsText)
{
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"CR LF breaks", "one two\r\nthree\r\n"},
        {"breaks of every kind", "a\nb\rc\r\r\nd\r\r\r\ne\n\rf\r"},
        {"a break at the start", "\nx"},
        {"line breaks, Ctrl-Z and NUL", QByteArray("a\vb\x1a\x1a c\0d\0", 10)},
        {"characters the editor turns into breaks",
         "a\xe2\x80\xa8 b\xe2\x80\xa9 c\xef\xb7\x90 d\xef\xb7\x91 e\xef\xbf\xbe\xef\xbf\xbf"},
        {"soft hyphens", "soft\xc2\xadhyphen\xc2\xad"},
        {"characters of two to four bytes", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e \xf4\x8f\xbf\xbf"},
        {"a mark inside", "a\xef\xbb\xbf"
                          "b"},
        {"byte-order mark", "\xef\xbb\xbfone\r\ntwo"},
        {"two marks", "\xef\xbb\xbf\xef\xbb\xbfone"},
        {"three marks", "\xef\xbb\xbf\xef\xbb\xbf\xef\xbb\xbf"},
        {"a mark alone", "\xef\xbb\xbf"},
        {"a mark before Windows-1252", "\xef\xbb\xbf"
                                       "caf\xe9\r\n"},
        {"Windows-1252", "caf\xe9 cr\xe8me\r\nna\xefve\n\x80\x81\x8d\x9f\xa0\xad\xff\x1a\r"},
        {"a character cut short at the end", "ok\r\n\xe2\x82"},
        {"an overlong form", "a\xc0\xaf"},
        {"an overlong three-byte form", "a\xe0\x80\xaf"},
        {"a surrogate", "a\xed\xa0\x80"},
        {"past U+10FFFF", "a\xf4\x90\x80\x80"},
        {"a lone continuation byte", "a\x80"
                                     "b"},
        {"a lead byte before a break", "a\xc3\r\nb"},
    };
    std::vector<std::pair<std::string, QByteArray>> files;
    for (const auto& [name, bytes] : cases) {
        // At the start, and after a run that ends at or near the edge of
        // a block of sixteen bytes, with text after it.
        for (const int before : {0, 1, 14, 15, 16, 17, 31}) {
            for (const int after : {0, 1, 16}) {
                files.emplace_back(std::string(name) + " after " + std::to_string(before) + ", before "
                                       + std::to_string(after),
                                   QByteArray(before, 'x') + bytes + QByteArray(after, 'y'));
            }
        }
        files.emplace_back(std::string(name) + " after CR LF lines",
                           QByteArray("ab\r\n").repeated(9) + bytes + QByteArray("\r\ncd"));
    }
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const QByteArray mix = mixOfPieces(seed, 300);
        files.emplace_back("mix " + std::to_string(seed), mix);
        // Bytes that are not UTF-8 after the pass has made its own buffer:
        // the whole file is Windows-1252.
        files.emplace_back("mix then Windows-1252 " + std::to_string(seed), mix + "\xe9" + mix);
    }
    files.emplace_back("a long text with CR LF breaks", QByteArray("some words on a line\r\n").repeated(5000));
    files.emplace_back("a long text with LF breaks", QByteArray("more words on another line\n").repeated(5000));
    // How far the bytes need no change, found as a file is read in blocks
    // of this size (0: not looked for).
    const auto unchangedInBlocks = [](const QByteArray& file, qsizetype block) {
        qsizetype unchanged = 0;
        bool found = false;
        for (qsizetype to = block; block > 0 && !found; to += block) {
            const bool moreToCome = to < file.size();
            unchanged = comparefiles::unchangedUpTo(QByteArrayView(file).first(qMin(to, file.size())), unchanged,
                                                    moreToCome, &found);
            if (!moreToCome)
                break;
        }
        return unchanged;
    };
    for (const auto& [name, file] : files) {
        SCOPED_TRACE(name);
        for (const bool softHyphens : {true, false}) {
            const std::string expected = editorLineBytes(file, softHyphens).toStdString();
            for (const qsizetype block : {0, 1, 5, 16, 1000}) {
                QByteArray bytes = file;
                ASSERT_TRUE(comparefiles::toLineFileBytes(bytes, softHyphens, nullptr, unchangedInBlocks(file, block)))
                    << softHyphens;
                EXPECT_EQ(bytes.toStdString(), expected) << softHyphens << ", blocks of " << block;
            }
        }
    }
    // UTF-16 is the caller's to decode: the bytes stay as they are.
    for (const QByteArray& utf16 : {QByteArray("\xff\xfe"
                                               "a\0",
                                               4),
                                    QByteArray("\xfe\xff\0a", 4)}) {
        QByteArray bytes = utf16;
        EXPECT_FALSE(comparefiles::toLineFileBytes(bytes, true));
        EXPECT_EQ(bytes, utf16);
    }
}

class UnseenViews : public WindowTest
{};

// The batch refresh of a run whose views nobody sees leaves the counts the
// built views leave, in either view, and no view claims to be fresh.
TEST_F(UnseenViews, BatchRefreshCountsAsTheBuiltViews)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString originalFile = folder.filePath(QStringLiteral("original.txt"));
    const QString modifiedFile = folder.filePath(QStringLiteral("modified.txt"));
    for (const Pair& p : kPairs) {
        SCOPED_TRACE(p.name);
        for (const auto& [file, text] : {std::pair{originalFile, p.original}, std::pair{modifiedFile, p.modified}}) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(editorText(text).toUtf8());
        }
        // One window for the four runs: each refresh replaces the last
        // one's views and counts.
        auto w = newWindow();
        w->CFO->sFileOriginal = originalFile;
        w->CFO->sFileModified = modifiedFile;
        for (const qint32 viewFormat : {1, 2}) {
            SCOPED_TRACE(viewFormat == 1 ? "All In One" : "Side By Side");
            Counts counts[2];
            for (const bool unseen : {false, true}) {
                w->setViewsUnseen(unseen);
                ASSERT_EQ(w->RefreshDisplayCommandLine(viewFormat), 0);
                counts[unseen] = windowtest::countsOf(*w);
            }
            EXPECT_FALSE(w->bViewFreshAIO);
            EXPECT_FALSE(w->bViewFreshSBS);
            EXPECT_EQ(w->rtbAIODiff->textLength() + w->rtbOriginalDiffFinal->textLength()
                          + w->rtbModifiedDiffFinal->textLength(),
                      0);
            EXPECT_EQ(counts[1], counts[0]);
        }
    }
}

// A batch run whose views nobody sees takes the documents' texts straight
// from their files, leaving the editors empty, and must come to what the
// window comes to with its editors loaded: the same counts and the same
// engine reports, byte for byte. Files with every kind of break, bytes
// that are not UTF-8, rich text, the batch sample pair and a pair of the
// same file.
TEST_F(UnseenViews, TextsTakenFromTheFilesGiveTheWindowsCountsAndReports)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto sample = [](const char* name) {
        QFile f(QStringLiteral(KESTRANE_TEST_DATA "/batch/") + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    struct FilePair
    {
        const char* name;
        const char* extension;
        QByteArray original;
        QByteArray modified;
    };
    const QByteArray rtfHead("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ");
    // Every byte value, NUL and Ctrl-Z among them: no text at all.
    QByteArray everyByte;
    for (int c = 0; c < 256; ++c)
        everyByte += char(c);
    const auto utf16 = [](const QString& text) {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return QByteArray("\xff\xfe") + QByteArray(encoder.encode(text));
    };
    // UTF-8 with LF breaks, which the one pass converts, and then a byte
    // that is not UTF-8.
    const QByteArray utf8Lines = QByteArray("caf\xc3\xa9 one\n").repeated(8);
    const FilePair pairs[] = {
        {"batch sample pair", "txt", sample("master.txt"), sample("source.txt")},
        {"breaks of every kind", "txt", QByteArray("one two\r\nthree\rfour\r\r\nfive\vsix\nseven"),
         QByteArray("one 2\r\nthree\nfour\r\rfive\vsix seven\n\n")},
        {"separators the editor turns into breaks", "txt",
         QByteArray("a \xe2\x80\xa8 b\xe2\x80\xa9 c \xef\xb7\x90 d\x1a e \xc2\xad f"),
         QByteArray("a \xe2\x80\xa8 b\xe2\x80\xa9 x \xef\xb7\x91 d\x1a e - f g")},
        {"bytes that are not UTF-8", "txt", QByteArray("caf\xe9 cr\xe8me\r\nna\xefve"),
         QByteArray("caf\xe9 cr\xe8me br\xfbl\xe9\r\nna\xefve")},
        {"byte order mark and tabs", "txt", QByteArray("\xef\xbb\xbfone\ttwo\r\nthree"),
         QByteArray("\xef\xbb\xbfone\ttwo\r\nthree four\r\n")},
        {"empty original", "txt", QByteArray(), QByteArray("a b\r\nc")},
        {"rich text", "rtf",
         rtfHead + "First {\\b bold} words\\par Second\\line line\\par\\pard Third \\u8364? euro\\par }",
         rtfHead + "First {\\i bold} word\\par Second\\line lines\\par\\pard Third \\u8364? euros\\par Fourth\\par }"},
        {"the same file", "txt", QByteArray("same words\r\non both sides\r\n"),
         QByteArray("same words\r\non both sides\r\n")},
        {"the same lines with other breaks", "txt", QByteArray("same words\r\non both sides\r\n"),
         QByteArray("same words\non both sides\n")},
        {"UTF-8 until the last line", "txt", utf8Lines + "na\xefve", utf8Lines + "na\xefve words"},
        {"no text at all", "txt", everyByte + "\r\nend", everyByte.right(200) + "\r\nend\r\n"},
        {"breaks and marks at the edges of blocks", "txt",
         QByteArray("\xef\xbb\xbf\xef\xbb\xbf"
                    "0123456789abcd\r\r\n0123456789abc\xc2\xad\xe2\x80\xa8z\r"),
         QByteArray("0123456789abcd\r\r\n0123456789abc-\vz y\r")},
        {"UTF-16", "txt", utf16(QStringLiteral("one two\r\nthree\u00ad")),
         utf16(QStringLiteral("one 2\nthree\u00ad four"))},
    };
    const QString report = folder.filePath(QStringLiteral("report"));
    const auto reportOf = [&](frmCompareFiles& w, qint32 format, qint32 style) {
        QFile::remove(report);
        w.MLQMacroDiff->SetReportFileMaster(QStringLiteral("master"));
        w.MLQMacroDiff->SetReportFileSource(QStringLiteral("source"));
        EXPECT_EQ(CreateReport(w, report, format, style), 0) << format;
        QFile f(report);
        // A report made in another second differs in its date alone.
        return tst::normalizedReport(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), folder.path());
    };
    for (const FilePair& p : pairs) {
        SCOPED_TRACE(p.name);
        const QString originalFile = folder.filePath(QStringLiteral("original.") + QLatin1String(p.extension));
        const QString modifiedFile = folder.filePath(QStringLiteral("modified.") + QLatin1String(p.extension));
        for (const auto& [file, bytes] : {std::pair{originalFile, p.original}, std::pair{modifiedFile, p.modified}}) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        auto w = newWindow();
        w->CFO->sFileOriginal = originalFile;
        w->CFO->sFileModified = modifiedFile;
        for (const qint32 viewFormat : {1, 2}) {
            SCOPED_TRACE(viewFormat == 1 ? "All In One" : "Side By Side");
            Counts counts[2];
            QList<QByteArray> reports[2];
            qint32 differences[2] = {-1, -1};
            for (const bool unseen : {false, true}) {
                w->setViewsUnseen(unseen);
                ASSERT_EQ(w->RefreshDisplayCommandLine(viewFormat), 0);
                counts[unseen] = windowtest::countsOf(*w);
                differences[unseen] = w->MLQMacroDiff->FileCompareResultsCount();
                for (const auto& [format, style] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 0}, std::pair{3, 0}})
                    reports[unseen].push_back(reportOf(*w, format, style));
                if (unseen) {
                    EXPECT_EQ(w->rtbOriginal->textLength() + w->rtbModified->textLength(), 0);
                }
            }
            EXPECT_EQ(counts[1], counts[0]);
            EXPECT_EQ(differences[1], differences[0]);
            for (qsizetype r = 0; r < reports[0].size(); ++r) {
                // The comma-separated report of no differences is empty.
                EXPECT_TRUE(!reports[0][r].isEmpty() || differences[0] == 0) << r;
                EXPECT_EQ(reports[1][r].toStdString(), reports[0][r].toStdString()) << r;
            }
        }
        w->setViewsUnseen(false);
    }
}
