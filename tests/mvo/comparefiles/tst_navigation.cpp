// The compare-files window after a comparison with the real engine: moving
// between differences with the keys, the toolbar, the change list and the
// go-to dialog; the overlay that opens when the user types on a line grid
// and the events that hide it; the pop-up menu; scroll synchronisation;
// the word-level line detail on the second engine; and the merged grid
// with the view switch.
#include "matchloom/control/cmatchloomctrl.h"
#include "mvo/common/globals.h"
#include "mvo/comparefiles/frmcomparefilesclassic.h"
#include "mvo/comparefiles/frmgoto.h"
#include "mvo/comparefiles/linegrids.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"
#include "platform/core/ui.h"

#include "scopedenv.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using matchloom::CMatchloomCtrl;

namespace {

// Twenty lines L1..L20 against the same with lines 5 to 7 changed, line 12
// deleted and a line added after line 16: 5,7c5,7 12d11 16a16.
QByteArray lines(const QStringList& list)
{
    return (list.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QStringList masterLines()
{
    QStringList list;
    for (int i = 1; i <= 20; ++i)
        list << QStringLiteral("L%1").arg(i);
    return list;
}

QStringList sourceLines()
{
    QStringList list = masterLines();
    list[4] = QStringLiteral("X5");
    list[5] = QStringLiteral("X6");
    list[6] = QStringLiteral("X7");
    list.removeAt(11);
    list.insert(15, QStringLiteral("NEW"));
    return list;
}

class MvoResultView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_box.isValid());
        platform::ui::setBatchMode(true);
        // A main window closed by an earlier test leaves its flag set.
        gbMainWindowClosingClassic = false;
    }
    void TearDown() override { platform::ui::setBatchMode(false); }

    // A shown window holding the comparison of the two texts.
    std::unique_ptr<frmCompareFilesClassic> compared(const QByteArray& master, const QByteArray& source)
    {
        auto window = std::make_unique<frmCompareFilesClassic>();
        window->mbRemoveBlankLines_CF = false;
        window->msFileMaster = m_box.writeFile(QStringLiteral("m.txt"), master);
        window->msFileSource = m_box.writeFile(QStringLiteral("s.txt"), source);
        // Short enough for the grids to scroll.
        window->resize(900, 260);
        window->show();
        QSignalSpy done(window.get(), &frmCompareFilesClassic::comparisonCompleted);
        EXPECT_TRUE(window->DoComparison());
        EXPECT_TRUE(done.count() > 0 || done.wait(20000));
        return window;
    }
    std::unique_ptr<frmCompareFilesClassic> twentyLines()
    {
        return compared(lines(masterLines()), lines(sourceLines()));
    }

    Sandbox m_box;
};

struct Format
{
    QString text;
    QColor colour;
    bool bold;
    bool underline;
    bool strike;
};

// The box's text cut where its formatting changes.
QList<Format> runs(const QTextEdit* box)
{
    QList<Format> list;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat c = f.charFormat();
            list.append({f.text(), c.foreground().color(), c.fontWeight() == QFont::Bold, c.fontUnderline(),
                         c.fontStrikeOut()});
        }
    }
    return list;
}

void expectRuns(const QTextEdit* box, const QList<Format>& wanted)
{
    const QList<Format> got = runs(box);
    ASSERT_EQ(got.size(), wanted.size()) << box->objectName().toStdString() << ": " << box->toPlainText().toStdString();
    for (qsizetype i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, wanted[i].text) << i;
        EXPECT_EQ(got[i].colour, wanted[i].colour) << got[i].text.toStdString();
        EXPECT_EQ(got[i].bold, wanted[i].bold) << got[i].text.toStdString();
        EXPECT_EQ(got[i].underline, wanted[i].underline) << got[i].text.toStdString();
        EXPECT_EQ(got[i].strike, wanted[i].strike) << got[i].text.toStdString();
    }
}

const QColor kWhite(255, 255, 255);
// Words the detail leaves as they are: black on the row's silver.
const QColor kPlain(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kBrightGreen(0, 255, 0);
const QColor kDarkGreen(0, 128, 0);
const QColor kHit(239, 239, 239);
const QColor kActive(192, 192, 192);

} // namespace

TEST_F(MvoResultView, TheFirstDifferenceIsSelectedWhenTheComparisonCompletes)
{
    auto w = twentyLines();
    ASSERT_EQ(w->lNumberOfDifferences, 3);
    EXPECT_EQ(w->lDiffIndex, 1);
    EXPECT_EQ(w->sbStatusDifference->text(), QStringLiteral("1"));
    EXPECT_EQ(w->sbStatusText->text(), QStringLiteral("Compare Complete"));
    EXPECT_EQ(GridRow(w->msfgMaster), 5);
    EXPECT_EQ(GridRow(w->msfgSource), 5);
    // One line of context above the difference.
    EXPECT_EQ(GridTopRow(w->msfgMaster), 4);
    EXPECT_EQ(GridTopRow(w->msfgSource), 4);
    for (int row = 5; row <= 7; ++row) {
        EXPECT_EQ(GridCellBack(w->msfgMaster, row, 1), kActive) << row;
        EXPECT_EQ(GridCellBack(w->msfgSource, row, 1), kActive) << row;
    }
    EXPECT_FALSE(w->cmdCompareFilesViewFormat->isHidden());
    EXPECT_FALSE(w->rtbMaster->isHidden()); // the line detail of row 5
    EXPECT_EQ(w->rtbMaster->toPlainText(), QStringLiteral("L5"));
}

TEST_F(MvoResultView, F7AndShiftF7MoveLineByLineInsideADifferenceAndThenToTheNext)
{
    auto w = twentyLines();
    const auto key = [&](Qt::KeyboardModifiers modifiers) { QTest::keyClick(w->msfgMaster, Qt::Key_F7, modifiers); };
    const struct
    {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        long index;
        int row;
        QString status;
    } steps[] = {
        // Inside a difference the status keeps its text.
        {"F7 inside the change", Qt::NoModifier, 1, 6, QStringLiteral("Compare Complete")},
        {"Ctrl+F7 counts as F7", Qt::ControlModifier, 1, 7, QStringLiteral("Compare Complete")},
        {"F7 below the change", Qt::NoModifier, 2, 12, QStringLiteral("[2] Deletion of 1 line at line: 12")},
        {"Shift+F7 above the deletion", Qt::ShiftModifier, 1, 5, QStringLiteral("[1] Change at line: 5")},
        {"Shift+F7 at the first stays", Qt::ShiftModifier, 1, 5, QStringLiteral("[1] Change at line: 5")},
        {"Ctrl+Shift+F7 counts as F7", Qt::ShiftModifier | Qt::ControlModifier, 1, 6,
         QStringLiteral("[1] Change at line: 5")},
    };
    for (const auto& s : steps) {
        key(s.modifiers);
        EXPECT_EQ(w->lDiffIndex, s.index) << s.what;
        EXPECT_EQ(GridRow(w->msfgMaster), s.row) << s.what;
        EXPECT_EQ(GridRow(w->msfgSource), s.row) << s.what;
        EXPECT_EQ(w->sbStatusText->text(), s.status) << s.what;
        // Each step shows the detail of the row it reached.
        EXPECT_FALSE(w->rtbMaster->isHidden()) << s.what;
        EXPECT_EQ(w->rtbMaster->toPlainText(), GridText(w->msfgMaster, s.row, 1)) << s.what;
    }
    // Leaving the change returned it to the normal difference colour.
    w->GoToLastDifference();
    EXPECT_EQ(GridCellBack(w->msfgMaster, 5, 1), kHit);
    EXPECT_EQ(GridRow(w->msfgSource), 17); // the added line
    EXPECT_EQ(w->sbStatusText->text(), QStringLiteral("[3] Addition of 1 line at line: 16"));
    key(Qt::NoModifier); // at the last difference it stays
    EXPECT_EQ(w->lDiffIndex, 3);
    EXPECT_EQ(GridRow(w->msfgMaster), 17);

    // Nothing moves on the last row, nor above the header row.
    SetGridRow(w->msfgMaster, GridRows(w->msfgMaster) - 1);
    key(Qt::NoModifier);
    EXPECT_EQ(GridRow(w->msfgMaster), GridRows(w->msfgMaster) - 1);
    SetGridRow(w->msfgMaster, 0);
    key(Qt::ShiftModifier);
    EXPECT_EQ(GridRow(w->msfgMaster), 0);
    EXPECT_EQ(w->lDiffIndex, 3);
}

TEST_F(MvoResultView, ToolbarImagesFollowTheSelectedDifference)
{
    auto w = twentyLines();
    const auto images = [&] {
        QList<int> list;
        for (const char* key : {"cmdFirst", "cmdPrevious", "cmdNext", "cmdLast", "cmdGoTo", "cmdAlign", "cmdAlignUndo"})
            list << w->buttonImage(QString::fromLatin1(key));
        return list;
    };
    EXPECT_EQ(images(), (QList<int>{11, 12, 3, 4, 5, 6, 17}));
    w->toolbarButton(QStringLiteral("cmdNext"))->click();
    EXPECT_EQ(w->lDiffIndex, 1); // row 6 is still inside the change
    w->Toolbar1_ButtonClick(QStringLiteral("cmdLast"));
    EXPECT_EQ(images(), (QList<int>{1, 2, 13, 14, 5, 6, 17}));
    // The change list selects a difference in the view shown.
    w->cmboChangeListing->activated(1);
    EXPECT_EQ(w->lDiffIndex, 2);
    EXPECT_EQ(images(), (QList<int>{1, 2, 3, 4, 5, 6, 17}));
    EXPECT_EQ(GridRow(w->msfgMaster), 12);

    // In report-only mode the toolbar does nothing.
    w->mbShowReportOnly_CF = true;
    w->Toolbar1_ButtonClick(QStringLiteral("cmdFirst"));
    EXPECT_EQ(w->lDiffIndex, 2);

    // A single difference that starts on line 1: no context line.
    auto one = compared("a\r\nb\r\n", "z\r\nb\r\n");
    EXPECT_EQ(one->lDiffIndex, 1);
    EXPECT_EQ(GridTopRow(one->msfgMaster), 1);
    EXPECT_EQ(one->buttonImage(QStringLiteral("cmdFirst")), 11);
    EXPECT_EQ(one->buttonImage(QStringLiteral("cmdPrevious")), 12);
    EXPECT_EQ(one->buttonImage(QStringLiteral("cmdNext")), 3);
    EXPECT_EQ(one->buttonImage(QStringLiteral("cmdLast")), 4);

    // No differences: every move greyed, nothing selected.
    auto none = compared("a\r\n", "a\r\n");
    EXPECT_EQ(none->lDiffIndex, -1);
    EXPECT_EQ(none->buttonImage(QStringLiteral("cmdGoTo")), 15);
    EXPECT_EQ(none->buttonImage(QStringLiteral("cmdAlign")), 16);
    none->GoToFirstDifference();
    EXPECT_EQ(none->lDiffIndex, -1);
}

TEST_F(MvoResultView, F4GoesToTheDifferenceTypedInTheDialog)
{
    auto w = twentyLines();
    platform::ui::setBatchMode(false);
    // This run has no screen; the dialog is shown all the same.
    const auto screen = [](bool shown) {
        platform::ui::setPresenter({[shown] { return shown; },
                                    [](const platform::ui::Request& r, QWidget*) { return r.def; },
                                    [](const platform::ui::Request&, QWidget*) { return platform::ui::Reply(); }});
    };
    screen(true);
    // Answers the dialog when it shows: the text typed, then OK or Cancel.
    const auto answer = [&](const QString& typed, bool ok) {
        QString shown;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<frmGoTo*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer.stop();
            shown = dialog->txtGoTo->text() + (dialog->txtGoTo->hasSelectedText() ? "*" : "");
            dialog->txtGoTo->setText(typed);
            (ok ? dialog->cmdOK : dialog->cmdCancel)->click();
        });
        timer.start(10);
        QTest::keyClick(w->msfgMaster, Qt::Key_F4);
        return shown;
    };
    EXPECT_EQ(answer(QStringLiteral("3"), true), QStringLiteral("1*"));
    EXPECT_EQ(w->lDiffIndex, 3);
    EXPECT_EQ(w->cmboChangeListing->currentIndex(), 2);
    for (const char* refused : {"0", "4", "abc", ""}) {
        answer(QString::fromLatin1(refused), true);
        EXPECT_EQ(w->lDiffIndex, 3) << refused;
    }
    answer(QStringLiteral("2"), false);
    EXPECT_EQ(w->lDiffIndex, 3);
    // F4 with a shift key is not the go-to key.
    QTest::keyClick(w->msfgMaster, Qt::Key_F4, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    screen(false);
    platform::ui::setBatchMode(true);
    // No dialog at all in a batch run.
    QTest::keyClick(w->msfgMaster, Qt::Key_F4);
    EXPECT_EQ(w->lDiffIndex, 3);
}

TEST_F(MvoResultView, TypingOnALineGridOpensItsOverlayButNeverChangesTheGrid)
{
    auto w = twentyLines();
    QApplication::setActiveWindow(w.get());
    SetGridRow(w->msfgMaster, 9);
    QTest::keyClick(w->msfgMaster, Qt::Key_X);
    EXPECT_FALSE(w->rtbMaster->isHidden());
    EXPECT_EQ(w->rtbMaster->toPlainText(), QStringLiteral("x"));
    EXPECT_EQ(w->rtbMaster->textCursor().position(), 1);
    const QRect cell = GridCellRect(w->msfgMaster, 9, 1, w.get());
    EXPECT_EQ(w->rtbMaster->geometry().topLeft(), cell.topLeft());
    EXPECT_EQ(w->rtbMaster->height(), cell.height());

    // Typed text stays in the overlay; Space reopens it on the cell's own
    // text, all of it selected.
    QTest::keyClicks(w->rtbMaster, QStringLiteral("yz"));
    EXPECT_EQ(w->rtbMaster->toPlainText(), QStringLiteral("xyz"));
    EXPECT_EQ(GridText(w->msfgMaster, 9, 1), QStringLiteral("L9"));
    w->msfgMaster->setFocus();
    QTest::keyClick(w->msfgMaster, Qt::Key_Space);
    EXPECT_EQ(w->rtbMaster->toPlainText(), QStringLiteral("L9"));
    EXPECT_EQ(w->rtbMaster->textCursor().selectedText(), QStringLiteral("L9"));

    // Enter goes back to the grid and leaves the overlay; Esc hides it.
    QTest::keyClick(w->rtbMaster, Qt::Key_Return);
    EXPECT_FALSE(w->rtbMaster->isHidden());
    EXPECT_TRUE(w->msfgMaster->hasFocus());
    SetGridRow(w->msfgSource, 9);
    w->rtbMaster->hide();
    QTest::keyClick(w->msfgSource, Qt::Key_A);
    ASSERT_FALSE(w->rtbSource->isHidden());
    QTest::keyClick(w->rtbSource, Qt::Key_Escape);
    EXPECT_TRUE(w->rtbSource->isHidden());
    EXPECT_TRUE(w->msfgSource->hasFocus());
    EXPECT_EQ(giActiveGrid, 2);

    // Row 1 opens nothing, and the merged grid has no overlay of its own.
    SetGridRow(w->msfgMaster, 1);
    QTest::keyClick(w->msfgMaster, Qt::Key_X);
    EXPECT_TRUE(w->rtbMaster->isHidden());
    SetGridRow(w->msfgAllInOne, 3);
    QTest::keyClick(w->msfgAllInOne, Qt::Key_X);
    EXPECT_TRUE(w->rtbAllInOne->isHidden());
}

TEST_F(MvoResultView, OverlaysGoWhenTheCellUnderThemMoves)
{
    auto w = twentyLines();
    w->resize(900, 250); // the grids scroll
    const auto open = [&] {
        SetGridRow(w->msfgMaster, 9);
        QTest::keyClick(w->msfgMaster, Qt::Key_Space);
        return !w->rtbMaster->isHidden();
    };
    const struct
    {
        const char* what;
        std::function<void()> move;
    } moves[] = {
        {"another current row", [&] { SetGridRow(w->msfgSource, 10); }},
        {"the master grid scrolled", [&] { SetGridTopRow(w->msfgMaster, 6); }},
        {"the source grid scrolled", [&] { SetGridTopRow(w->msfgSource, 2); }},
        {"the window deactivated", [&] { w->Form_Deactivate(); }},
        {"a report",
         [&] {
             w->report.mlReportDefaultFileType_CF = 0;
             w->cmdViewReport_Click();
         }},
        {"a new layout", [&] { w->Form_Resize(); }},
    };
    for (const auto& m : moves) {
        ASSERT_TRUE(open()) << m.what;
        m.move();
        EXPECT_TRUE(w->rtbMaster->isHidden()) << m.what;
    }
}

TEST_F(MvoResultView, ScrollingOneLineGridScrollsTheOtherOnce)
{
    auto w = compared(lines(masterLines() + masterLines() + masterLines()), lines(sourceLines()));
    w->resize(900, 300);
    QSignalSpy master(w->msfgMaster->verticalScrollBar(), &QScrollBar::valueChanged);
    QSignalSpy source(w->msfgSource->verticalScrollBar(), &QScrollBar::valueChanged);
    SetGridTopRow(w->msfgSource, GridTopRow(w->msfgSource) + 10);
    EXPECT_EQ(GridTopRow(w->msfgMaster), GridTopRow(w->msfgSource));
    EXPECT_EQ(master.count(), 1);
    EXPECT_EQ(source.count(), 1);
    SetGridTopRow(w->msfgMaster, 20);
    EXPECT_EQ(GridTopRow(w->msfgSource), 20);
    EXPECT_EQ(master.count(), 2);
    EXPECT_EQ(source.count(), 2);
    EXPECT_FALSE(w->bScrolling);
}

TEST_F(MvoResultView, LineDetailMarksTheChangedWords)
{
    auto w =
        compared("the slow fox\r\nsame line\r\nkeep\r\n", "the quick fox\r\nsame line\r\nkeep\r\nnew words here\r\n");
    ASSERT_EQ(w->lNumberOfDifferences, 2);
    // Difference 1 is selected: its detail is shown side by side.
    const Format plainThe{QStringLiteral("the"), kPlain, false, false, false};
    expectRuns(w->rtbSource, {plainThe,
                              {QStringLiteral(" quick "), kRed, true, true, false},
                              {QStringLiteral("fox"), kPlain, false, false, false}});
    expectRuns(w->rtbMaster, {plainThe,
                              {QStringLiteral(" slow "), kRed, true, false, true},
                              {QStringLiteral("fox"), kPlain, false, false, false}});
    EXPECT_TRUE(QFile::exists(frmCompareFilesClassic::wordFileMaster()));
    // The detail lies over the row on the row's silver, so the change
    // colours stay legible, with the grid in focus or not.
    for (QTextEdit* box : {w->rtbMaster, w->rtbSource, w->rtbAllInOne}) {
        EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::Base), kActive);
        EXPECT_EQ(box->palette().color(QPalette::Inactive, QPalette::Base), kActive);
    }

    // An unchanged row: black, no styles. Its row grows by 1.15 and the
    // row before returns to its height.
    const int before = w->msfgMaster->rowHeight(1);
    SetGridRow(w->msfgMaster, 2);
    const int enlarged = w->msfgMaster->rowHeight(0);
    w->mnuShowDetail_Click();
    expectRuns(w->rtbMaster, {{QStringLiteral("same line"), kPlain, false, false, false}});
    expectRuns(w->rtbSource, {{QStringLiteral("same line"), kPlain, false, false, false}});
    EXPECT_NEAR(w->msfgMaster->rowHeight(0), enlarged / 1.15, 1.0);
    EXPECT_NEAR(w->msfgMaster->rowHeight(1), before * 1.15, 1.0);
    EXPECT_EQ(w->msfgSource->rowHeight(1), w->msfgMaster->rowHeight(1));
    EXPECT_EQ(w->lLastRowHighlightedSideBySide, 2);
    // The same row again keeps its larger height.
    const int grown = w->msfgMaster->rowHeight(1);
    w->mnuShowDetail_Click();
    EXPECT_NEAR(w->msfgMaster->rowHeight(1), grown, 1.0);

    // An added line: all its words bright green, bold and underlined.
    w->GoToLastDifference();
    expectRuns(w->rtbSource, {{QStringLiteral("new words here"), kBrightGreen, true, true, false}});
    EXPECT_EQ(w->rtbMaster->toPlainText(), QString());

    // The merged detail: the old word inserted behind the new one.
    w->cmdCompareFilesViewFormat_Click();
    w->GoToFirstDifference();
    EXPECT_FALSE(w->rtbAllInOne->isHidden());
    expectRuns(w->rtbAllInOne, {plainThe,
                                {QStringLiteral(" quick"), kRed, true, true, false},
                                {QStringLiteral(" slow "), kRed, true, false, true},
                                {QStringLiteral(" "), kRed, true, true, false},
                                {QStringLiteral("fox"), kPlain, false, false, false}});
    EXPECT_EQ(w->rtbAllInOne->toPlainText(), QStringLiteral("the quick slow  fox"));
}

TEST_F(MvoResultView, MergedDetailOfADeletionAtTheStartOfALine)
{
    auto w = compared("gone words stay here\r\n", "stay here\r\n");
    w->cmdCompareFilesViewFormat_Click();
    expectRuns(w->rtbAllInOne, {{QStringLiteral("gone words "), kBlue, true, false, true},
                                {QStringLiteral("stay here"), kPlain, false, false, false}});
}

TEST_F(MvoResultView, NoWordPassWhileTheMainComparisonRuns)
{
    auto w = twentyLines();
    QFile::remove(frmCompareFilesClassic::wordFileMaster());
    CMatchloomCtrl::setLineComparison([](int, char**, void (*)(void*, char, long, long, long, long), void*) {
        QThread::msleep(300);
        return 0;
    });
    // Put back however the test ends: a later comparison in this process
    // would get no differences at all.
    const auto restore = qScopeGuard([] { CMatchloomCtrl::setLineComparison(nullptr); });
    QSignalSpy done(w.get(), &frmCompareFilesClassic::comparisonCompleted);
    ASSERT_TRUE(w->DoComparison());
    ASSERT_TRUE(w->Matchloom1->FileCompareActive());
    SetGridRow(w->msfgMaster, 5);
    w->mnuShowDetail_Click();
    EXPECT_FALSE(QFile::exists(frmCompareFilesClassic::wordFileMaster()));
    expectRuns(w->rtbSource, {{QStringLiteral("X5"), kPlain, false, false, false}});
    EXPECT_TRUE(done.count() > 0 || done.wait(20000));
}

TEST_F(MvoResultView, TheMergedGridHoldsBothDocumentsRowsInOrder)
{
    auto w = compared("keep\r\nold\r\ngone\r\nlast\r\n", "keep\r\nnew\r\nlast\r\nadded\r\n");
    QSignalSpy rebuilt(w.get(), &frmCompareFilesClassic::allInOneGridRebuilt);
    EXPECT_EQ(w->cmdCompareFilesViewFormat->text(), QStringLiteral("All In One"));
    EXPECT_TRUE(w->mbSideBySideViewActive);
    w->cmdCompareFilesViewFormat->click();
    EXPECT_FALSE(w->mbSideBySideViewActive);
    EXPECT_EQ(w->cmdCompareFilesViewFormat->text(), QStringLiteral("Side By Side"));
    EXPECT_FALSE(w->msfgAllInOne->isHidden());
    EXPECT_EQ(GridText(w->msfgAllInOne, 0, 1),
              QStringLiteral("[Master] ") + w->msFileMaster + QStringLiteral("  [Source] ") + w->msFileSource);

    // Per row: master number, text, source number, text colour ('.' the
    // grid's own, b blue, g dark green, r red).
    QStringList rows;
    for (int r = 1; r < GridRows(w->msfgAllInOne); ++r) {
        const QColor fore = GridCellFore(w->msfgAllInOne, r, 1);
        const char mark = !fore.isValid()      ? '.'
                          : fore == kBlue      ? 'b'
                          : fore == kDarkGreen ? 'g'
                          : fore == kRed       ? 'r'
                                               : '?';
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(GridText(w->msfgAllInOne, r, 0), GridText(w->msfgAllInOne, r, 1),
                         GridText(w->msfgAllInOne, r, 2))
                    .arg(QLatin1Char(mark));
    }
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("1|keep|1|."), QStringLiteral("2|new|2|r"), QStringLiteral("3|gone|    |b"),
                           QStringLiteral("4|last|3|."), QStringLiteral("    |added|4|g")}));
    // Difference rows have white number cells, the others silver ones.
    EXPECT_EQ(GridCellBack(w->msfgAllInOne, 1, 0), kActive);
    EXPECT_EQ(GridCellBack(w->msfgAllInOne, 5, 2), kWhite);
    // The selected difference is active in the merged grid too.
    EXPECT_EQ(GridCellBack(w->msfgAllInOne, 2, 1), kActive);
    EXPECT_EQ(GridCellBack(w->msfgAllInOne, 3, 1), kActive);
    EXPECT_EQ(GridCellBack(w->msfgAllInOne, 5, 1), kHit);

    // Back and forth: the captions stay consistent and the grid is built
    // once.
    for (int i = 0; i < 4; ++i) {
        w->cmdCompareFilesViewFormat_Click();
        EXPECT_EQ(w->cmdCompareFilesViewFormat->text(),
                  w->mbSideBySideViewActive ? QStringLiteral("All In One") : QStringLiteral("Side By Side"));
        EXPECT_EQ(w->msfgAllInOne->isHidden(), w->mbSideBySideViewActive);
    }
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_FALSE(w->mbSideBySideViewActive);

    // Navigation runs in the merged view: F7 inside the change moves the
    // merged row and shows its detail, the deleted master words.
    w->GoToFirstDifference();
    EXPECT_EQ(GridRow(w->msfgAllInOne), 2);
    QTest::keyClick(w->msfgAllInOne, Qt::Key_F7);
    EXPECT_EQ(w->lDiffIndex, 1);
    EXPECT_EQ(GridRow(w->msfgAllInOne), 3);
    EXPECT_EQ(w->rtbAllInOne->toPlainText(), QStringLiteral("gone"));
    EXPECT_FALSE(w->rtbAllInOne->isHidden());
    w->GoToLastDifference();
    EXPECT_EQ(GridRow(w->msfgAllInOne), 5);
    EXPECT_EQ(GridCellBack(w->msfgAllInOne, 5, 1), kActive);
    EXPECT_EQ(w->sbStatusText->text(), QStringLiteral("[2] Addition of 1 line at line: 4"));

    // A new comparison while the merged view is shown rebuilds it at once.
    ASSERT_TRUE(w->DoComparison());
    QSignalSpy done(w.get(), &frmCompareFilesClassic::comparisonCompleted);
    ASSERT_TRUE(done.wait(20000));
    EXPECT_EQ(rebuilt.count(), 2);
    EXPECT_EQ(GridRows(w->msfgAllInOne), 6);
}

// The main window's pop-up menu opens on a right click on a grid with more
// than its header row; on a line grid the clicked row becomes current on
// both sides.
TEST_F(MvoResultView, RightClickOpensThePopUpOnlyOnAGridWithRows)
{
    RegisterCompareFilesWindowClassic();
    auto* main = new frmMainMDIClassic;
    main->resize(1000, 700);
    main->show();
    QApplication::setActiveWindow(main);
    main->ShowChildWindow(QStringLiteral("frmCompareFiles"));
    auto* w = qobject_cast<frmCompareFilesClassic*>(main->childWindow(QStringLiteral("frmCompareFiles")));
    ASSERT_TRUE(w);
    main->mdiArea()->currentSubWindow()->showMaximized();
    QMenu* menu = w->popupMenu();
    ASSERT_EQ(menu, main->mnuPopup);
    const auto rightClick = [&](LineGrid* grid, int row) {
        const QPoint at = row > 0 ? grid->visualRect(grid->model()->index(row - 1, 1)).center() : QPoint(20, 5);
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, at);
        const bool shown = menu->isVisible();
        menu->hide();
        return shown;
    };
    // Before a comparison the source grid holds only its header row.
    EXPECT_FALSE(rightClick(w->msfgSource, 0));

    w->mbRemoveBlankLines_CF = false;
    w->msFileMaster = m_box.writeFile(QStringLiteral("m.txt"), lines(masterLines()));
    w->msFileSource = m_box.writeFile(QStringLiteral("s.txt"), lines(sourceLines()));
    QSignalSpy done(w, &frmCompareFilesClassic::comparisonCompleted);
    ASSERT_TRUE(w->DoComparison());
    ASSERT_TRUE(done.wait(20000));
    EXPECT_TRUE(rightClick(w->msfgSource, 7));
    EXPECT_EQ(GridRow(w->msfgSource), 7);
    EXPECT_EQ(GridRow(w->msfgMaster), 7);
    EXPECT_TRUE(menu->actions().contains(main->mnuPopupShowDetail));

    // The pop-up's Show Detail reaches this window.
    SetGridRow(w->msfgMaster, 6);
    main->mnuPopupShowDetail->trigger();
    EXPECT_FALSE(w->rtbMaster->isHidden());
    EXPECT_EQ(w->rtbSource->toPlainText(), QStringLiteral("X6"));

    // Another child becoming active hides the overlays.
    main->ShowChildWindow(QStringLiteral("frmCompareDir"));
    EXPECT_TRUE(w->rtbMaster->isHidden());
    EXPECT_TRUE(w->rtbSource->isHidden());

    main->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmMainMDIClassic::setChildFactory(QStringLiteral("frmCompareFiles"), {});
}

TEST(MvoWordRanges, CopyAndInsertByWordNumber)
{
    QTextEdit box;
    const struct
    {
        long first;
        long last;
        const char* copied;
    } copies[] = {{2, 2, " cd "}, {1, 3, "ab cd ef"}, {1, 1, "ab "}, {3, 9, " ef"}};
    for (const auto& c : copies) {
        box.setPlainText(QStringLiteral("ab cd ef"));
        EXPECT_EQ(frmCompareFilesClassic::CopyTextFromRichTextBox(&box, c.first, c.last), QString::fromLatin1(c.copied))
            << c.first << ".." << c.last;
    }
    const struct
    {
        long after;
        const char* text;
    } inserts[] = {{1, "abX cd ef"}, {0, "Xab cd ef"}, {3, "ab cd efX"}};
    for (const auto& c : inserts) {
        box.setPlainText(QStringLiteral("ab cd ef"));
        frmCompareFilesClassic::InsertTextIntoRichTextBox(&box, c.after, QStringLiteral("X"), kRed, true, true, false);
        EXPECT_EQ(box.toPlainText(), QString::fromLatin1(c.text)) << c.after;
        const qsizetype at = box.toPlainText().indexOf(QLatin1Char('X'));
        QTextCursor cursor(box.document());
        cursor.setPosition(int(at) + 1);
        EXPECT_EQ(cursor.charFormat().foreground().color(), kRed);
        EXPECT_TRUE(cursor.charFormat().fontUnderline());
        EXPECT_FALSE(cursor.charFormat().fontStrikeOut());
        EXPECT_EQ(box.textCursor().position(), at);
        EXPECT_FALSE(box.textCursor().hasSelection());
    }
}

namespace {

// The text of the runs of a box in a colour, joined and trimmed.
QString textIn(const QTextEdit* box, const QColor& colour)
{
    QString text;
    for (const Format& f : runs(box)) {
        if (f.colour == colour)
            text += f.text;
    }
    return text.trimmed();
}

} // namespace

// Lines in the encodings users hand in show their characters (bytes that
// are no UTF-8 read as Windows-1252, as everywhere in the suite; a
// byte-order mark dropped), and the line detail marks the changed word.
TEST_F(MvoResultView, TextInAnyEncodingShowsItsCharactersAndTheChangedWord)
{
    const QString master = QStringLiteral("r\u00e9sum\u00e9 \u20ac 10");
    const QString source = QStringLiteral("r\u00e8sum\u00e8 \u20ac 10");
    const QByteArray cp1252Master("r\xe9sum\xe9 \x80 10\r\n");
    const QByteArray cp1252Source("r\xe8sum\xe8 \x80 10\r\n");
    const QByteArray utf8Master = master.toUtf8() + "\r\n";
    const QByteArray utf8Source = source.toUtf8() + "\r\n";
    const QByteArray bom("\xEF\xBB\xBF");
    const struct
    {
        const char* name;
        QByteArray master;
        QByteArray source;
    } cases[] = {
        {"Windows-1252 on both sides", cp1252Master, cp1252Source},
        {"UTF-8 on both sides", utf8Master, utf8Source},
        {"UTF-8 with byte-order marks", bom + utf8Master, bom + utf8Source},
        {"Windows-1252 master, UTF-8 source", cp1252Master, utf8Source},
        {"UTF-8 master, Windows-1252 source", utf8Master, cp1252Source},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = compared(c.master + "same\r\n", c.source + "same\r\n");
        ASSERT_EQ(w->lDiffIndex, 1);
        EXPECT_EQ(GridText(w->msfgMaster, 1, 1), master);
        EXPECT_EQ(GridText(w->msfgSource, 1, 1), source);
        EXPECT_EQ(w->rtbMaster->toPlainText(), master);
        EXPECT_EQ(w->rtbSource->toPlainText(), source);
        EXPECT_EQ(textIn(w->rtbMaster, kRed), QStringLiteral("r\u00e9sum\u00e9"));
        EXPECT_EQ(textIn(w->rtbSource, kRed), QStringLiteral("r\u00e8sum\u00e8"));
        EXPECT_EQ(textIn(w->rtbSource, kPlain), QStringLiteral("\u20ac 10"));
        EXPECT_TRUE(w->cmboChangeListing->itemText(0).contains(master))
            << w->cmboChangeListing->itemText(0).toStdString();
    }
    // Every byte from 0x80 up shows as a character of its own, none as the
    // replacement character.
    QByteArray high;
    for (int b = 0x80; b <= 0xFF; ++b)
        high += char(b);
    auto w = compared(high + "\r\n", high + "x\r\n");
    const QString shown = GridText(w->msfgMaster, 1, 1);
    EXPECT_EQ(shown.size(), high.size());
    EXPECT_FALSE(shown.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(shown.left(1), QStringLiteral("\u20ac"));
    EXPECT_EQ(shown.right(1), QStringLiteral("\u00ff"));
}
