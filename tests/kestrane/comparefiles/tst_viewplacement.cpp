// Where the caret and the view land when a user steps to a difference: the
// caret on the difference's paragraph, and that paragraph on show.
#include "tst_navigationfixture.h"

#include <QScrollBar>
#include <QTextBlock>

using namespace windowtest;

namespace {

// Paragraph numbers (from 1) of an editor as the user sees it: where the
// caret is, and the first and last paragraph on show.
struct Shown
{
    int caret, first, last;
};

Shown shownOf(RichEdit* e)
{
    const QRect r = e->viewport()->rect();
    return {e->textCursor().block().blockNumber() + 1,
            e->cursorForPosition(r.topLeft() + QPoint(2, 2)).block().blockNumber() + 1,
            e->cursorForPosition(r.bottomLeft() + QPoint(2, -2)).block().blockNumber() + 1};
}

} // namespace

class ViewPlacement : public NavigationTest
{};

// A long pair: the view the comparison builds anew is laid out in the
// background, and the scroll bar learns how far it reaches only later. A
// step to a difference (after F5 too) still shows that difference.
TEST_F(ViewPlacement, LongDocumentsShowTheDifferenceStepping)
{
    constexpr int kParagraphs = 40000;
    constexpr int kFirst = 201, kEvery = 266, kDifferences = 150;
    QString original, modified;
    for (int i = 1; i <= kParagraphs; ++i) {
        const QString line = QStringLiteral("Paragraph number %1 of the long document, with some words.\n").arg(i);
        original += line;
        if (i < kFirst || (i - kFirst) % kEvery != 0 || (i - kFirst) / kEvery >= kDifferences)
            modified += line;
    }
    const auto deleted = [](int k) { return kFirst + (k - 1) * kEvery; };
    struct Step
    {
        const char* what;
        QKeySequence key;
        int current;
    } steps[] = {
        {"F5", QKeySequence(Qt::Key_F5), 1},
        {"F7", QKeySequence(Qt::Key_F7), 2},
        {"Ctrl+F7", QKeySequence(Qt::CTRL | Qt::Key_F7), kDifferences},
        {"F5 at the last", QKeySequence(Qt::Key_F5), kDifferences},
        {"Ctrl+Shift+F7", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F7), 1},
    };
    for (const bool sideBySide : {false, true}) {
        SCOPED_TRACE(sideBySide ? "Side By Side" : "All In One");
        auto w = openWindow();
        w->rtbOriginal->setText(original);
        w->rtbModified->setText(modified);
        if (sideBySide)
            showSideBySide(*w);
        else
            w->RefreshDisplay(false, true);
        ASSERT_EQ(w->paragraphResultsCount(), kDifferences);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            press(*w, step.key);
            ASSERT_EQ(w->lCurrentDifference, step.current);
            EXPECT_EQ(w->panelText(3), QStringLiteral("[%1] Deletion of 1 line at paragraph: %2")
                                           .arg(step.current)
                                           .arg(deleted(step.current)));
            // Deleted paragraphs stay in the original and in both views.
            for (RichEdit* e : sideBySide ? std::vector<RichEdit*>{w->rtbOriginal, w->rtbOriginalDiffFinal}
                                          : std::vector<RichEdit*>{w->rtbOriginal, w->rtbAIODiff}) {
                SCOPED_TRACE(e->objectName().toStdString());
                const Shown s = shownOf(e);
                EXPECT_EQ(s.caret, deleted(step.current));
                EXPECT_LE(s.first, s.caret);
                EXPECT_GE(s.last, s.caret);
            }
        }
    }
}
