// Stepping through the differences as a user does: the F7 family and the
// buttons, which buttons are enabled, the go-to dialog, the difference list
// and the filters, in both views.
#include "tst_navigationfixture.h"

#include "kestrane/comparefiles/frmcomparefilesgoto.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace windowtest;

namespace {

// Three differences: a change at paragraph 1, a deletion of 3 and an
// addition after 4.
const QString kOriginal = QStringLiteral("alpha one\nbeta\ngone\ndelta\nomega\n");
const QString kModified = QStringLiteral("alpha two\nbeta\ndelta\nadded\nomega\n");

struct Buttons
{
    bool first, previous, next, last, goTo;
};

Buttons buttonsOf(frmCompareFiles& w)
{
    NavigationControls& n = *NavigationControls::of(&w);
    return {n.tbShowDifferenceFirst->isEnabled(), n.tbShowDifferencePrevious->isEnabled(),
            n.tbShowDifferenceNext->isEnabled(), n.tbShowDifferenceLast->isEnabled(),
            n.tbShowDifferenceUnknown->isEnabled()};
}

void expectButtons(frmCompareFiles& w, const Buttons& want)
{
    const Buttons got = buttonsOf(w);
    EXPECT_EQ(got.first, want.first);
    EXPECT_EQ(got.previous, want.previous);
    EXPECT_EQ(got.next, want.next);
    EXPECT_EQ(got.last, want.last);
    EXPECT_EQ(got.goTo, want.goTo);
}

} // namespace

class Navigation : public NavigationTest
{};

// Which buttons a user can press, by the number of differences and the
// current one.
TEST_F(Navigation, EnablingFollowsCountAndPosition)
{
    struct Row
    {
        const char* name;
        QString original, modified;
        QKeySequence key; // empty: right after the comparison
        int current;
        Buttons buttons;
    } rows[] = {
        {"none", QStringLiteral("same\n"), QStringLiteral("same\n"), {}, -1, {false, false, false, false, false}},
        {"one", QStringLiteral("a\n"), QStringLiteral("b\n"), {}, 1, {true, false, false, false, false}},
        {"one, Next held",
         QStringLiteral("a\n"),
         QStringLiteral("b\n"),
         QKeySequence(Qt::Key_F7),
         1,
         {true, false, false, false, false}},
        {"first of three", kOriginal, kModified, {}, 1, {false, false, true, true, true}},
        {"middle of three", kOriginal, kModified, QKeySequence(Qt::Key_F7), 2, {true, true, true, true, true}},
        {"last of three",
         kOriginal,
         kModified,
         QKeySequence(Qt::CTRL | Qt::Key_F7),
         3,
         {true, true, false, false, true}},
    };
    auto w = openWindow();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        w->lCurrentDifference = -1;
        compareTexts(*w, row.original, row.modified);
        if (!row.key.isEmpty())
            press(*w, row.key);
        EXPECT_EQ(w->lCurrentDifference, row.current);
        expectButtons(*w, row.buttons);
    }
}

// Each key moves to the difference it names and selects it in both
// documents and in the view on show; at either end the keys stay put.
TEST_F(Navigation, KeysSelectTheDifferenceEverywhere)
{
    // The documents' selections as All In One shows them (Side By Side
    // adds the line break), and the selections of the views.
    struct Step
    {
        QKeySequence key;
        int current;
        QString original, modified, allInOne, sbsOriginal, sbsModified, status;
    };
    const Step addition{QKeySequence(),
                        3,
                        QStringLiteral("delta"),
                        QStringLiteral("added"),
                        QStringLiteral("added"),
                        QStringLiteral("delta\r\n"),
                        QStringLiteral("added\r\n"),
                        QStringLiteral("[3] Addition of 1 line at paragraph: 4")};
    const Step deletion{QKeySequence(),
                        2,
                        QStringLiteral("gone"),
                        QStringLiteral("beta"),
                        QStringLiteral("gone\r\n"),
                        QStringLiteral("gone\r\n"),
                        QStringLiteral("beta\r\n"),
                        QStringLiteral("[2] Deletion of 1 line at paragraph: 3")};
    const Step change{QKeySequence(),
                      1,
                      QStringLiteral("alpha one"),
                      QStringLiteral("alpha two"),
                      QStringLiteral("alpha one two \r\n"),
                      QStringLiteral("alpha one \r\n"),
                      QStringLiteral("alpha two \r\n"),
                      QStringLiteral("[1] Change at paragraph: 1")};
    auto at = [](Step step, const QKeySequence& key) {
        step.key = key;
        return step;
    };
    const Step steps[] = {
        at(addition, QKeySequence(Qt::CTRL | Qt::Key_F7)),  at(addition, QKeySequence(Qt::Key_F7)),
        at(deletion, QKeySequence(Qt::SHIFT | Qt::Key_F7)), at(change, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F7)),
        at(change, QKeySequence(Qt::SHIFT | Qt::Key_F7)),   at(deletion, QKeySequence(Qt::Key_F7)),
    };
    for (const bool sideBySide : {false, true}) {
        SCOPED_TRACE(sideBySide ? "Side By Side" : "All In One");
        auto w = openWindow();
        w->CFO->bSelectTextInDiffViewer = true;
        w->rtbOriginal->setText(kOriginal);
        w->rtbModified->setText(kModified);
        if (sideBySide)
            showSideBySide(*w);
        else
            w->RefreshDisplay(false, true);
        w->rtbOriginal->setFocus();
        for (const Step& step : steps) {
            SCOPED_TRACE(step.key.toString().toStdString());
            press(*w, step.key);
            EXPECT_EQ(w->lCurrentDifference, step.current);
            EXPECT_EQ(w->cmboChangeListing->currentIndex(), step.current - 1);
            EXPECT_EQ(w->panelText(3), step.status);
            EXPECT_EQ(QApplication::focusWidget(), w->rtbOriginal);
            if (sideBySide) {
                EXPECT_EQ(w->rtbOriginal->SelText(), step.original + QStringLiteral("\r\n"));
                EXPECT_EQ(w->rtbModified->SelText(), step.modified + QStringLiteral("\r\n"));
                EXPECT_EQ(w->rtbOriginalDiffFinal->SelText(), step.sbsOriginal);
                EXPECT_EQ(w->rtbModifiedDiffFinal->SelText(), step.sbsModified);
            } else {
                EXPECT_EQ(w->rtbOriginal->SelText(), step.original);
                EXPECT_EQ(w->rtbModified->SelText(), step.modified);
                EXPECT_EQ(w->rtbAIODiff->SelText(), step.allInOne);
            }
        }
    }
}

// Two additions before a change: each insertion into the merged view
// shifts what follows by exactly its own length, so the later differences
// are still found at their place.
TEST_F(Navigation, AdditionsDoNotShiftLaterTargets)
{
    auto w = openWindow();
    w->CFO->bSelectTextInDiffViewer = true;
    compareTexts(*w, QStringLiteral("a\nb\nc\nlast word\nz\n"), QStringLiteral("a\nnew1\nb\nnew2\nc\nlast term\nz\n"));
    ASSERT_EQ(w->paragraphResultsCount(), 3);
    const QString want[] = {QStringLiteral("new1"), QStringLiteral("new2"), QStringLiteral("last word term \r\n")};
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        w->lCurrentDifference = n;
        w->GoToDifference(true);
        EXPECT_EQ(w->rtbAIODiff->SelText(), want[n - 1]);
    }
}

// The go-to dialog moves only to a number within the differences; any
// other entry, or Cancel, leaves everything where it was.
TEST_F(Navigation, GoToChosenDifference)
{
    struct Row
    {
        const char* typed;
        bool cancel;
        int current;
    } rows[] = {
        {"3", false, 3}, {" 2 ", false, 2}, {"0", false, 1},  {"99", false, 1}, {"abc", false, 1},
        {"", false, 1},  {"2.5", false, 1}, {"-1", false, 1}, {"3", true, 1},
    };
    auto w = openWindow();
    compareTexts(*w, kOriginal, kModified);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        QString offered;
        NavigationControls::setGoToAnswer([&](frmCompareFilesGoTo& dialog) {
            offered = dialog.txtGoTo->selectedText();
            EXPECT_FALSE(dialog.bCancel);
            dialog.txtGoTo->setText(QString::fromLatin1(row.typed));
            QTest::mouseClick(row.cancel ? dialog.cmdCancel : dialog.cmdOK, Qt::LeftButton);
        });
        w->lCurrentDifference = 1;
        w->GoToDifference(true);
        press(*w, QKeySequence(Qt::Key_F4));
        EXPECT_EQ(offered, QStringLiteral("1"));
        EXPECT_EQ(w->lCurrentDifference, row.current);
        EXPECT_EQ(w->cmboChangeListing->currentIndex(), row.current - 1);
        // The dialog is unloaded after every use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frmCompareFilesGoTo::loaded(), nullptr);
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Navigation, GoToWithoutDifferencesSaysSo)
{
    auto w = openWindow();
    bool asked = false;
    NavigationControls::setGoToAnswer([&](frmCompareFilesGoTo&) { asked = true; });
    compareTexts(*w, QStringLiteral("same\n"), QStringLiteral("same\n"));
    nav(*w).tbShowDifferenceUnknown_Click();
    EXPECT_FALSE(asked);
    EXPECT_EQ(messages, QStringList{QStringLiteral("No differences to go to")});
    // The step commands do nothing at all.
    press(*w, QKeySequence(Qt::Key_F7));
    EXPECT_EQ(w->lCurrentDifference, -1);
}

// A summary chosen by its filter lies over the view and the status bar
// counts it; Show All brings the view and the difference text back.
TEST_F(Navigation, FiltersShowTheSummaries)
{
    auto w = openWindow();
    compareTexts(*w, kOriginal, kModified);
    QApplication::setActiveWindow(w.get());
    struct Step
    {
        QRadioButton* button;
        QWidget* page;
        QString status;
    } steps[] = {
        {w->rbShowAdditions, w->rtbAdditions, QStringLiteral("Number of additions: 1")},
        {w->rbShowChanges, w->rtbChanges, QStringLiteral("Number of changes: 1")},
        {w->rbShowDeletions, w->rtbDeletions, QStringLiteral("Number of deletions: 1")},
        {w->rbShowAll, w->rtbAIODiff, QStringLiteral("[1] Change at paragraph: 1")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.status.toStdString());
        QTest::mouseClick(step.button, Qt::LeftButton);
        EXPECT_EQ(shownPage(*w), step.page);
        EXPECT_EQ(w->panelText(3), step.status);
    }
    // Show All hands the focus back to the view shown.
    EXPECT_EQ(QApplication::focusWidget(), w->rtbAIODiff);
}

// The list names each difference with the paragraph it starts with, read
// from the document that holds it.
TEST_F(Navigation, ListEntries)
{
    const QString longText = QString(30, QLatin1Char('x')) + QStringLiteral(" ") + QString(90, QLatin1Char('y'));
    struct Row
    {
        const char* name;
        QString original, modified;
        QStringList entries;
    } rows[] = {
        {"addition at the top, from the modified document",
         QStringLiteral("b\n"),
         QStringLiteral("new\nb\n"),
         {QStringLiteral("[1] Addition of 1 line at paragraph (0) : \"new\"")}},
        {"two added lines",
         QStringLiteral("a\nb\n"),
         QStringLiteral("a\nn1\nn2\nb\n"),
         {QStringLiteral("[1] Addition of 2 lines at paragraph (1) : \"n1\"")}},
        {"deletion of two, from the original document",
         QStringLiteral("a\nd1\nd2\nb\n"),
         QStringLiteral("a\nb\n"),
         {QStringLiteral("[1] Deletion of 2 lines at paragraph (2) : \"d1\"")}},
        {"long paragraph cut at 100",
         QStringLiteral("k\n") + longText + QStringLiteral("\n"),
         QStringLiteral("k\nother\n"),
         {QStringLiteral("[1] 1 change at paragraph (2) :\"") + longText.left(100) + QStringLiteral("\"")}},
        {"empty paragraph",
         QStringLiteral("a\n\nb\n"),
         QStringLiteral("a\nb\n"),
         {QStringLiteral("[1] Deletion of 1 line at paragraph (2) : \"\"")}},
        {"addition opening with blank lines: its first text",
         QStringLiteral("a\nb\n"),
         QStringLiteral("a\n\n \t\nn3\nn4\nb\n"),
         {QStringLiteral("[1] Addition of 4 lines at paragraph (1) : \"n3\"")}},
        {"deletion opening with a blank line",
         QStringLiteral("a\n\nd2\nb\n"),
         QStringLiteral("a\nb\n"),
         {QStringLiteral("[1] Deletion of 2 lines at paragraph (2) : \"d2\"")}},
        {"blank lines changed into text",
         QStringLiteral("k\n\n\nz\n"),
         QStringLiteral("k\nnew text\nmore\nz\n"),
         {QStringLiteral("[1] 2 changes at paragraph (2) :\"new text\"")}},
        {"3 original against 5 modified paragraphs",
         QStringLiteral("k\no1\no2\no3\nz\n"),
         QStringLiteral("k\nm1\nm2\nm3\nm4\nm5\nz\n"),
         {QStringLiteral("[1] 5 changes at paragraph (2) :\"o1\"")}},
        {"in document order",
         kOriginal,
         kModified,
         {QStringLiteral("[1] 1 change at paragraph (1) :\"alpha one\""),
          QStringLiteral("[2] Deletion of 1 line at paragraph (3) : \"gone\""),
          QStringLiteral("[3] Addition of 1 line at paragraph (4) : \"added\"")}},
    };
    auto w = openWindow();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        compareTexts(*w, row.original, row.modified);
        QStringList entries;
        for (int i = 0; i < w->cmboChangeListing->count(); ++i)
            entries << w->cmboChangeListing->itemText(i);
        EXPECT_EQ(entries, row.entries);
    }
}

// Choosing an entry of the list goes to that difference and sets the
// buttons for it.
TEST_F(Navigation, ChoosingFromTheList)
{
    auto w = openWindow();
    compareTexts(*w, kOriginal, kModified);
    w->cmboChangeListing->setFocus();
    QTest::keyClick(w->cmboChangeListing, Qt::Key_End);
    EXPECT_EQ(w->lCurrentDifference, 3);
    EXPECT_EQ(w->panelText(3), QStringLiteral("[3] Addition of 1 line at paragraph: 4"));
    expectButtons(*w, {true, true, false, false, true});
}

// A new comparison that finds fewer differences than the number that was
// current shows the new last one.
TEST_F(Navigation, FewerDifferencesAfterARefresh)
{
    auto w = openWindow();
    compareTexts(*w, kOriginal, kModified);
    press(*w, QKeySequence(Qt::CTRL | Qt::Key_F7));
    ASSERT_EQ(w->lCurrentDifference, 3);
    compareTexts(*w, QStringLiteral("a\nb\n"), QStringLiteral("a\nc\n"));
    EXPECT_EQ(w->lCurrentDifference, 1);
    EXPECT_EQ(w->panelText(3), QStringLiteral("[1] Change at paragraph: 2"));
    expectButtons(*w, {true, false, false, false, false});
}

// The view toggle builds a view only when it does not match the last
// comparison.
TEST_F(Navigation, ToggleBuildsAStaleViewOnce)
{
    auto w = openWindow();
    compareTexts(*w, kOriginal, kModified);
    int comparisons = 0;
    QObject::connect(w.get(), &frmCompareFiles::comparisonFinished, [&] { ++comparisons; });
    struct Step
    {
        bool allInOneAfter;
        int comparisons;
        const char* caption;
    } steps[] = {{false, 1, "View All In One"}, {true, 1, "View Side By Side"}, {false, 1, "View All In One"}};
    for (const Step& step : steps) {
        press(*w, QKeySequence(Qt::Key_F6));
        EXPECT_EQ(w->allInOneShown(), step.allInOneAfter);
        EXPECT_EQ(comparisons, step.comparisons);
        EXPECT_EQ(w->cmdChangeViewFormat->text(), QString::fromLatin1(step.caption));
    }
    EXPECT_TRUE(w->bViewFreshSBS);
    EXPECT_TRUE(w->bViewFreshAIO);
}
