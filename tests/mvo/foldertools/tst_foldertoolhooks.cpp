// The program's joins of the folder tools: the main window makes the two
// windows, and "Mini-Diff Tool" on the compare-files window opens the tool
// with the focused rows' numbers and the lines of both grids.
#include "mvo/app/foldertoolhooks.h"
#include "mvo/comparefiles/frmcomparefilesclassic.h"
#include "mvo/comparefiles/frmcomparefilesoptions.h"
#include "mvo/comparefiles/linegrids.h"
#include "mvo/foldertools/frmcomparedirclassic.h"
#include "mvo/foldertools/frmcomparefilesminidiff.h"
#include "mvo/foldertools/frmfindtextinfilesclassic.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"
#include "platform/core/ini.h"

#include "foldertoolstest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

// Factories and hooks are static on the window classes and outlive the main window, so the test
// installs them first, works through the real menu and windows, and empties them again at the end.
// A hook left in place would still be there for the next test.
TEST_F(FolderToolsTest, TheMiniDiffOpensOverTheCompareFilesGrids)
{
    RegisterCompareFilesWindowClassic();
    InstallFolderToolsClassic();
    frmMainMDIClassic main;
    main.show();
    main.ShowChildWindow(QStringLiteral("frmCompareDir"));
    main.ShowChildWindow(QStringLiteral("frmFindTextInFiles"));
    EXPECT_TRUE(qobject_cast<frmCompareDirClassic*>(main.childWindow(QStringLiteral("frmCompareDir"))));
    EXPECT_TRUE(qobject_cast<frmFindTextInFilesClassic*>(main.childWindow(QStringLiteral("frmFindTextInFiles"))));
    // Esc closes a window, which keeps its settings.
    for (const char* name : {"frmCompareDir", "frmFindTextInFiles"}) {
        // The key goes straight to the window, so the test doesn't depend on which window holds
        // the keyboard focus.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(main.childWindow(QString::fromLatin1(name)), &esc);
        // Qt carries out a deferred delete from an event loop. None is running here, so the posted
        // deletes are flushed by hand before the window's state is asked for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(main.isChildVisible(QString::fromLatin1(name))) << name;
    }
    // The default passed in is empty, so "TRUE" can only come from the ini file and shows that
    // closing the window wrote it.
    EXPECT_EQ(
        platform::ini::readString(gsIniFileClassic, QStringLiteral("CompareDir"), QStringLiteral("ShowLegend"), {}),
        QStringLiteral("TRUE"));
    EXPECT_EQ(platform::ini::readString(gsIniFileClassic, QStringLiteral("FindText"), QStringLiteral("FontName"), {}),
              QStringLiteral("Courier New"));

    main.ShowChildWindow(QStringLiteral("frmCompareFiles"));
    auto* files = qobject_cast<frmCompareFilesClassic*>(main.childWindow(QStringLiteral("frmCompareFiles")));
    ASSERT_TRUE(files);
    LoadFileToGrid(writeFile(QStringLiteral("m.txt"), "alpha\nbeta\ngamma\n"), files->msfgMaster);
    LoadFileToGrid(writeFile(QStringLiteral("s.txt"), "one\ntwo\n"), files->msfgSource);
    // Cell rows count from 0 while the tool's row numbers count from 1: row 1 of the master grid
    // is expected as "2", row 0 of the source grid as "1".
    files->msfgMaster->setCurrentCell(1, 1);
    files->msfgSource->setCurrentCell(0, 1);

    QString masterRows;
    QString sourceRows;
    QString copied;
    // Queued before the menu action because the tool holds control until it is closed: the lambda
    // runs in the event loop of the open tool, and its last click lets trigger() return. The
    // strings it fills are locals of the test, which outlive it.
    QTimer::singleShot(0, [&] {
        frmCompareFilesMiniDiff* tool = frmCompareFilesMiniDiff::instance();
        masterRows = tool->txtMasterRows->text();
        sourceRows = tool->txtSourceRows->text();
        // Emptied first, so that the copied text holds nothing but rows 2 and 3, each followed by
        // its line break.
        tool->rtbMaster->clear();
        tool->txtMasterRows->setText(QStringLiteral("2-3"));
        tool->cmdCopyAndPasteMasterRows->click();
        copied = tool->rtbMaster->toPlainText();
        tool->cmdClose->click();
    });
    main.mnuMiniDiff->trigger();
    EXPECT_EQ(masterRows, QStringLiteral("2"));
    EXPECT_EQ(sourceRows, QStringLiteral("1"));
    EXPECT_EQ(copied, QStringLiteral("beta\ngamma\n"));

    // Closing the tool only hides it, and instance() hands out one shared object, so it has to be
    // deleted here.
    delete frmCompareFilesMiniDiff::instance();
    main.close();
    // A global as well: it is put back by hand so that the next test starts with false.
    gbMainWindowClosingClassic = false;
    frmMainMDIClassic::setMiniDiffFallback({});
    frmCompareDirClassic::setOpenPairHook({});
    for (const QString& name : frmMainMDIClassic::childWindowNames())
        frmMainMDIClassic::setChildFactory(name, {});
}

// A pair from the compare-directories window is shown in the compare-files
// options dialog first: Cancel leaves the window's pair alone, "Compare
// Files" makes it the window's pair.
TEST_F(FolderToolsTest, APairOpensInTheCompareFilesOptionsDialog)
{
    RegisterCompareFilesWindowClassic();
    InstallFolderToolsClassic();
    frmMainMDIClassic main;
    main.show();
    const QString master = writeFile(QStringLiteral("pm.txt"), "alpha\nbeta\n");
    const QString source = writeFile(QStringLiteral("ps.txt"), "alpha\ngamma\n");

    // The order matters. Cancel comes first, while the window doesn't yet hold this pair; after a
    // confirmed pass it would hold it already, and the check that Cancel leaves it alone would
    // fail.
    for (const bool confirm : {false, true}) {
        QString shownMaster;
        QString shownSource;
        // The dialog blocks the call below, so it is answered from its own event loop. ASSERT_TRUE
        // leaves only the lambda; the shown names then stay empty and fail the comparisons after
        // the call.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmCompareFilesOptions*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            shownMaster = dialog->cbMasterFile->currentText();
            shownSource = dialog->cbSourceFile->currentText();
            (confirm ? dialog->cmdCompareFiles : dialog->cmdCancel)->click();
        });
        OpenPairInCompareFilesClassic(master, source);
        EXPECT_EQ(shownMaster, master);
        EXPECT_EQ(shownSource, source);
        auto* files = qobject_cast<frmCompareFilesClassic*>(main.childWindow(QStringLiteral("frmCompareFiles")));
        ASSERT_TRUE(files);
        // Comparing with confirm covers both passes: the paths must differ after Cancel and be
        // equal after "Compare Files".
        EXPECT_EQ(files->msFileMaster == master, confirm);
        EXPECT_EQ(files->msFileSource == source, confirm);
    }

    main.close();
    gbMainWindowClosingClassic = false;
    frmCompareDirClassic::setOpenPairHook({});
    frmMainMDIClassic::setMiniDiffFallback({});
    for (const QString& name : frmMainMDIClassic::childWindowNames())
        frmMainMDIClassic::setChildFactory(name, {});
}
