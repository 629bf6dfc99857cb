// A new user's walk through the program's windows, pressing the real
// buttons, keys and menu items of the main window and its children.
#include "mvo/app/foldertoolhooks.h"
#include "mvo/comparefiles/frmcomparefilesadjustalignment.h"
#include "mvo/comparefiles/frmcomparefilesclassic.h"
#include "mvo/comparefiles/frmcomparefilesoptions.h"
#include "mvo/comparefiles/linegrids.h"
#include "mvo/foldertools/dircompareengine.h"
#include "mvo/foldertools/frmcomparedirclassic.h"
#include "mvo/foldertools/frmcomparediroptions.h"
#include "mvo/foldertools/frmcomparefilesminidiff.h"
#include "mvo/foldertools/frmfindtextinfilesclassic.h"
#include "mvo/foldertools/frmfindtextinfilesoptions.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"
#include "platform/core/ui.h"

#include "foldertoolstest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// Fixture that runs the real child windows inside a real main window. A command that opens a modal
// dialog does not return until the dialog closes, so a test arms whenModal first, then triggers
// the command, then checks the flag that the callback set.
class MvoWalkthrough : public FolderToolsTest
{
protected:
    void SetUp() override
    {
        FolderToolsTest::SetUp();
        // The options dialogs open only in an interactive run.
        platform::ui::setBatchMode(false);
        // Both registrations come before the main window is constructed, because it makes its
        // children through the registered factories.
        RegisterCompareFilesWindowClassic();
        InstallFolderToolsClassic();
        main = new frmMainMDIClassic;
        main->show();
        activate();
    }
    void TearDown() override
    {
        // The mini-diff is held statically behind loaded() and instance(), and the tests only
        // click its close button, so an instance still loaded is deleted here before the next test
        // can meet it.
        if (frmCompareFilesMiniDiff::loaded())
            delete frmCompareFilesMiniDiff::instance();
        // The pointer stays null until SetUp has constructed the window.
        if (main)
            main->close();
        // No event loop runs between tests, so objects queued with deleteLater would live on into
        // the next one. The null receiver delivers the queued deletions of every object.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A global outlives the window, so the flag is put back for the next test's main window.
        gbMainWindowClosingClassic = false;
        // These setters are static and what they hold survives the window. Empty values unhook
        // them after the window has closed.
        frmCompareDirClassic::setOpenPairHook({});
        frmMainMDIClassic::setMiniDiffFallback({});
        for (const QString& name : frmMainMDIClassic::childWindowNames())
            frmMainMDIClassic::setChildFactory(name, {});
        // The base goes last, the reverse of SetUp.
        FolderToolsTest::TearDown();
    }
    // Qt delivers menu shortcuts only in the active window, so tests call this again after a
    // dialog has taken the activation. The ASSERT leaves only this helper; the calling test goes
    // on with the failure recorded.
    void activate()
    {
        QApplication::setActiveWindow(main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }
    // Runs fn on the next modal window of type T once it shows; fn must
    // close it. Records whether it showed at all.
    template<class T> void whenModal(std::function<void(T*)> fn, bool* shown = nullptr)
    {
        // Cleared on arming, so one flag can serve several dialogs in a test and an earlier true
        // cannot stand in for a dialog that fails to show.
        if (shown)
            *shown = false;
        // On the heap and without a parent, because it must outlast this call; both branches that
        // stop it also queue its deletion. It fires while the dialog is open because a modal
        // dialog runs an event loop of its own.
        auto* poll = new QTimer;
        // The lambda is not mutable, so a counter captured by value would be const. The shared
        // pointer lets the count grow from one timeout to the next.
        auto ticks = std::make_shared<int>(0);
        // The flag is captured as a pointer and callers' lambdas hold references to their locals,
        // so the calling function must still be running when the dialog appears.
        QObject::connect(poll, &QTimer::timeout, [poll, ticks, fn, shown] {
            // A modal widget of another type gives a null cast and counts as a miss, so the poll
            // goes on waiting for the right one.
            if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
                // Stopped before fn runs, so that an event loop entered inside fn cannot bring the
                // timer back here for the same dialog.
                poll->stop();
                poll->deleteLater();
                if (shown)
                    *shown = true;
                fn(w);
            } else if (++*ticks > 100) {
                // Gives up on the 101st miss, about one second at 10 ms a tick. The flag stays
                // false, and the caller's EXPECT reports the missing dialog.
                poll->stop();
                poll->deleteLater();
            }
        });
        poll->start(10);
    }
    // A user's double click on a cell: the first click makes it current.
    static void doubleClick(QTableView* grid, int row, int column)
    {
        // visualRect answers in viewport coordinates, so the clicks go to the viewport and not to
        // the view. Row and column count from 0, and the cell must be in sight.
        const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }
    // Takes the menu route: the armed callback fills in both names and confirms while trigger() is
    // still blocked. The result is null when the child is missing or of another type, so callers
    // assert it before use.
    frmCompareFilesClassic* compareTwoFiles(const QString& master, const QString& source)
    {
        bool shown = false;
        whenModal<frmCompareFilesOptions>(
            [&](frmCompareFilesOptions* d) {
                d->cbMasterFile->setEditText(master);
                d->cbSourceFile->setEditText(source);
                d->cmdCompareFiles->click();
            },
            &shown);
        main->mnuCompareFiles->trigger();
        EXPECT_TRUE(shown);
        auto* files = qobject_cast<frmCompareFilesClassic*>(main->childWindow(QStringLiteral("frmCompareFiles")));
        if (files) {
            // The comparison finishes after the dialog has closed, hence the wait. It looks for a
            // count other than 0, so this helper suits only files that differ and a window that
            // has no result yet.
            EXPECT_TRUE(waitFor([&] { return files->lNumberOfDifferences != 0; }));
        }
        return files;
    }

    // Set once in SetUp and closed in TearDown; tests borrow it and do not delete it.
    frmMainMDIClassic* main = nullptr;
};

} // namespace

// Compare Files through its options dialog, then the keys, the toolbar and
// the menus on the result.
TEST_F(MvoWalkthrough, CompareFilesStepAdjustSwapAndReport)
{
    const QString master = writeFile(QStringLiteral("m.txt"), "alpha\nbeta\ngamma\ndelta\nepsilon\nzeta\n");
    const QString source = writeFile(QStringLiteral("s.txt"), "alpha\nBETA\ngamma\nepsilon\nzeta\neta\n");
    frmCompareFilesClassic* files = compareTwoFiles(master, source);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->lNumberOfDifferences, 3);
    EXPECT_EQ(files->windowTitle(), QStringLiteral("Compare File Results: 3 Differences found"));
    // The index counts from 1 and stands on the first difference once the comparison is done, so
    // with three differences it runs from 1 to 3.
    EXPECT_EQ(files->lDiffIndex, 1);

    activate();
    files->msfgMaster->setFocus();
    // F7 steps to the next difference and Shift+F7 back: 1, 2, 1.
    QTest::keyClick(files->msfgMaster, Qt::Key_F7);
    EXPECT_EQ(files->lDiffIndex, 2);
    QTest::keyClick(files->msfgMaster, Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(files->lDiffIndex, 1);
    files->toolbarButton(QStringLiteral("cmdLast"))->click();
    EXPECT_EQ(files->lDiffIndex, 3);
    files->toolbarButton(QStringLiteral("cmdFirst"))->click();
    EXPECT_EQ(files->lDiffIndex, 1);

    // Ctrl+A opens the dialog on the focused row; a swap there is kept and
    // offered for undo, Ctrl+Z takes it back.
    bool shown = false;
    whenModal<frmCompareFilesAdjustAlignment>(
        [](frmCompareFilesAdjustAlignment* a) {
            a->cmdApplySwap->click();
            a->cmdOk->click();
        },
        &shown);
    // Grid rows count from 0, so row 1 is the beta and BETA pair.
    files->msfgMaster->setCurrentCell(1, 1);
    QTest::keyClick(files->msfgMaster, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(shown);
    // One swap confirmed with OK leaves one entry in the list, and that makes the undo item
    // visible.
    EXPECT_EQ(files->mclnAlign.size(), 1);
    EXPECT_TRUE(main->mnuAlignUndo->isVisible());
    activate();
    QTest::keyClick(files->msfgMaster, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(files->mclnAlign.isEmpty());

    // F9 exchanges the files and compares again.
    activate();
    int completed = 0;
    // Connected before F9 so the signal cannot be missed. Waiting on the difference count would
    // prove nothing, since it is 3 before the exchange and 3 after it.
    QObject::connect(files, &frmCompareFilesClassic::comparisonCompleted, [&completed] { ++completed; });
    QTest::keyClick(files->msfgMaster, Qt::Key_F9);
    EXPECT_TRUE(waitFor([&] { return completed == 1; }));
    // Exchanging the files only turns the sides round: eta is now the master's extra line and
    // delta the source's.
    EXPECT_EQ(files->lNumberOfDifferences, 3);
    EXPECT_EQ(files->msFileMaster, source);
    EXPECT_EQ(files->msFileSource, master);

    // Each report of the Report menu is written.
    files->report.msgReportFileHTM_CF = path(QStringLiteral("r.htm"));
    // A separate file for each format, named before the items are triggered, so each check below
    // answers for its own menu item.
    files->report.msgReportFileTXT_CF = path(QStringLiteral("r.txt"));
    files->report.msgReportFileCSV_CF = path(QStringLiteral("r.csv"));
    main->mnuReportHTMLFile->trigger();
    main->mnuReportTextFile->trigger();
    main->mnuReportCommaDelimitedFile->trigger();
    for (const char* report : {"r.htm", "r.txt", "r.csv"})
        EXPECT_FALSE(readFile(path(QString::fromLatin1(report))).isEmpty()) << report;

    // The mini-diff from the key, the menu and the toolbar.
    const std::function<void()> openers[] = {
        [&] { QTest::keyClick(files->msfgMaster, Qt::Key_M, Qt::ControlModifier); },
        [&] { main->mnuMiniDiff->trigger(); },
        [&] { files->toolbarButton(QStringLiteral("cmdFlexCompare"))->click(); },
    };
    // Each turn arms a new poll, which clears the flag, so every opener has to show the tool by
    // itself. The window is activated again because the last dialog took the activation.
    for (const auto& open : openers) {
        activate();
        whenModal<frmCompareFilesMiniDiff>([](frmCompareFilesMiniDiff* t) { t->cmdClose->click(); }, &shown);
        open();
        EXPECT_TRUE(shown);
    }

    // The merged view, a double click there shows the line's detail, and
    // the mini-diff takes its numbers from the merged row.
    files->cmdCompareFilesViewFormat->click();
    EXPECT_FALSE(files->mbSideBySideViewActive);
    // The button names the view it would switch to, so in the merged view it reads "Side By Side".
    EXPECT_EQ(files->cmdCompareFilesViewFormat->text(), QStringLiteral("Side By Side"));
    EXPECT_TRUE(files->msfgAllInOne->isVisible());
    // Row 2 is gamma because the changed pair above it shares a single merged row.
    doubleClick(files->msfgAllInOne, 2, 1);
    EXPECT_TRUE(files->rtbAllInOne->isVisible());
    EXPECT_EQ(files->rtbAllInOne->toPlainText(), QStringLiteral("gamma"));
    activate();
    // A single click makes row 1 current, and the mini-diff starts from the current row. The tool
    // counts lines from 1, so grid row 1 gives "2" on both sides.
    QTest::mouseClick(files->msfgAllInOne->viewport(), Qt::LeftButton, {},
                      files->msfgAllInOne->visualRect(files->msfgAllInOne->model()->index(1, 1)).center());
    QString masterRows;
    QString sourceRows;
    whenModal<frmCompareFilesMiniDiff>(
        [&](frmCompareFilesMiniDiff* t) {
            // Copied out while the dialog is open, because the checks run after it has closed.
            masterRows = t->txtMasterRows->text();
            sourceRows = t->txtSourceRows->text();
            t->cmdClose->click();
        },
        &shown);
    QTest::keyClick(files->msfgAllInOne, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(shown);
    EXPECT_EQ(masterRows, QStringLiteral("2"));
    EXPECT_EQ(sourceRows, QStringLiteral("2"));
    files->cmdCompareFilesViewFormat->click();
    EXPECT_TRUE(files->mbSideBySideViewActive);
    EXPECT_TRUE(files->msfgMaster->isVisible());
    // The master is now the former source, but gamma is the third line of both files, so row 2
    // holds for either order.
    doubleClick(files->msfgMaster, 2, 1);
    EXPECT_TRUE(files->rtbMaster->isVisible());
    EXPECT_EQ(files->rtbMaster->toPlainText(), QStringLiteral("gamma"));
}

// A double click on a pair of the compare-directories window opens the
// compare-files options dialog on it; confirming compares the pair.
TEST_F(MvoWalkthrough, APairFromTheDirectoriesIsCompared)
{
    const QString m = path(QStringLiteral("master"));
    const QString s = path(QStringLiteral("source"));
    QDir().mkpath(m);
    QDir().mkpath(s);
    writeFile(QStringLiteral("master/same.txt"), "same\n");
    writeFile(QStringLiteral("source/same.txt"), "same\n");
    // Same name on both sides and one differing line, two against three, so a comparison of this
    // pair must find exactly 1 difference.
    writeFile(QStringLiteral("master/diff.txt"), "one\ntwo\n");
    writeFile(QStringLiteral("source/diff.txt"), "one\nthree\n");
    bool shown = false;
    whenModal<frmCompareDirOptions>(
        [&](frmCompareDirOptions* d) {
            d->cbMasterDirectory->setEditText(m);
            d->cbSourceDirectory->setEditText(s);
            d->cmdCompareDirectories->click();
        },
        &shown);
    QTest::keyClick(main, Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(shown);
    auto* dir = qobject_cast<frmCompareDirClassic*>(main->childWindow(QStringLiteral("frmCompareDir")));
    ASSERT_TRUE(dir);
    // Two conditions, because an idle timer alone could also mean that nothing has started and
    // rows alone that the work is still going on. The grid holds one row more than the two file
    // pairs.
    ASSERT_TRUE(waitFor([&] { return !dir->Timer1->isActive() && dir->fgFiles->rowCount() == 3; }));
    // The row is looked up by name, so the test does not depend on the listing order. Cells may
    // have no item and the text may be padded. If nothing matches, -1 stops the test before the
    // double click.
    int row = -1;
    for (int r = 0; r < dir->fgFiles->rowCount(); ++r) {
        if (dir->fgFiles->item(r, 1) && dir->fgFiles->item(r, 1)->text().trimmed() == QLatin1String("diff.txt"))
            row = r;
    }
    ASSERT_GE(row, 0);
    QString shownMaster;
    QString shownSource;
    whenModal<frmCompareFilesOptions>(
        [&](frmCompareFilesOptions* d) {
            // Read before confirming: the dialog must already hold the two full paths of the pair,
            // since this callback types nothing.
            shownMaster = d->cbMasterFile->currentText();
            shownSource = d->cbSourceFile->currentText();
            d->cmdCompareFiles->click();
        },
        &shown);
    doubleClick(dir->fgFiles, row, 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(shownMaster, m + QStringLiteral("/diff.txt"));
    EXPECT_EQ(shownSource, s + QStringLiteral("/diff.txt"));
    auto* files = qobject_cast<frmCompareFilesClassic*>(main->childWindow(QStringLiteral("frmCompareFiles")));
    ASSERT_TRUE(files);
    EXPECT_TRUE(waitFor([&] { return files->lNumberOfDifferences == 1; }));
    // The result must also come in front of the directories window that started it.
    EXPECT_EQ(main->activeChild(), files);
}

// Find Text In Files on a tree, then a double click shows the hit in its
// file.
TEST_F(MvoWalkthrough, AFoundLineIsShownInItsFile)
{
    const QString tree = path(QStringLiteral("tree"));
    QDir().mkpath(tree);
    const QString file = writeFile(QStringLiteral("tree/a.txt"), "one\nthree\n");
    bool shown = false;
    whenModal<frmFindTextInFilesOptions>(
        [&](frmFindTextInFilesOptions* d) {
            d->cbSearchFor->setEditText(QStringLiteral("three"));
            d->cbDirectory->setEditText(tree);
            d->cbFileExt->setEditText(QStringLiteral("*.*"));
            d->cbSearch->click();
        },
        &shown);
    QTest::keyClick(main, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(shown);
    auto* find = qobject_cast<frmFindTextInFilesClassic*>(main->childWindow(QStringLiteral("frmFindTextInFiles")));
    ASSERT_TRUE(find);
    // The word stands once in the tree, so a finished search has exactly one row.
    ASSERT_TRUE(waitFor([&] { return find->fgFiles->rowCount() == 1 && !find->Timer1->isActive(); }));
    doubleClick(find->fgFiles, 0, 1);
    EXPECT_EQ(find->windowTitle(), QStringLiteral("FILE: ") + file + QStringLiteral(" LINE: 2 COL: 1 ITEM: three"));
    EXPECT_EQ(find->msfgFileWithHit->rowCount(), 2); // the file's two lines
}

// The pop-up menu of a folder window offers only what that window does.
TEST_F(MvoWalkthrough, ThePopupOffersOnlyWhatTheActiveWindowDoes)
{
    // The lists are compared with their order, so the names stand here in the order of the menu's
    // actions.
    const QStringList folderItems{QStringLiteral("mnuPopupRefresh"), QStringLiteral("mnuPopupReport"),
                                  QStringLiteral("mnuPopupFont")};
    const QStringList filesItems{QStringLiteral("mnuPopupShowDetail"), QStringLiteral("mnuPopupRefresh"),
                                 QStringLiteral("mnuPopupReport"),     QStringLiteral("mnuPopupFont"),
                                 QStringLiteral("mnuPopupAlign"),      QStringLiteral("mnuPopupMiniDiff")};
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("frmCompareDir"), folderItems},
        {QStringLiteral("frmCompareFiles"), filesItems},
        {QStringLiteral("frmFindTextInFiles"), folderItems},
    };
    for (const auto& [name, expected] : cases) {
        // The menu is never opened: showing a child sets the items' own visible flags, and those
        // are read. One main window serves all cases, so the last also proves that the items of
        // the compare-files window go away again.
        main->ShowChildWindow(name);
        QStringList visible;
        for (QAction* item : main->mnuPopup->actions()) {
            if (item->isVisible())
                visible << item->objectName();
        }
        EXPECT_EQ(visible, expected) << qPrintable(name);
    }
}

// A child closed by the user comes back through its toolbar button as the
// active child, in the place it was closed in, and the menus reach it.
TEST_F(MvoWalkthrough, AClosedWindowComesBackActive)
{
    for (const QString& name : frmMainMDIClassic::childWindowNames()) {
        main->toolbarButton(name)->trigger();
        QWidget* child = main->childWindow(name);
        ASSERT_TRUE(child) << qPrintable(name);
        EXPECT_EQ(main->activeChild(), child) << qPrintable(name);
        // The child's parent is its MDI subwindow, which is what gets maximized and closed.
        const bool maximized = child->parentWidget()->isMaximized();
        child->parentWidget()->close();
        // Carries out the queued deletion, so the button has to cope with a window that is really
        // gone. The old child pointer must not be used after this, which is why it is fetched
        // again below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(main->isChildVisible(name));
        activate();
        main->toolbarButton(name)->trigger();
        child = main->childWindow(name);
        ASSERT_TRUE(child) << qPrintable(name);
        EXPECT_EQ(main->activeChild(), child) << qPrintable(name);
        EXPECT_EQ(child->parentWidget()->isMaximized(), maximized) << qPrintable(name);
    }
    // The compare-files window made again compares and takes the menu's
    // mini-diff.
    main->toolbarButton(QStringLiteral("frmCompareFiles"))->trigger();
    // Needs the freshly made window, whose difference count starts at 0, for the wait in
    // compareTwoFiles to be meaningful.
    frmCompareFilesClassic* files = compareTwoFiles(writeFile(QStringLiteral("m.txt"), "alpha\nbeta\n"),
                                                    writeFile(QStringLiteral("s.txt"), "alpha\ngamma\n"));
    ASSERT_TRUE(files);
    EXPECT_EQ(files->lNumberOfDifferences, 1);
    bool shown = false;
    whenModal<frmCompareFilesMiniDiff>([](frmCompareFilesMiniDiff* t) { t->cmdClose->click(); }, &shown);
    main->mnuMiniDiff->trigger();
    EXPECT_TRUE(shown);
}

// A command-line start shows the compare-files window before the main
// window: once the main window shows, its menus and toolbar are the
// compare-files window's.
TEST_F(MvoWalkthrough, AWindowShownBeforeTheMainWindowSetsItsMenus)
{
    // SetUp has already shown the main window, so it is hidden first to get the order of a
    // command-line start.
    main->hide();
    main->ShowChildWindow(QStringLiteral("frmCompareFiles"));
    main->show();
    activate();
    // The Report menu is hidden while no child is active, so seeing it proves that the child's
    // state was applied.
    EXPECT_TRUE(main->mnuReport->menuAction()->isVisible());
    EXPECT_TRUE(main->mnuReportHTMLFile->isVisible());
    EXPECT_FALSE(main->mnuReportTabDelimitedFile->isVisible());
    EXPECT_TRUE(main->mnuSwap->isVisible());
    EXPECT_TRUE(main->toolbarButton(QStringLiteral("frmCompareFiles"))->isChecked());
}

// The compare-files legend shows its texts whole in the window's font.
TEST_F(MvoWalkthrough, TheLegendTextsAreWhole)
{
    main->ShowChildWindow(QStringLiteral("frmCompareFiles"));
    auto* files = qobject_cast<frmCompareFilesClassic*>(main->childWindow(QStringLiteral("frmCompareFiles")));
    ASSERT_TRUE(files);
    int texts = 0;
    for (const QLabel* label : files->frmLegend->findChildren<QLabel*>()) {
        // Labels without text have nothing to cut off and are left out of the count.
        if (label->text().isEmpty())
            continue;
        ++texts;
        // The size hint is the width the text needs in the current font; a narrower label would
        // clip it.
        EXPECT_GE(label->width(), label->sizeHint().width()) << qPrintable(label->text());
        EXPECT_LE(label->geometry().right(), files->frmLegend->width()) << qPrintable(label->text());
    }
    // Guards the loop, which would pass without checking anything if no label were found.
    EXPECT_EQ(texts, 4);
}

// A thread-priority level chosen in the File menu reaches the engines of
// the real windows.
TEST_F(MvoWalkthrough, TheThreadPriorityReachesTheRealEngines)
{
    for (const QString& name : frmMainMDIClassic::childWindowNames())
        main->ShowChildWindow(name);
    // The level goes to the controls of the active window's kind, so a compare window must be in
    // front when the item is triggered.
    main->ShowChildWindow(QStringLiteral("frmCompareFiles"));
    main->mnuThreadPriorityLevel[3]->trigger();
    for (const char* name : {"frmCompareFiles", "frmCompareDir"}) {
        QObject* engine =
            main->childWindow(QString::fromLatin1(name))->findChild<QObject*>(QStringLiteral("Matchloom1"));
        ASSERT_TRUE(engine) << name;
        // Read by property name, so the test needs no engine type. A missing property would read
        // as 0 and fail.
        EXPECT_EQ(engine->property("ThreadPriority").toInt(), 3) << name;
    }
    main->ShowChildWindow(QStringLiteral("frmFindTextInFiles"));
    // With the find-text window in front the level goes to its own control. It differs from the 3
    // used above, so the two steps cannot be confused.
    main->mnuThreadPriorityLevel[1]->trigger();
    QObject* seek =
        main->childWindow(QStringLiteral("frmFindTextInFiles"))->findChild<QObject*>(QStringLiteral("Seekloom1"));
    ASSERT_TRUE(seek);
    EXPECT_EQ(seek->property("ThreadPriority").toInt(), 1);
}
