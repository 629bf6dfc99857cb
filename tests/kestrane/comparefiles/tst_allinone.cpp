// The All In One view built by a real comparison: two documents typed into
// the editors, both passes through the engine, and the merged view, the
// summaries, the counts and the status texts a user then sees.
#include "tst_windowfixture.h"

#include "kestrane/comparefiles/wordroutines.h"
#include "matchloom/control/cmatchloomctrl.h"

#include <QComboBox>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTextCursor>

#include <functional>

using namespace windowtest;

namespace {

void expectCounts(const frmCompareFiles& w, const Counts& want)
{
    EXPECT_EQ(countsOf(w), want);
}

} // namespace

class AllInOne : public WindowTest
{};

// Every kind of difference in one small pair: a changed word in the first
// paragraph, a deleted third paragraph and an added last one.
TEST_F(AllInOne, WorkedExample)
{
    auto w = newWindow();
    compareTexts(*w, QStringLiteral("one two three\nkeep\ngone\nend\n"),
                 QStringLiteral("one 2 three\nkeep\nend\nnew line\n"));

    EXPECT_EQ(paragraphs(w->rtbAIODiff),
              (QStringList{QStringLiteral("one two 2  three"), QStringLiteral("keep"), QStringLiteral("gone"),
                           QStringLiteral("end"), QStringLiteral("new line"), QString()}));
    EXPECT_EQ(runsOfParagraph(w->rtbAIODiff, 0), (std::vector<TextRun>{{QStringLiteral("one"), kPlain},
                                                                       {QStringLiteral(" two"), kChangedOriginal},
                                                                       {QStringLiteral(" 2 "), kChangedModified},
                                                                       {QStringLiteral(" "), kChangedOriginal},
                                                                       {QStringLiteral("three"), kPlain}}));
    EXPECT_EQ(runsOfParagraph(w->rtbAIODiff, 1), (std::vector<TextRun>{{QStringLiteral("keep"), kPlain}}));
    EXPECT_EQ(runsOfParagraph(w->rtbAIODiff, 2), (std::vector<TextRun>{{QStringLiteral("gone"), kDeleted}}));
    EXPECT_EQ(runsOfParagraph(w->rtbAIODiff, 3), (std::vector<TextRun>{{QStringLiteral("end"), kPlain}}));
    EXPECT_EQ(runsOfParagraph(w->rtbAIODiff, 4), (std::vector<TextRun>{{QStringLiteral("new line"), kAdded}}));

    expectCounts(*w, {1, 1, 1, 1, 0, 0});
    EXPECT_EQ(paragraphs(w->rtbDeletions),
              (QStringList{QStringLiteral("------- Deletions Summary. 1 deletions found -------"),
                           QStringLiteral("<<<2>>> Deletion of 1 line at paragraph (3)"), QStringLiteral("gone"),
                           QString()}));
    EXPECT_EQ(paragraphs(w->rtbAdditions),
              (QStringList{QStringLiteral("+++++++ Additions Summary. 1 additions found +++++++"),
                           QStringLiteral("<<<3>>> Addition of 1 line at paragraph (4)"), QStringLiteral("new line"),
                           QString()}));
    EXPECT_EQ(paragraphs(w->rtbChanges), (QStringList{QStringLiteral("^^^^^^^ Change Summary. 1 changes found ^^^^^^^"),
                                                      QStringLiteral("<<<1>>> 1 change at paragraph (1) "),
                                                      QStringLiteral("one two 2  three"), QString()}));
    EXPECT_EQ(runsOfParagraph(w->rtbAdditions, 2), (std::vector<TextRun>{{QStringLiteral("new line"), kAdded}}));

    ASSERT_EQ(w->cmboChangeListing->count(), 3);
    EXPECT_EQ(w->cmboChangeListing->itemText(0), QStringLiteral("[1] 1 change at paragraph (1) :\"one two three\""));
    EXPECT_EQ(w->cmboChangeListing->itemText(1), QStringLiteral("[2] Deletion of 1 line at paragraph (3) : \"gone\""));
    EXPECT_EQ(w->cmboChangeListing->itemText(2),
              QStringLiteral("[3] Addition of 1 line at paragraph (4) : \"new line\""));

    // The comparison ends on the first difference.
    EXPECT_EQ(w->lCurrentDifference, 1);
    EXPECT_EQ(w->panelText(3), QStringLiteral("[1] Change at paragraph: 1"));
    EXPECT_TRUE(w->panelText(5).contains(QLatin1Char(':'))) << w->panelText(5).toStdString();
    EXPECT_TRUE(w->panelText(2).isEmpty());
    EXPECT_TRUE(w->bViewFreshAIO);
    EXPECT_FALSE(w->bReindexOriginal);
    EXPECT_TRUE(w->rbShowChanges->isEnabled() && w->rbShowAdditions->isEnabled() && w->rbShowDeletions->isEnabled());
}

// The view's index follows the inserted text, so each difference is found
// at its place in the merged view.
TEST_F(AllInOne, NavigationFindsEachDifferenceInTheMergedView)
{
    auto w = newWindow();
    w->CFO->bSelectTextInDiffViewer = true;
    compareTexts(*w, QStringLiteral("one two three\nkeep\ngone\nend\ntail\n"),
                 QStringLiteral("one 2 three\nkeep\nend\nnew line\ntail\n"));
    struct Step
    {
        int difference;
        QString viewSelection;
        QString status;
    } steps[] = {
        {1, QStringLiteral("one two 2  three\r\n"), QStringLiteral("[1] Change at paragraph: 1")},
        {2, QStringLiteral("gone\r\n"), QStringLiteral("[2] Deletion of 1 line at paragraph: 3")},
        {3, QStringLiteral("new line"), QStringLiteral("[3] Addition of 1 line at paragraph: 4")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.difference);
        w->lCurrentDifference = step.difference;
        w->GoToDifference(true);
        EXPECT_EQ(w->rtbAIODiff->SelText(), step.viewSelection);
        EXPECT_EQ(w->panelText(3), step.status);
        EXPECT_EQ(w->cmboChangeListing->currentIndex(), step.difference - 1);
    }
}

struct AioCase
{
    const char* name;
    QString original;
    QString modified;
    std::function<void(frmCompareFiles&)> options;
    QStringList view;
    // Paragraph of the view and its expected runs (empty: not checked).
    int runsParagraph;
    std::vector<TextRun> runs;
    Counts counts;
    QString firstMarker; // second paragraph of the summary box that holds it
};

void PrintTo(const AioCase& c, std::ostream* os)
{
    *os << c.name;
}

class AllInOneCases : public AllInOne, public ::testing::WithParamInterface<AioCase>
{};

TEST_P(AllInOneCases, BuildsTheMergedView)
{
    const AioCase& c = GetParam();
    auto w = newWindow();
    if (c.options)
        c.options(*w);
    compareTexts(*w, c.original, c.modified);

    if (!c.view.isEmpty()) {
        EXPECT_EQ(paragraphs(w->rtbAIODiff), c.view);
    } else {
        // Without additions the view keeps the original's paragraphs.
        EXPECT_EQ(paragraphs(w->rtbAIODiff).size(), paragraphs(w->rtbOriginal).size());
    }
    if (!c.runs.empty()) {
        EXPECT_EQ(runsOfParagraph(w->rtbAIODiff, c.runsParagraph), c.runs);
    }
    expectCounts(*w, c.counts);
    if (!c.firstMarker.isEmpty()) {
        RichEdit* box = c.counts.changes ? w->rtbChanges : c.counts.additions ? w->rtbAdditions : w->rtbDeletions;
        EXPECT_EQ(paragraphs(box).value(1), c.firstMarker);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AllInOneCases,
    ::testing::Values(AioCase{"AdditionAtTheTop",
                              QStringLiteral("b\nc\n"),
                              QStringLiteral("a1\na2\nb\nc\n"),
                              {},
                              {QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("b"), QStringLiteral("c"),
                               QString()},
                              1,
                              {{QStringLiteral("a2"), kAdded}},
                              {0, 1, 0, 0, 0, 0},
                              QStringLiteral("<<<1>>> Addition of 2 lines at paragraph (0) ")},
                      AioCase{"DeletionAtTheTop",
                              QStringLiteral("a\nb\n"),
                              QStringLiteral("b\n"),
                              {},
                              {QStringLiteral("a"), QStringLiteral("b"), QString()},
                              0,
                              {{QStringLiteral("a"), kDeleted}},
                              {0, 0, 1, 0, 0, 0},
                              QStringLiteral("<<<1>>> Deletion of 1 line at paragraph (1)")},
                      // One original paragraph becomes three: the modified paragraphs
                      // follow the replaced word with their breaks, the rest stays plain.
                      AioCase{"MultiParagraphChange",
                              QStringLiteral("head\nred sky\nblue sea\ntail\n"),
                              QStringLiteral("head\nred sun\nnew\nmore\nblue sea\ntail\n"),
                              {},
                              {QStringLiteral("head"), QStringLiteral("red sky sun"), QStringLiteral("new"),
                               QStringLiteral("more "), QStringLiteral("blue sea"), QStringLiteral("tail"), QString()},
                              1,
                              {{QStringLiteral("red"), kPlain},
                               {QStringLiteral(" sky"), kChangedOriginal},
                               {QStringLiteral(" sun"), kChangedModified}},
                              {1, 0, 0, 1, 0, 0},
                              QStringLiteral("<<<1>>> 3 changes at paragraph (2) ")},
                      AioCase{"NoDifferences",
                              QStringLiteral("same\ntext\n"),
                              QStringLiteral("same\ntext\n"),
                              {},
                              {QStringLiteral("same"), QStringLiteral("text"), QString()},
                              0,
                              {{QStringLiteral("same"), kPlain}},
                              {0, 0, 0, 0, 0, 0},
                              QString()},
                      AioCase{"IgnoreCase",
                              QStringLiteral("Hello World\n"),
                              QStringLiteral("hello world\n"),
                              [](frmCompareFiles& w) { w.CFO->bIgnoreCase = true; },
                              {QStringLiteral("Hello World"), QString()},
                              0,
                              {{QStringLiteral("Hello World"), kPlain}},
                              {0, 0, 0, 0, 0, 0},
                              QString()},
                      AioCase{"IgnoreWhiteSpaceInsideWords",
                              QStringLiteral("a  b\nx\n"),
                              QStringLiteral("a b\ny\n"),
                              [](frmCompareFiles& w) { w.CFO->bIgnoreWhiteSpace = true; },
                              {QStringLiteral("a  b"), QStringLiteral("xy "), QString()},
                              0,
                              {{QStringLiteral("a  b"), kPlain}},
                              {1, 0, 0, 1, 0, 0},
                              QStringLiteral("<<<1>>> 1 change at paragraph (2) ")},
                      // Paragraphs matching the pattern are not differences.
                      AioCase{"IgnorePatternOnParagraphs",
                              QStringLiteral("#one\nbody\n"),
                              QStringLiteral("#two\nbody\n"),
                              [](frmCompareFiles& w) { w.CFO->sIgnoreRegularExpression = QStringLiteral("^#"); },
                              {QStringLiteral("#one"), QStringLiteral("body"), QString()},
                              0,
                              {{QStringLiteral("#one"), kPlain}},
                              {0, 0, 0, 0, 0, 0},
                              QString()},
                      // The word pass sees every word unless the pattern applies to it too.
                      AioCase{"IgnorePatternOnBothPasses",
                              QStringLiteral("a #x b c\n"),
                              QStringLiteral("a #y b d\n"),
                              [](frmCompareFiles& w) {
                                  w.CFO->sIgnoreRegularExpression = QStringLiteral("^#");
                                  w.CFO->bIgnoreRegExOnBothPasses = true;
                              },
                              {QStringLiteral("a #x b c d "), QString()},
                              0,
                              {{QStringLiteral("a #x b"), kPlain},
                               {QStringLiteral(" c"), kChangedOriginal},
                               {QStringLiteral(" d "), kChangedModified}},
                              {1, 0, 0, 1, 0, 0},
                              QStringLiteral("<<<1>>> 1 change at paragraph (1) ")},
                      AioCase{"WordAdditionShownSimilarly",
                              QStringLiteral("The cat sat\n"),
                              QStringLiteral("The black cat sat\n"),
                              [](frmCompareFiles& w) { w.CFO->bShowSubParagraphChangesSimilarly = true; },
                              {QStringLiteral("The black  cat sat"), QString()},
                              0,
                              {{QStringLiteral("The"), kPlain},
                               {QStringLiteral(" black "), kChangedModified},
                               {QStringLiteral(" cat sat"), kPlain}},
                              {1, 0, 0, 0, 1, 0},
                              QStringLiteral("<<<1>>> 1 change at paragraph (1) ")},
                      // A Ctrl-Z inside a document must not end what the engine reads:
                      // the difference after it is still found.
                      AioCase{"CtrlZDoesNotCutTheComparisonShort",
                              QStringLiteral("a\n\x1A stop\nsame\nold\n"),
                              QStringLiteral("a\n\x1A stop\nsame\nnew\n"),
                              {},
                              {},
                              3,
                              {{QStringLiteral("old"), kChangedOriginal}, {QStringLiteral("new "), kChangedModified}},
                              {1, 0, 0, 1, 0, 0},
                              QStringLiteral("<<<1>>> 1 change at paragraph (4) ")}),
    [](const ::testing::TestParamInfo<AioCase>& param) { return std::string(param.param.name); });

TEST_F(AllInOne, NoDifferencesReportsSoEverywhere)
{
    auto w = newWindow();
    compareTexts(*w, QStringLiteral("same\n"), QStringLiteral("same\n"));
    EXPECT_EQ(w->panelText(3), QStringLiteral("Compare Completed. No differences detected."));
    EXPECT_EQ(paragraphs(w->rtbDeletions).value(0),
              QStringLiteral("------- Deletions Summary. No deletions found -------"));
    EXPECT_EQ(paragraphs(w->rtbAdditions).value(0),
              QStringLiteral("+++++++ Additions Summary. No additions found +++++++"));
    EXPECT_EQ(paragraphs(w->rtbChanges).value(0), QStringLiteral("^^^^^^^ Change Summary. No changes found ^^^^^^^"));
    EXPECT_FALSE(w->rbShowAdditions->isEnabled());
    EXPECT_FALSE(w->rbShowDeletions->isEnabled());
    EXPECT_FALSE(w->rbShowChanges->isEnabled());
    EXPECT_TRUE(w->rbShowAll->isChecked());
    EXPECT_EQ(w->cmboChangeListing->count(), 0);
}

// A pattern a former run left in the word engine's state must not hide word
// differences once the user no longer applies it to the word pass.
TEST_F(AllInOne, WordPassRunsWithoutAStalePattern)
{
    auto w = newWindow();
    w->MLQMiniDiff->SetFileIgnoreRegularExpression(QStringLiteral("."));
    w->MLQMiniDiff->SetFileUseIgnoreRegularExpression(true);
    w->CFO->bIgnoreRegExOnBothPasses = false;
    compareTexts(*w, QStringLiteral("a b c\n"), QStringLiteral("a x c\n"));
    EXPECT_FALSE(w->MLQMiniDiff->FileUseIgnoreRegularExpression());
    EXPECT_EQ(w->NumSubParagraphChanges, 1);
    EXPECT_EQ(runsOfParagraph(w->rtbAIODiff, 0), (std::vector<TextRun>{{QStringLiteral("a"), kPlain},
                                                                       {QStringLiteral(" b"), kChangedOriginal},
                                                                       {QStringLiteral(" x "), kChangedModified},
                                                                       {QStringLiteral(" "), kChangedOriginal},
                                                                       {QStringLiteral("c"), kPlain}}));
}

// A user abort during the build leaves a consistent window: no part of
// the new result and nothing of the previous one (the list, the views,
// the summaries and the counts are empty, the editors at their start),
// and says so. The user stops it with the abort button or a click on the
// status bar.
TEST_F(AllInOne, AbortMidBuildLeavesNoPartialResult)
{
    const std::function<void(frmCompareFiles&)> ways[] = {
        [](frmCompareFiles& w) {
            ASSERT_TRUE(w.tbAbort->isVisible());
            QTest::mouseClick(w.tbAbort, Qt::LeftButton);
        },
        [](frmCompareFiles& w) { QTest::mouseClick(w.sbStatus, Qt::LeftButton); },
    };
    for (const auto& abort : ways) {
        auto w = newWindow();
        w->show();
        compareTexts(*w, QStringLiteral("a\nb\n"), QStringLiteral("a\nc\n"));
        ASSERT_EQ(w->cmboChangeListing->count(), 1);
        w->rtbOriginal->setSelStart(3);
        w->onBuildStep = [&w, &abort](qint32 index) {
            if (index == 0)
                abort(*w);
        };
        compareTexts(*w, QStringLiteral("first\nmid\nlast\n"), QStringLiteral("first changed\nmid\nlast changed\n"));
        EXPECT_EQ(w->panelText(3), QStringLiteral("Compare Aborted"));
        EXPECT_TRUE(w->panelText(2).isEmpty());
        EXPECT_EQ(w->rtbAIODiff->Text(), QString());
        EXPECT_EQ(w->rtbChanges->Text(), QString());
        EXPECT_EQ(w->cmboChangeListing->count(), 0);
        EXPECT_EQ(w->paragraphResultsCount(), 0);
        expectCounts(*w, {0, 0, 0, 0, 0, 0});
        EXPECT_FALSE(w->bViewFreshAIO);
        EXPECT_FALSE(w->rbShowChanges->isEnabled());
        EXPECT_EQ(w->rtbOriginal->SelStart(), 0);
        EXPECT_EQ(w->rtbModified->SelStart(), 0);
        // The next comparison indexes the documents again.
        EXPECT_TRUE(w->bReindexOriginal);
        EXPECT_TRUE(w->bReindexModified);
        EXPECT_FALSE(w->tbAbort->isVisible());
        EXPECT_TRUE(w->cmdChangeViewFormat->isVisible());
        EXPECT_EQ(beeps, 0);

        // The next comparison shows its result in full.
        w->onBuildStep = {};
        w->RefreshDisplay(false, true);
        EXPECT_EQ(w->cmboChangeListing->count(), 2);
        EXPECT_EQ(paragraphs(w->rtbAIODiff).value(0), QStringLiteral("first changed "));
    }
}

// The window lets the user type while a comparison builds its views. An
// edit made then is one the next comparison must see: its paragraphs are
// indexed again, and that comparison shows what a fresh window shows for
// the same texts.
TEST_F(AllInOne, AnEditTypedDuringTheBuildIsIndexedForTheNextComparison)
{
    auto w = newWindow();
    w->show();
    compareTexts(*w, QStringLiteral("a\nb\n"), QStringLiteral("a\nc\n"));
    w->onBuildStep = [&w](qint32 index) {
        if (index == 0) {
            QTextCursor cursor(w->rtbOriginal->document());
            cursor.insertText(QStringLiteral("typed first\n"));
        }
    };
    compareTexts(*w, QStringLiteral("one\ntwo\nthree\n"), QStringLiteral("one\n2\nthree\n"));
    w->onBuildStep = {};
    ASSERT_EQ(w->rtbOriginal->Text(), QStringLiteral("typed first\r\none\r\ntwo\r\nthree\r\n"));
    EXPECT_TRUE(w->bReindexOriginal);
    w->RefreshDisplay(false, true);

    auto fresh = newWindow();
    fresh->show();
    compareTexts(*fresh, w->rtbOriginal->Text(), w->rtbModified->Text());
    EXPECT_EQ(paragraphs(w->rtbAIODiff), paragraphs(fresh->rtbAIODiff));
    ASSERT_EQ(w->cmboChangeListing->count(), fresh->cmboChangeListing->count());
    for (int i = 0; i < fresh->cmboChangeListing->count(); ++i)
        EXPECT_EQ(w->cmboChangeListing->itemText(i), fresh->cmboChangeListing->itemText(i));
}

// A pass the engine cannot run leaves no differences behind: the view, the
// list and the counts never show the previous comparison's results.
TEST_F(AllInOne, FailedPassClearsThePreviousResults)
{
    auto w = newWindow();
    compareTexts(*w, QStringLiteral("a\nb\n"), QStringLiteral("a\nc\n"));
    ASSERT_EQ(w->paragraphResultsCount(), 1);
    ASSERT_EQ(w->cmboChangeListing->count(), 1);

    const QString kept = w->sLineFileOriginal;
    w->sLineFileOriginal = homePath(QStringLiteral("missing-folder/line.txt"));
    compareTexts(*w, QStringLiteral("x\ny\n"), QStringLiteral("x\nz\n"));
    EXPECT_TRUE(w->panelText(3).startsWith(QStringLiteral("Compare Failed"))) << w->panelText(3).toStdString();
    EXPECT_EQ(w->paragraphResultsCount(), 0);
    EXPECT_EQ(w->cmboChangeListing->count(), 0);
    expectCounts(*w, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(paragraphs(w->rtbAIODiff), (QStringList{QStringLiteral("x"), QStringLiteral("y"), QString()}));
    w->sLineFileOriginal = kept;

    // With its files back the window compares again.
    w->RefreshDisplay(false, true);
    EXPECT_EQ(w->paragraphResultsCount(), 1);
}

// Declining the index upkeep of a long document leaves navigation in the
// documents, never a selection of the wrong text in the view.
TEST_F(AllInOne, LongDocumentQuestion)
{
    struct Row
    {
        platform::ui::Answer reply;
        bool indexCurrent;
        QString viewSelection;
    } rows[] = {
        {platform::ui::Answer::Yes, true, QStringLiteral("new")},
        {platform::ui::Answer::No, false, QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.indexCurrent);
        auto w = newWindow();
        w->CFO->bSelectTextInDiffViewer = true;
        w->lLongDocumentParagraphs = 3;
        answer = row.reply;
        messages.clear();
        compareTexts(*w, QStringLiteral("a1 a2\nb\nc\nd\n"), QStringLiteral("a1 x a2\nb\nc\nnew\nd\n"));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.front().endsWith(QStringLiteral("Continue?")));
        EXPECT_EQ(w->bAIOIndexCurrent, row.indexCurrent);
        EXPECT_TRUE(w->bViewFreshAIO);
        w->lCurrentDifference = 2;
        w->rtbAIODiff->setSelStart(0);
        w->GoToDifference(true);
        EXPECT_EQ(w->rtbAIODiff->SelText(), row.viewSelection);
        EXPECT_EQ(w->rtbModified->SelText(), QStringLiteral("new"));
    }
}

TEST_F(AllInOne, BatchRunNeverAsksAndBeepsOnRequest)
{
    auto w = newWindow();
    w->lLongDocumentParagraphs = 1;
    w->CFO->bBeepWhenDone = true;
    gbBatchMode = true;
    compareTexts(*w, QStringLiteral("a\nb\n"), QStringLiteral("a\nc\nd\n"));
    gbBatchMode = false;
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(w->bAIOIndexCurrent);
    EXPECT_EQ(beeps, 1);
}

// An added paragraph followed by an added blank line keeps that blank line
// in the merged view, as the Side By Side view shows it.
TEST_F(AllInOne, AddedBlankLineStaysInTheView)
{
    auto w = newWindow();
    compareTexts(*w, QStringLiteral("a\nb\n"), QStringLiteral("a\nnew\n\nb\n"));
    EXPECT_EQ(paragraphs(w->rtbAIODiff),
              (QStringList{QStringLiteral("a"), QStringLiteral("new"), QString(), QStringLiteral("b"), QString()}));
    EXPECT_EQ(runsOfParagraph(w->rtbAIODiff, 1), (std::vector<TextRun>{{QStringLiteral("new"), kAdded}}));
    EXPECT_EQ(w->NumParagraphAdditions, 1);
}

// Words both sides have are never marked, wherever they stand in the
// changed range: at the end of a paragraph inside it or at its very end.
TEST_F(AllInOne, UnchangedWordsAreNeverMarked)
{
    auto w = newWindow();
    compareTexts(
        *w, QStringLiteral("Head\nBicycles travel free on weekdays.\nThe cafe serves tea and oat biscuits.\nTail\n"),
        QStringLiteral("Head\nThe cafe serves tea, coffee and oat biscuits.\nDogs are welcome.\nTail\n"));
    const QString view = w->rtbAIODiff->Text();
    for (const QString& word : {QStringLiteral("biscuits."), QStringLiteral("cafe"), QStringLiteral("oat")}) {
        SCOPED_TRACE(word.toStdString());
        const int at = int(view.indexOf(word));
        ASSERT_GE(at, 0);
        // Once in the view, and plain.
        EXPECT_EQ(view.count(word), 1);
        for (int i = at; i < at + word.size(); ++i)
            EXPECT_EQ(styleAt(w->rtbAIODiff, i), kPlain) << i;
    }
}

// The views are made from the documents themselves: text outside the marks
// keeps the document's own formatting in both views.
TEST_F(AllInOne, DocumentFormattingStaysOutsideTheMarks)
{
    auto w = newWindow();
    w->rtbOriginal->setText(QStringLiteral("keep this\nold word\n"));
    w->rtbModified->setText(QStringLiteral("keep this\nnew word\n"));
    for (RichEdit* doc : {w->rtbOriginal, w->rtbModified}) {
        doc->setSelStart(0);
        doc->setSelLength(4);
        doc->setSelItalic(true);
    }
    w->RefreshDisplay(false, true);
    EXPECT_EQ(
        runsOfParagraph(w->rtbAIODiff, 0),
        (std::vector<TextRun>{{QStringLiteral("keep"), QStringLiteral("italic")}, {QStringLiteral(" this"), kPlain}}));
    EXPECT_EQ(runsOfParagraph(w->rtbAIODiff, 1), (std::vector<TextRun>{{QStringLiteral("old"), kChangedOriginal},
                                                                       {QStringLiteral("new "), kChangedModified},
                                                                       {QStringLiteral(" "), kChangedOriginal},
                                                                       {QStringLiteral("word"), kPlain}}));
    w->cmdChangeViewFormat->click();
    ASSERT_FALSE(w->allInOneShown());
    EXPECT_EQ(
        runsOfParagraph(w->rtbModifiedDiffFinal, 0),
        (std::vector<TextRun>{{QStringLiteral("keep"), QStringLiteral("italic")}, {QStringLiteral(" this"), kPlain}}));
}
