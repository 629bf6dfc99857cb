// The Side By Side view built by a real comparison: both documents marked
// where they differ, word by word inside changed paragraphs, with the same
// paragraphs as the documents, plus the summaries and counts.
#include "tst_navigationfixture.h"

#include <QTimer>

#include <functional>

using namespace windowtest;

namespace {

class SideBySide : public NavigationTest
{
protected:
    // Opens a window, applies the options, puts in the two texts and shows the view, then hands
    // the window to the test. The options must come before showSideBySide, which leaves the
    // finished comparison behind; a setting made later would not be in the marks.
    std::unique_ptr<frmCompareFiles> compareSideBySide(const QString& original, const QString& modified,
                                                       const std::function<void(frmCompareFiles&)>& options = {})
    {
        auto w = openWindow();
        if (options)
            options(*w);
        w->rtbOriginal->setText(original);
        w->rtbModified->setText(modified);
        showSideBySide(*w);
        return w;
    }
};

} // namespace

// The texts differ in three places, numbered in one sequence over all kinds: paragraph 1 is
// changed, paragraph 3 of the original is deleted, paragraph 4 of the modified text is added. The
// numbers 1, 2 and 3 come back in the markers of the three summaries.
TEST_F(SideBySide, WorkedExample)
{
    auto w = compareSideBySide(QStringLiteral("one two three\nkeep\ngone\nend\n"),
                               QStringLiteral("one 2 three\nkeep\nend\nnew line\n"));
    ASSERT_FALSE(w->allInOneShown());
    EXPECT_EQ(shownPage(*w), w->rtbOriginalDiffFinal->parentWidget());
    EXPECT_TRUE(w->bViewFreshSBS);
    // The comparison ends on the first difference, selected in all four;
    // the views show one character of it.
    EXPECT_EQ(w->panelText(3), QStringLiteral("[1] Change at paragraph: 1"));
    EXPECT_EQ(w->rtbOriginal->SelText(), QStringLiteral("one two three\r\n"));
    EXPECT_EQ(w->rtbModified->SelText(), QStringLiteral("one 2 three\r\n"));
    EXPECT_EQ(w->rtbOriginalDiffFinal->SelStart(), 0);
    EXPECT_EQ(w->rtbOriginalDiffFinal->SelLength(), 1);
    EXPECT_EQ(w->rtbModifiedDiffFinal->SelLength(), 1);

    // The changed paragraph carries one extra blank at its end in both views; the unchanged,
    // deleted and added ones don't. The closing empty entry is the paragraph after the final
    // break.
    EXPECT_EQ(paragraphs(w->rtbOriginalDiffFinal),
              (QStringList{QStringLiteral("one two three "), QStringLiteral("keep"), QStringLiteral("gone"),
                           QStringLiteral("end"), QString()}));
    EXPECT_EQ(paragraphs(w->rtbModifiedDiffFinal),
              (QStringList{QStringLiteral("one 2 three "), QStringLiteral("keep"), QStringLiteral("end"),
                           QStringLiteral("new line"), QString()}));
    // The blanks on both sides of the differing word belong to its run, so the next run starts
    // right at three. Paragraph numbers count from 0 here, unlike those in the summaries.
    EXPECT_EQ(runsOfParagraph(w->rtbOriginalDiffFinal, 0),
              (std::vector<TextRun>{{QStringLiteral("one"), kPlain},
                                    {QStringLiteral(" two "), kChangedOriginal},
                                    {QStringLiteral("three "), kPlain}}));
    EXPECT_EQ(runsOfParagraph(w->rtbModifiedDiffFinal, 0),
              (std::vector<TextRun>{{QStringLiteral("one"), kPlain},
                                    {QStringLiteral(" 2 "), kChangedModified},
                                    {QStringLiteral("three "), kPlain}}));
    EXPECT_EQ(runsOfParagraph(w->rtbOriginalDiffFinal, 2), (std::vector<TextRun>{{QStringLiteral("gone"), kDeleted}}));
    // The deletion leaves end at index 3 in the original and at 2 in the modified text; it is the
    // same paragraph and stays plain in both.
    EXPECT_EQ(runsOfParagraph(w->rtbOriginalDiffFinal, 3), (std::vector<TextRun>{{QStringLiteral("end"), kPlain}}));
    EXPECT_EQ(runsOfParagraph(w->rtbModifiedDiffFinal, 2), (std::vector<TextRun>{{QStringLiteral("end"), kPlain}}));
    EXPECT_EQ(runsOfParagraph(w->rtbModifiedDiffFinal, 3),
              (std::vector<TextRun>{{QStringLiteral("new line"), kAdded}}));

    // The counts are changed, added and deleted paragraphs, then changed, added and deleted words
    // inside changed paragraphs. Replacing two by 2 is one changed word; whole paragraphs that
    // come or go add nothing to the last three.
    EXPECT_EQ(countsOf(*w), (Counts{1, 1, 1, 1, 0, 0}));
    // (3) is the paragraph's number in the original, since gone has no place in the modified text.
    // The addition below gives its number in the modified text instead.
    EXPECT_EQ(paragraphs(w->rtbDeletions),
              (QStringList{QStringLiteral("------- Deletions Summary. 1 deletions found -------"),
                           QStringLiteral("<<<2>>> Deletion of 1 line at paragraph (3)"), QStringLiteral("gone"),
                           QString()}));
    EXPECT_EQ(paragraphs(w->rtbAdditions),
              (QStringList{QStringLiteral("+++++++ Additions Summary. 1 additions found +++++++"),
                           QStringLiteral("<<<3>>> Addition of 1 line at paragraph (4)"), QStringLiteral("new line"),
                           QString()}));
    // Both marked versions under one marker, the original first.
    EXPECT_EQ(paragraphs(w->rtbChanges),
              (QStringList{QStringLiteral("^^^^^^^ Change Summary. 1 changes found ^^^^^^^"),
                           QStringLiteral("<<<1>>> 1 change at paragraph (1) "), QStringLiteral("one two three "),
                           QStringLiteral("one 2 three "), QString()}));
    // Index 3 is the modified version, after heading, marker and original version. The summary
    // keeps its word marks.
    EXPECT_EQ(runsOfParagraph(w->rtbChanges, 3), (std::vector<TextRun>{{QStringLiteral("one"), kPlain},
                                                                       {QStringLiteral(" 2 "), kChangedModified},
                                                                       {QStringLiteral("three "), kPlain}}));
}

// One comparison and what it must leave: the paragraphs of both views, the runs of a single
// paragraph and the counts. An empty options function means the settings stay as they are, and
// runsParagraph counts from 0.
struct SbsCase
{
    const char* name;
    QString original;
    QString modified;
    std::function<void(frmCompareFiles&)> options;
    QStringList originalView;
    QStringList modifiedView;
    bool modifiedSide; // which view the runs are read from
    int runsParagraph;
    std::vector<TextRun> runs;
    Counts counts;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case. It
// has to stay in the namespace of SbsCase for that.
void PrintTo(const SbsCase& c, std::ostream* os)
{
    *os << c.name;
}

class SideBySideCases : public SideBySide, public ::testing::WithParamInterface<SbsCase>
{};

TEST_P(SideBySideCases, MarksBothViews)
{
    const SbsCase& c = GetParam();
    auto w = compareSideBySide(c.original, c.modified, c.options);
    EXPECT_EQ(paragraphs(w->rtbOriginalDiffFinal), c.originalView);
    EXPECT_EQ(paragraphs(w->rtbModifiedDiffFinal), c.modifiedView);
    // Nothing is inserted: both views keep their documents' paragraphs.
    EXPECT_EQ(w->crtbOriginalDiffFinal.lParagraphCount, w->crtbOriginal.lParagraphCount);
    // A paragraph number can therefore be used for a document and its view alike.
    EXPECT_EQ(w->crtbModifiedDiffFinal.lParagraphCount, w->crtbModified.lParagraphCount);
    RichEdit* side = c.modifiedSide ? w->rtbModifiedDiffFinal : w->rtbOriginalDiffFinal;
    EXPECT_EQ(runsOfParagraph(side, c.runsParagraph), c.runs);
    EXPECT_EQ(countsOf(*w), c.counts);
}

// A word added to a paragraph gives one changed paragraph and one added word, {1, 0, 0, 0, 1, 0},
// and both views take the extra blank although the original has nothing marked. Showing changes
// similarly gives the word kChangedModified, for a deleted word on the original side too, and
// leaves the counts as they are. The names become part of the test names, so they must be unique
// and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SideBySideCases,
    ::testing::Values(SbsCase{"AddedParagraphOnlyOnTheModifiedSide",
                              QStringLiteral("a\nc\n"),
                              QStringLiteral("a\nb\nc\n"),
                              {},
                              {QStringLiteral("a"), QStringLiteral("c"), QString()},
                              {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString()},
                              true,
                              1,
                              {{QStringLiteral("b"), kAdded}},
                              {0, 1, 0, 0, 0, 0}},
                      SbsCase{"DeletedParagraphOnlyOnTheOriginalSide",
                              QStringLiteral("a\nb\nc\n"),
                              QStringLiteral("a\nc\n"),
                              {},
                              {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString()},
                              {QStringLiteral("a"), QStringLiteral("c"), QString()},
                              false,
                              1,
                              {{QStringLiteral("b"), kDeleted}},
                              {0, 0, 1, 0, 0, 0}},
                      // A last paragraph without a line break is marked like any other,
                      // and replacing it adds no paragraph.
                      SbsCase{"ChangedLastParagraphWithoutBreak",
                              QStringLiteral("a\nb"),
                              QStringLiteral("a\nc"),
                              {},
                              {QStringLiteral("a"), QStringLiteral("b ")},
                              {QStringLiteral("a"), QStringLiteral("c ")},
                              true,
                              1,
                              {{QStringLiteral("c "), kChangedModified}},
                              {1, 0, 0, 1, 0, 0}},
                      SbsCase{"AddedLastParagraphWithoutBreak",
                              QStringLiteral("a"),
                              QStringLiteral("a\nb"),
                              {},
                              {QStringLiteral("a")},
                              {QStringLiteral("a"), QStringLiteral("b")},
                              true,
                              1,
                              {{QStringLiteral("b"), kAdded}},
                              {0, 1, 0, 0, 0, 0}},
                      SbsCase{"AddedWordInTheAdditionFormat",
                              QStringLiteral("The cat sat\n"),
                              QStringLiteral("The black cat sat\n"),
                              {},
                              {QStringLiteral("The cat sat "), QString()},
                              {QStringLiteral("The black cat sat "), QString()},
                              true,
                              0,
                              {{QStringLiteral("The"), kPlain},
                               {QStringLiteral(" black "), kAdded},
                               {QStringLiteral("cat sat "), kPlain}},
                              {1, 0, 0, 0, 1, 0}},
                      SbsCase{"AddedWordShownSimilarly",
                              QStringLiteral("The cat sat\n"),
                              QStringLiteral("The black cat sat\n"),
                              [](frmCompareFiles& w) { w.CFO->bShowSubParagraphChangesSimilarly = true; },
                              {QStringLiteral("The cat sat "), QString()},
                              {QStringLiteral("The black cat sat "), QString()},
                              true,
                              0,
                              {{QStringLiteral("The"), kPlain},
                               {QStringLiteral(" black "), kChangedModified},
                               {QStringLiteral("cat sat "), kPlain}},
                              {1, 0, 0, 0, 1, 0}},
                      SbsCase{"DeletedWordShownSimilarly",
                              QStringLiteral("The black cat sat\n"),
                              QStringLiteral("The cat sat\n"),
                              [](frmCompareFiles& w) { w.CFO->bShowSubParagraphChangesSimilarly = true; },
                              {QStringLiteral("The black cat sat "), QString()},
                              {QStringLiteral("The cat sat "), QString()},
                              false,
                              0,
                              {{QStringLiteral("The"), kPlain},
                               {QStringLiteral(" black "), kChangedModified},
                               {QStringLiteral("cat sat "), kPlain}},
                              {1, 0, 0, 0, 0, 1}}),
    [](const ::testing::TestParamInfo<SbsCase>& param) { return std::string(param.param.name); });

// The build reports its progress per difference; an abort leaves neither
// part of the new views nor the previous ones.
TEST_F(SideBySide, ProgressAndAbort)
{
    auto w = openWindow();
    // Side by side is switched on first, so that compareTexts below builds this view.
    showSideBySide(*w);
    ASSERT_FALSE(w->allInOneShown());
    QStringList progress;
    // The abort is asked for from inside the build, at index 0, after the panel text of that call
    // has been noted.
    w->onBuildStep = [&](qint32 index) {
        progress << w->panelText(3);
        if (index == 0)
            w->Abort();
    };
    compareTexts(*w, QStringLiteral("first\nmid\nlast\n"), QStringLiteral("first changed\nmid\nlast changed\n"));
    // Two changed paragraphs make two differences and two calls; the text noted at the second
    // stands at one of two, 50.0%.
    ASSERT_EQ(progress.size(), 2);
    EXPECT_EQ(progress.at(1), QStringLiteral("Document 50.0% Done. Click here to Abort."));
    EXPECT_EQ(w->panelText(3), QStringLiteral("Compare Aborted"));
    EXPECT_EQ(w->rtbOriginalDiffFinal->Text(), QString());
    EXPECT_EQ(w->rtbModifiedDiffFinal->Text(), QString());
    // The abandoned result leaves nothing to navigate by: the view does not count as fresh, and
    // the list of differences and the change count are empty.
    EXPECT_FALSE(w->bViewFreshSBS);
    EXPECT_EQ(w->cmboChangeListing->count(), 0);
    EXPECT_EQ(w->NumParagraphChanges, 0);
    EXPECT_TRUE(w->bReindexOriginal);
}

// Words both sides have are never marked on either side.
TEST_F(SideBySide, UnchangedWordsAreNeverMarked)
{
    // The cafe sentence is paragraph 3 on one side and 2 on the other, and it has gained coffee.
    // Its last word comes after that insertion and is on both sides, so it must stay plain despite
    // the shift in paragraph and position.
    auto w = compareSideBySide(
        QStringLiteral("Head\nBicycles travel free on weekdays.\nThe cafe serves tea and oat biscuits.\nTail\n"),
        QStringLiteral("Head\nThe cafe serves tea, coffee and oat biscuits.\nDogs are welcome.\nTail\n"));
    for (RichEdit* side : {w->rtbOriginalDiffFinal, w->rtbModifiedDiffFinal}) {
        const QString text = side->Text();
        const int at = int(text.indexOf(QStringLiteral("biscuits.")));
        // If the word were not found, the search would give -1 and the loop would start before the
        // text.
        ASSERT_GE(at, 0);
        // The word and its full stop are 9 characters, checked one by one.
        for (int i = at; i < at + 9; ++i)
            EXPECT_EQ(styleAt(side, i), kPlain) << i;
    }
}

// The views are built off the window's thread: the window keeps handling
// events meanwhile, shows the progress, and an abort stops the build.
TEST_F(SideBySide, AbortWhileTheViewsAreBuilt)
{
    QString original, modified;
    // Each even i differs in one word, which makes 2000 changed paragraphs with unchanged ones
    // between them. That many differences are meant to keep the build busy long enough for the
    // timer to fire.
    for (int i = 0; i < 4000; ++i) {
        original += QStringLiteral("paragraph %1 stays the same here\n").arg(i);
        modified += QStringLiteral("paragraph %1 stays the %2 here\n")
                        .arg(i)
                        .arg(i % 2 ? QStringLiteral("same") : QStringLiteral("other"));
    }
    auto w = openWindow();
    showSideBySide(*w);
    bool sawProgress = false;
    QTimer watch;
    // The timer lives on this thread, so it can fire during compareTexts only if events are
    // handled meanwhile. A tick that finds the progress text in the panel asks for the abort.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (w->panelText(3).startsWith(QStringLiteral("Document "))) {
            sawProgress = true;
            w->Abort();
        }
    });
    watch.start(1);
    compareTexts(*w, original, modified);
    // compareTexts returns once the build has ended, so the timer can stop before the results are
    // read.
    watch.stop();
    // Without this check, an abort that came from elsewhere before progress was seen would pass
    // too.
    EXPECT_TRUE(sawProgress);
    EXPECT_EQ(w->panelText(3), QStringLiteral("Compare Aborted"));
    EXPECT_EQ(w->rtbOriginalDiffFinal->Text(), QString());
    EXPECT_EQ(w->NumParagraphChanges, 0);
    EXPECT_EQ(w->cmboChangeListing->count(), 0);
}
