// The find-text window with a scripted search control: its buttons, keys
// and menu items, the streamed hit list, the error list, the recent lists,
// its settings section, the symbol list, the report and the hit view.
#include "hitmark.h"
#include "privatefolders.h"
#include "tst_findtextfake.h"

#include "kestrane/common/globals.h"
#include "kestrane/foldertools/frmfindtext.h"
#include "platform/core/ini.h"
#include "platform/core/ui.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Exercises the window without a real search: FakeSearchControl stands in for the control, and the
// test decides when hits, errors and the end of a run occur. A test calls open() first, then
// search() to type the inputs and press refresh, then addHits() and fake->finish(), and waits for
// the window to copy the hits into its grid. Requests to the user and report paths are caught by
// handlers that append to messages and viewed. Those handlers are process-wide and capture the
// fixture, so TearDown removes them after the windows are gone.
class FindTextWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = makePrivateFolders();
        ASSERT_TRUE(m_root->isValid());
        platform::ui::setHandler([this](const platform::ui::Request& r) {
            messages << r.text;
            return platform::ui::Reply{};
        });
        // Takes the place of whatever would show the report: the path is only recorded, and true
        // tells the window that the viewer opened.
        frmFindTextInFiles::setReportViewer([this](const QString& path) {
            viewed << path;
            return true;
        });
    }
    void TearDown() override
    {
        // Windows are destroyed while the handlers are still set, because closing one may still
        // use them.
        windows.clear();
        platform::ui::setHandler({});
        frmFindTextInFiles::setReportViewer({});
        // Only one test sets a font chooser, but clearing it here covers that test even when it
        // stops early.
        frmFindTextInFiles::setFontChooser({});
    }

    // Builds a window on a fresh fake control and loads the settings section named by description.
    // fake then refers to the newest window's control, so after a second open() the first window's
    // control can no longer be reached through it. The returned pointer stays valid as the vector
    // grows, because the vector holds unique_ptrs and the window itself does not move. The fixture
    // keeps ownership.
    frmFindTextInFiles* open(const QString& description = QStringLiteral("1_FindText"))
    {
        fake = new FakeSearchControl;
        auto window = std::make_unique<frmFindTextInFiles>(nullptr, fake);
        window->Setup(description, false);
        window->resize(900, 600);
        window->show();
        window->activateWindow();
        // Key presses and shortcuts need an active window. EXPECT is used because ASSERT cannot
        // return from a function that has a return value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        windows.push_back(std::move(window));
        return windows.back().get();
    }

    // The inputs typed and the refresh button pressed.
    void search(frmFindTextInFiles* w, const QString& text, const QString& folder = QStringLiteral("/data"))
    {
        w->cbSearchFor->setEditText(text);
        w->cbDirectory->setEditText(folder);
        QTest::mouseClick(w->cmdRefresh, Qt::LeftButton);
    }

    void addHits(int count)
    {
        for (int i = 0; i < count; ++i)
            fake->hits.push_back(
                {QStringLiteral("/data/f%1.txt").arg(i), i + 1, 3, QStringLiteral("needle %1").arg(i)});
    }

    // A double click on column 1 of a row, as the user gives it.
    static void doubleClickRow(QTableWidget* g, int r)
    {
        const QPoint at(g->columnViewportPosition(1) + 5, g->rowViewportPosition(r) + 5);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    }

    // A missing item reads as an empty string, so a comparison fails cleanly where a null pointer
    // would crash.
    QString cell(QTableWidget* grid, int row, int column)
    {
        auto* item = grid->item(row, column);
        return item ? item->text() : QString();
    }

    std::unique_ptr<QTemporaryDir> m_root;
    std::vector<std::unique_ptr<frmFindTextInFiles>> windows;
    FakeSearchControl* fake = nullptr;
    QStringList messages;
    QStringList viewed;
};

TEST_F(FindTextWindowTest, NewWindowShowsOneBlankRowAndIsReady)
{
    frmFindTextInFiles* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Find Text In Files"));
    // The grid starts with one blank row, not with none. The double-click test below relies on
    // this row to ask for a hit that does not exist.
    EXPECT_EQ(w->fgFiles->rowCount(), 1);
    EXPECT_EQ(w->fgFiles->horizontalHeaderItem(4)->text(), QStringLiteral("Item Found"));
    EXPECT_EQ(w->panelText(3), QStringLiteral("Ready To Find In Files!"));
    EXPECT_FALSE(w->fgErrorMessages->isVisible());
    EXPECT_EQ(fake->priority, 0);
    EXPECT_EQ(w->cbFileExt->currentText(), QStringLiteral("*.*"));
}

TEST_F(FindTextWindowTest, StreamingCopiesHitsInBatchesOfAHundred)
{
    frmFindTextInFiles* w = open();
    search(w, QStringLiteral("needle"));
    ASSERT_TRUE(fake->active);
    EXPECT_TRUE(w->tbAbort->isVisible());
    addHits(250);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->fgFiles->rowCount() > 0; }));
    // During a run only full batches are shown, so whichever moment the wait ends at, the count is
    // 100 or 200 and the last 50 hits are still held back.
    EXPECT_EQ(w->fgFiles->rowCount() % 100, 0);
    fake->finish();
    // The end of the run releases the incomplete batch: 100 + 100 + 50.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->fgFiles->rowCount() == 250; }));
    // The panels are read after the timer has stopped, when the window has finished its own work
    // for this run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->Timer1->isActive(); }));
    EXPECT_EQ(w->panelText(2), QStringLiteral("250"));
    EXPECT_EQ(w->panelText(3), QStringLiteral("Scan Completed"));
    EXPECT_EQ(w->panelText(5), QStringLiteral("0:00:00"));
    EXPECT_FALSE(w->tbAbort->isVisible());
    // Row k + 1 of the grid: its number, path, line, column and text.
    const QStringList row{cell(w->fgFiles, 41, 0), cell(w->fgFiles, 41, 1), cell(w->fgFiles, 41, 2),
                          cell(w->fgFiles, 41, 3), cell(w->fgFiles, 41, 4)};
    // Row 41 belongs to hit index 41: its number counts from 1 and is 42, and its line is also 42
    // because addHits uses i + 1.
    EXPECT_EQ(row, QStringList({QStringLiteral("42"), QStringLiteral("/data/f41.txt"), QStringLiteral("42"),
                                QStringLiteral("3"), QStringLiteral("needle 41")}));
}

TEST_F(FindTextWindowTest, AllFindingsAtTheEndWhenStreamingIsOff)
{
    frmFindTextInFiles* w = open();
    // A real click is used here, so the test also covers that the box can be reached and toggled
    // by mouse.
    QTest::mouseClick(w->cbDontStreamResults, Qt::LeftButton);
    ASSERT_TRUE(w->cbDontStreamResults->isChecked());
    search(w, QStringLiteral("needle"));
    addHits(250);
    // Leaves time for timer ticks to copy the 250 waiting hits by mistake. The count of 0 also
    // shows that starting a search removed the blank first row.
    QTest::qWait(150);
    EXPECT_EQ(w->fgFiles->rowCount(), 0);
    fake->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->fgFiles->rowCount() == 250; }));
}

TEST_F(FindTextWindowTest, EscAbortsOnlyARunningSearchAndKeepsUncopiedHitsOut)
{
    frmFindTextInFiles* w = open();
    // With no search running, Esc must neither reach the control nor change the status text.
    QTest::keyClick(w->cbSearchFor, Qt::Key_Escape);
    EXPECT_FALSE(fake->calls.contains(QStringLiteral("Abort")));
    EXPECT_EQ(w->panelText(3), QStringLiteral("Ready To Find In Files!"));

    // With streaming off, the 30 hits are sure to be still uncopied when Esc arrives, so an empty
    // grid afterwards shows that the abort did not copy them.
    w->cbDontStreamResults->setChecked(true);
    search(w, QStringLiteral("needle"));
    addHits(30);
    QTest::keyClick(w->cbSearchFor, Qt::Key_Escape);
    EXPECT_TRUE(fake->calls.contains(QStringLiteral("Abort")));
    // These checks do not wait: the status, the timer and the abort button have to change within
    // the key press itself.
    EXPECT_EQ(w->panelText(3), QStringLiteral("Scan Aborted"));
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_FALSE(w->tbAbort->isVisible());
    EXPECT_EQ(w->fgFiles->rowCount(), 0);
}

TEST_F(FindTextWindowTest, EmptyInputsAreExplainedInTheErrorList)
{
    frmFindTextInFiles* w = open();
    // Blanks only, not an empty text, so the box has to be trimmed before it counts as empty.
    w->cbFileExt->setEditText(QStringLiteral("  "));
    search(w, QString());
    EXPECT_EQ(w->panelText(3), QStringLiteral("Scan Aborted"));
    EXPECT_TRUE(w->fgErrorMessages->isVisible());
    ASSERT_EQ(w->fgErrorMessages->rowCount(), 1);
    // Errors are numbered from 1 in column 0, and the message stands in column 1.
    EXPECT_EQ(cell(w->fgErrorMessages, 0, 0), QStringLiteral("1"));
    EXPECT_EQ(cell(w->fgErrorMessages, 0, 1),
              QStringLiteral("Error: Search string is empty, change 'What To Find' entry"));
    // The blank file types became "*.*", in the box, the control and the list.
    EXPECT_EQ(w->cbFileExt->currentText(), QStringLiteral("*.*"));
    EXPECT_EQ(fake->ext, QStringLiteral("*.*"));
    EXPECT_EQ(w->mclnFileExt, QStringList({QStringLiteral("*.*")}));
    // Showing the error list gives the hit list 0.85 of the divided height when no settings
    // section says otherwise.
    EXPECT_DOUBLE_EQ(w->dDividerPrimaryRatio, 0.85);

    // Now the text is given and the folder is empty. The count is still 1 because a new search
    // clears the errors of the one before.
    search(w, QStringLiteral("x"), QString());
    ASSERT_EQ(w->fgErrorMessages->rowCount(), 1);
    EXPECT_EQ(cell(w->fgErrorMessages, 0, 1), QStringLiteral("Error: Folder not specified. Change 'Folder' entry"));
}

TEST_F(FindTextWindowTest, RefreshWhileRunningListsTheRefusalAndTheRunGoesOn)
{
    frmFindTextInFiles* w = open();
    search(w, QStringLiteral("needle"));
    addHits(3);
    // F5 does the same as the refresh button. The window passes the second Begin on, and the
    // refusal comes from the control, hence the count of 2.
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_EQ(fake->calls.count(QStringLiteral("Begin")), 2);
    ASSERT_EQ(w->fgErrorMessages->rowCount(), 1);
    EXPECT_EQ(cell(w->fgErrorMessages, 0, 1),
              QStringLiteral("Error: Search is in process, abort current search first."));
    // A refusal must not be handled like a failed start: the running search and the timer that
    // copies its hits both go on.
    EXPECT_TRUE(fake->active);
    EXPECT_TRUE(w->Timer1->isActive());
    // Errors of a run that do not stop it add rows.
    Q_EMIT fake->OnError(504, QStringLiteral("Unable to open file:  /data/locked"));
    EXPECT_EQ(cell(w->fgErrorMessages, 1, 0), QStringLiteral("2"));
    EXPECT_FALSE(fake->calls.contains(QStringLiteral("Abort")));
    fake->finish();
    // Three hits do not fill a batch of 100, so they show up only at the end, which proves that
    // the run survived both errors.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->fgFiles->rowCount() == 3; }));
}

TEST_F(FindTextWindowTest, RecentListsAreSharedThroughTheSettingsFile)
{
    frmFindTextInFiles* first = open();
    // The two searches use the same folder in different case. The list keeps one entry with the
    // latest spelling, "/data".
    search(first, QStringLiteral("alpha"), QStringLiteral("/Data"));
    fake->finish();
    search(first, QStringLiteral("beta"), QStringLiteral("/data"));
    fake->finish();
    EXPECT_EQ(first->mclnSearchPath, QStringList({QStringLiteral("/data")}));
    // The newest entry is stored under the number 20, after "alpha" was stored by the first
    // search.
    EXPECT_EQ(platform::ini::readString(gsIniFile, QStringLiteral("SearchFor"), QStringLiteral("SearchFor20"), {}),
              QStringLiteral("beta"));
    // The first window's drop-down still shows the lists of its start.
    EXPECT_EQ(first->cbSearchFor->count(), 0);

    // A window opened later reads the shared lists from the file. It shows the newest entry first
    // and also puts it into the box.
    frmFindTextInFiles* second = open(QStringLiteral("2_FindText"));
    ASSERT_EQ(second->cbSearchFor->count(), 2);
    EXPECT_EQ(second->cbSearchFor->itemText(0), QStringLiteral("beta"));
    EXPECT_EQ(second->cbSearchFor->currentText(), QStringLiteral("beta"));
    EXPECT_EQ(second->cbDirectory->currentText(), QStringLiteral("/data"));
}

TEST_F(FindTextWindowTest, SettingsSectionReadsWithItsOwnRulesAndIsWrittenAtClose)
{
    const QString section = QStringLiteral("1_FindText");
    // Values chosen to hit the special cases of reading: a ratio out of range, a width in twips, a
    // fractional font size, and truth values in different spellings.
    const QList<QPair<QString, QString>> values{
        {QStringLiteral("dDividerSecondaryRatio"), QStringLiteral("12345")},
        {QStringLiteral("dDividerPrimaryRatioLast"), QStringLiteral("0.7")},
        {QStringLiteral("fgFiles.ColWidth(1)"), QStringLiteral("3000")},
        {QStringLiteral("cbDontStreamResults"), QStringLiteral("True")},
        {QStringLiteral("cbBeepWhenDone"), QStringLiteral("true")},
        {QStringLiteral("txtDefaultReportCSV"), QStringLiteral("/reports/hits list.CSV")},
        {QStringLiteral("FontName"), QStringLiteral("DejaVu Sans Mono")},
        {QStringLiteral("FontSize"), QStringLiteral("9.75")},
        {QStringLiteral("FontBold"), QStringLiteral("false")},
        {QStringLiteral("FontItalic"), QStringLiteral("FALSE")},
    };
    // Written before open(), because Setup reads the section once while the window is being
    // prepared.
    ASSERT_TRUE(platform::ini::writeStrings(gsIniFile, section, values));
    frmFindTextInFiles* w = open();
    // 12345 cannot be a share of the height, so the default of 0.5 is used instead.
    EXPECT_DOUBLE_EQ(w->dDividerSecondaryRatio, 0.5);
    // No error is shown yet, so the hit list has the full share of 1. The saved 0.7 is only
    // remembered in dDividerPrimaryRatioLast until the error list appears.
    EXPECT_DOUBLE_EQ(w->dDividerPrimaryRatio, 1);
    EXPECT_DOUBLE_EQ(w->dDividerPrimaryRatioLast, 0.7);
    // Widths are stored in twips, 1440 to the inch: at 96 dpi, 3000 * 96 / 1440 gives 200 pixels.
    // The tolerance of 1 allows for rounding.
    EXPECT_NEAR(w->fgFiles->columnWidth(1), 3000 * w->logicalDpiY() / 1440.0, 1);
    // Spelling matters for the check boxes: "True" ticks the box, but "true" does not.
    EXPECT_TRUE(w->cbDontStreamResults->isChecked());
    EXPECT_FALSE(w->cbBeepWhenDone->isChecked());
    EXPECT_EQ(w->txtDefaultReportCSV->text(), QStringLiteral("/reports/hits list.CSV"));
    // 9.75 is rounded to a whole point size of 10.
    EXPECT_EQ(w->gridFont.pointSize(), 10);
    // The font flags follow another rule than the check boxes: "false" in lower case leaves the
    // font bold, while "FALSE" switches italic off.
    EXPECT_TRUE(w->gridFont.bold());
    EXPECT_FALSE(w->gridFont.italic());
    EXPECT_EQ(w->fgFiles->font().pointSize(), 10);

    // An error shows the list at the saved share; closing writes that share.
    search(w, QString());
    EXPECT_DOUBLE_EQ(w->dDividerPrimaryRatio, 0.7);
    w->dDividerPrimaryRatio = 0.6;
    w->cbBeepWhenDone->setChecked(true);
    // A normal window state makes the saved WindowState 0 and lets the size be stored.
    w->showNormal();
    w->mnuClose->trigger();
    // The default "missing" tells a key that was not written from one that holds an unexpected
    // value.
    auto read = [&](const char* key) {
        return platform::ini::readString(gsIniFile, section, QLatin1String(key), QStringLiteral("missing"));
    };
    EXPECT_EQ(read("dDividerPrimaryRatioLast"), QStringLiteral("0.6"));
    // The file now holds the corrected 0.5, no longer the 12345 it was given.
    EXPECT_EQ(read("dDividerSecondaryRatio"), QStringLiteral("0.5"));
    EXPECT_EQ(read("cbBeepWhenDone"), QStringLiteral("TRUE"));
    EXPECT_EQ(read("cbDontStreamResults"), QStringLiteral("TRUE"));
    EXPECT_EQ(read("FontSize"), QStringLiteral("10"));
    EXPECT_EQ(read("FontBold"), QStringLiteral("TRUE"));
    EXPECT_EQ(read("FontItalic"), QStringLiteral("FALSE"));
    EXPECT_EQ(read("WindowState"), QStringLiteral("0"));
    EXPECT_NE(read("Width"), QStringLiteral("missing"));
    // The width must survive the way from twips to pixels and back, or a column would drift with
    // each close.
    EXPECT_EQ(read("fgFiles.ColWidth(1)"), QStringLiteral("3000"));
}

TEST_F(FindTextWindowTest, SymbolListInsertsThePatternSymbolAndSwitchesPatternsOn)
{
    frmFindTextInFiles* w = open();
    // Row 3 places its symbol in front of the text, while rows 2 and 5 add theirs behind it, so a
    // plain append for each symbol would fail the first case.
    const struct
    {
        int row;
        QString text;
    } cases[] = {{3, QStringLiteral("^abc")}, {2, QStringLiteral("abc[]")}, {5, QStringLiteral("abc\\")}};
    for (const auto& c : cases) {
        // Unticked and reset before each case, so the tick found afterwards comes from this choice
        // and not from the one before.
        w->cbRegularExpression->setChecked(false);
        w->cbSearchFor->setEditText(QStringLiteral("abc"));
        QTest::mouseClick(w->cmdRegularExpression, Qt::LeftButton);
        ASSERT_TRUE(w->lbRegular->isVisible());
        const QRect at = w->lbRegular->visualItemRect(w->lbRegular->item(c.row));
        QTest::mouseClick(w->lbRegular->viewport(), Qt::LeftButton, {}, at.center());
        EXPECT_EQ(w->cbSearchFor->currentText(), c.text);
        // The cursor goes to the end of the whole text, also when the symbol was put in front: for
        // "^abc" that is position 4.
        EXPECT_EQ(w->cbSearchFor->lineEdit()->cursorPosition(), c.text.size());
        EXPECT_FALSE(w->lbRegular->isVisible());
        EXPECT_TRUE(w->cbRegularExpression->isChecked());
        // The control has to learn of the change as well, not just the check box.
        EXPECT_TRUE(fake->regex);
    }
    // Esc in the list, or a click on the tab strip, closes it unchanged.
    QTest::mouseClick(w->cmdRegularExpression, Qt::LeftButton);
    QTest::keyClick(w->lbRegular, Qt::Key_Escape);
    EXPECT_FALSE(w->lbRegular->isVisible());
    QTest::mouseClick(w->cmdRegularExpression, Qt::LeftButton);
    QTabBar* bar = w->ts->tabBar();
    // The same click closes the list and switches to the second tab.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_FALSE(w->lbRegular->isVisible());
    EXPECT_EQ(w->ts->currentIndex(), 1);
    // Still the text left by the last case, so neither way of closing inserted anything.
    EXPECT_EQ(w->cbSearchFor->currentText(), QStringLiteral("abc\\"));
}

TEST_F(FindTextWindowTest, ReportWritesTheControlsFileAndOpensIt)
{
    frmFindTextInFiles* w = open();
    // The path contains blanks, so it would break if it were split or cut on its way to the
    // control or the viewer.
    w->txtDefaultReportCSV->setText(QStringLiteral("/reports/with blanks.CSV"));
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_EQ(fake->reportPath, QStringLiteral("/reports/with blanks.CSV"));
    EXPECT_EQ(viewed, QStringList({QStringLiteral("/reports/with blanks.CSV")}));
    // The button takes the same way as F2, so the viewer is called a second time.
    QTest::mouseClick(w->cmdViewReport, Qt::LeftButton);
    EXPECT_EQ(viewed.size(), 2);
}

TEST_F(FindTextWindowTest, DoubleClickShowsTheLinesAroundTheHit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ten.txt"));
    {
        // The file object lives in a block of its own, so it is closed and its content is on disk
        // before the window reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 10; ++i)
            f.write("row " + QByteArray::number(i) + "\r\n");
    }
    frmFindTextInFiles* w = open();
    // The blank row of a new window: the control has no hit 0.
    doubleClickRow(w->fgFiles, 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Find Text In Files"));
    // The failure goes to the error list, and the caption stays as it was.
    ASSERT_EQ(w->fgErrorMessages->rowCount(), 1);
    EXPECT_EQ(cell(w->fgErrorMessages, 0, 1), QStringLiteral("Error: RecordNumber argument is invalid"));

    search(w, QStringLiteral("row 5"));
    fake->hits.push_back({path, 5, 1, QStringLiteral("row 5")});
    // A hit whose file does not exist, kept for the failure case at the end of the test.
    fake->hits.push_back({dir.filePath(QStringLiteral("gone.txt")), 2, 1, QStringLiteral("x")});
    fake->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->fgFiles->rowCount() == 2; }));
    doubleClickRow(w->fgFiles, 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("FILE: %1 LINE: 5 COL: 1 ITEM: row 5").arg(path));
    ASSERT_EQ(w->fgFileWithHit->rowCount(), 10);
    EXPECT_EQ(w->fgFileWithHit->currentRow(), 4);
    QTableWidgetItem* marked = w->fgFileWithHit->item(4, 0);
    EXPECT_EQ(marked->text(), QStringLiteral("\"row 5\""));
    EXPECT_TRUE(marked->font().bold());
    EXPECT_EQ(marked->foreground().color(), QColor(255, 0, 0));
    // On the screen too: no selection colour covers the red.
    EXPECT_EQ(HitMarkProblem(w->fgFileWithHit, 4, 0), "");

    // Cleared so that the count below covers only the double click on the missing file.
    messages.clear();
    doubleClickRow(w->fgFiles, 1);
    ASSERT_EQ(messages.size(), 1);
    // The start and the end of the message are compared separately, which leaves the text between
    // them free.
    EXPECT_TRUE(messages.first().startsWith(
        QStringLiteral("File Name:  %1  Not Found or can't open!\n\n").arg(dir.filePath(QStringLiteral("gone.txt")))));
    EXPECT_TRUE(messages.first().endsWith(
        QStringLiteral("For office docs make sure to check SUPPORT OFFICE DOCS in search options")));
}

TEST_F(FindTextWindowTest, ChangeFontAppliesTheChosenFontToTheGrids)
{
    frmFindTextInFiles* w = open();
    // The chooser changes the font it is given and returns true to accept it, so no dialog opens.
    frmFindTextInFiles::setFontChooser([](QFont& font, QWidget*) {
        font = QFont(QStringLiteral("DejaVu Sans"), 12);
        return true;
    });
    w->mnuFont->trigger();
    EXPECT_EQ(w->fgFiles->font().pointSize(), 12);
    EXPECT_EQ(w->fgErrorMessages->font().pointSize(), 12);
    // Returning false means cancelled, so the 12 points set before must remain, checked here on
    // the third grid.
    frmFindTextInFiles::setFontChooser([](QFont&, QWidget*) { return false; });
    w->mnuFont->trigger();
    EXPECT_EQ(w->fgFileWithHit->font().pointSize(), 12);
}

TEST_F(FindTextWindowTest, DividerDropsMoveTheGrids)
{
    frmFindTextInFiles* w = open();
    // The primary divider separates the hit list from the error list, so an error has to be listed
    // before moving it can show an effect.
    search(w, QString()); // an error: the error list is shown
    ASSERT_TRUE(w->fgErrorMessages->isVisible());
    const int hitListHeight = w->fgFiles->height();
    // Dropping the primary divider on the error list moves the border down into it, and the hit
    // list grows by that much.
    w->dividerDropped(w->fgErrorMessages, QStringLiteral("lblDividerPrimary"), 300);
    EXPECT_GT(w->fgFiles->height(), hitListHeight);
    const double primary = w->dDividerPrimaryRatio;
    const double secondary = w->dDividerSecondaryRatio;
    // None of these three drops may change a ratio: the first two pair a divider with a grid that
    // does not accept it, and the last name differs from the real one in the case of one letter.
    w->dividerDropped(w->fgFileWithHit, QStringLiteral("lblDividerPrimary"), 10);
    w->dividerDropped(w->fgErrorMessages, QStringLiteral("lblDividerSecondary"), 10);
    w->dividerDropped(w->fgFiles, QStringLiteral("lblDividerprimary"), 10);
    EXPECT_DOUBLE_EQ(w->dDividerPrimaryRatio, primary);
    EXPECT_DOUBLE_EQ(w->dDividerSecondaryRatio, secondary);
}

TEST_F(FindTextWindowTest, AbortButtonAndPickersAnswerThroughTheirBoxes)
{
    frmFindTextInFiles* w = open();
    search(w, QStringLiteral("needle"));
    ASSERT_TRUE(w->tbAbort->isVisible());
    QTest::mouseClick(w->tbAbort, Qt::LeftButton);
    EXPECT_TRUE(fake->calls.contains(QStringLiteral("Abort")));
    EXPECT_EQ(w->panelText(3), QStringLiteral("Scan Aborted"));

    QList<platform::ui::Request> asked;
    // Replaces the fixture's handler to keep whole requests, not just their texts, and answers by
    // kind: one path for a folder, another for a file. It refers to the local list asked, and the
    // handler set further down takes its place.
    platform::ui::setHandler([&](const platform::ui::Request& r) {
        asked << r;
        platform::ui::Reply reply;
        reply.path = r.kind == platform::ui::Request::Folder ? QStringLiteral("/picked") : QStringLiteral("/r/new.CSV");
        return reply;
    });
    w->cbDirectory->setEditText(QStringLiteral("/start"));
    QTest::mouseClick(w->cmdSelectFolder, Qt::LeftButton);
    EXPECT_EQ(w->cbDirectory->currentText(), QStringLiteral("/picked"));
    QTest::mouseClick(w->cmdSelectReportFolderDefaultCSV, Qt::LeftButton);
    EXPECT_EQ(w->txtDefaultReportCSV->text(), QStringLiteral("/r/new.CSV"));
    ASSERT_EQ(asked.size(), 2);
    // The folder picker opens at the folder already typed into the box.
    EXPECT_EQ(asked.at(0).initial, QStringLiteral("/start"));
    EXPECT_EQ(asked.at(1).kind, platform::ui::Request::OpenFile);
    EXPECT_EQ(asked.at(1).title, QStringLiteral("Pick Find Text Report File"));

    // A cancelled picker changes nothing.
    platform::ui::setHandler([](const platform::ui::Request&) { return platform::ui::Reply{}; });
    QTest::mouseClick(w->cmdSelectFolder, Qt::LeftButton);
    EXPECT_EQ(w->cbDirectory->currentText(), QStringLiteral("/picked"));
}

} // namespace
