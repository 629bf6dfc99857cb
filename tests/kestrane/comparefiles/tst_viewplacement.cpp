// Where the caret and the view land when a user steps to a difference: the
// caret on the difference's paragraph, and that paragraph on show.
#include "tst_navigationfixture.h"

#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>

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

// A comparison of new documents stopped with Esc leaves nothing of the
// earlier pair's result: no list to step through, no view, and F7 selects
// nothing in the new documents. Wherever the stop comes: while a file
// loads, while the view is built, or before the paragraph pass of
// documents loaded by hand and compared without a reload.
TEST_F(ViewPlacement, StoppedComparisonOfNewDocumentsKeepsNoOldResult)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = folder.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QString oldOriginal = write("a1.txt", "one\ntwo\nthree\n");
    const QString oldModified = write("a2.txt", "one\n2\nthree\nfour\n");
    const QString newOriginal = write("b1.txt", "red\ngreen\nblue\nwhite\n");
    const QString newModified = write("b2.txt", "red\nblue\nwhite\n");
    enum When { LoadingModified, BuildingView, BeforeThePass };
    struct Row
    {
        const char* name;
        When when;
    } rows[] = {
        {"while the modified file loads", LoadingModified},
        {"while the view is built", BuildingView},
        {"before the pass, documents loaded by hand", BeforeThePass},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto w = openWindow();
        w->cbSelectOriginal->setEditText(oldOriginal);
        w->cbSelectModified->setEditText(oldModified);
        press(*w, QKeySequence(Qt::Key_F5));
        ASSERT_EQ(w->cmboChangeListing->count(), 2);

        // Esc as the user gives it while the comparison runs: to the
        // please-wait notice, which is the active window then.
        const auto esc = [] { QTest::keyClick(QApplication::activeWindow(), Qt::Key_Escape); };
        int loads = 0;
        if (row.when == LoadingModified)
            clsRTBDocument::setFileLoader([&](RichEdit* box, const QString& path, int type) {
                if (++loads == 1)
                    esc();
                return box->LoadFile(path, type);
            });
        else if (row.when == BuildingView)
            w->onBuildStep = [&](qint32) { esc(); };
        w->cbSelectOriginal->setEditText(newOriginal);
        w->cbSelectModified->setEditText(newModified);
        if (row.when == BeforeThePass) {
            ASSERT_TRUE(w->LoadOriginalFile(newOriginal, true));
            ASSERT_TRUE(w->LoadModifiedFile(newModified, true));
            w->CFO->bReloadOnRefresh = false;
            // The first events the comparison lets through.
            QTimer::singleShot(0, esc);
        }
        press(*w, QKeySequence(Qt::Key_F5));
        clsRTBDocument::setFileLoader({});
        w->onBuildStep = nullptr;

        EXPECT_EQ(w->panelText(3), QStringLiteral("Compare Aborted"));
        EXPECT_EQ(w->cmboChangeListing->count(), 0);
        EXPECT_EQ(w->paragraphResultsCount(), 0);
        EXPECT_EQ(w->rtbAIODiff->textLength(), 0);
        press(*w, QKeySequence(Qt::Key_F7));
        EXPECT_EQ(w->lCurrentDifference, -1);
        EXPECT_EQ(w->rtbOriginal->SelLength(), 0);
        EXPECT_EQ(w->rtbModified->SelLength(), 0);
        EXPECT_EQ(w->panelText(3), QStringLiteral("Compare Aborted"));
    }
}

// A paragraph holding a long stretch without a place to break a line is
// laid out as one line (its layout takes time growing with its length, not
// with the square of it); paragraphs that can break still wrap, however
// long, scripts without blanks included.
TEST_F(ViewPlacement, LongUnbreakableLinesAreLaidOutWhole)
{
    const QString words = QStringLiteral("several words in a row ").repeated(5000);
    const QString run = QStringLiteral("ab").repeated(5000);
    struct Row
    {
        const char* name;
        QString text;
        bool oneLine;
    } rows[] = {
        {"words", words, false},
        {"one long stretch", run, true},
        {"words around a long stretch", words.left(2000) + run + words.left(2000), true},
        {"ideographs, each a place to break", QString(20000, QChar(0x6587)), false},
        {"a short stretch", run.left(3000), false},
    };
    RichEdit e;
    e.resize(500, 300);
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        e.setText(row.text);
        QCoreApplication::processEvents();
        if (row.oneLine)
            EXPECT_EQ(e.lineCount(), 1);
        else
            EXPECT_GT(e.lineCount(), 1);
    }
}

// Two files of one line of half a megabyte each, one byte apart, in both
// views: the comparison ends with its difference on show, every editor
// holding the line as one laid-out line.
TEST_F(ViewPlacement, HalfMegabyteLinesCompareInBothViews)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray line = QByteArray("ab").repeated(262144);
    const QString originalFile = folder.filePath(QStringLiteral("long1.txt"));
    const QString modifiedFile = folder.filePath(QStringLiteral("long2.txt"));
    for (const auto& [file, bytes] : {std::pair{originalFile, line}, std::pair{modifiedFile, line + "c"}}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    auto w = openWindow();
    // Word wrap on: each editor wraps at its edge.
    for (RichEdit* e :
         {w->rtbOriginal, w->rtbModified, w->rtbAIODiff, w->rtbOriginalDiffFinal, w->rtbModifiedDiffFinal})
        e->setRightMargin(0);
    w->cbSelectOriginal->setEditText(originalFile);
    w->cbSelectModified->setEditText(modifiedFile);
    press(*w, QKeySequence(Qt::Key_F5));
    ASSERT_EQ(w->paragraphResultsCount(), 1);
    EXPECT_EQ(w->panelText(3), QStringLiteral("[1] Change at paragraph: 1"));
    for (RichEdit* e : {w->rtbOriginal, w->rtbModified, w->rtbAIODiff}) {
        SCOPED_TRACE(e->objectName().toStdString());
        EXPECT_EQ(e->lineCount(), 1);
    }
    press(*w, QKeySequence(Qt::Key_F6));
    ASSERT_FALSE(w->allInOneShown());
    for (RichEdit* e : {w->rtbOriginalDiffFinal, w->rtbModifiedDiffFinal}) {
        SCOPED_TRACE(e->objectName().toStdString());
        EXPECT_EQ(e->lineCount(), 1);
    }
}
