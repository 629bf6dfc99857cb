// The find-text window inside the main window: the registry makes it, and
// its File menu items reach the main window's windows.
#include "privatefolders.h"

#include "kestrane/foldertools/frmfindtext.h"
#include "kestrane/mainwindow/documentwindowregistry.h"
#include "kestrane/mainwindow/frmmainmdi.h"
#include "platform/core/ini.h"
#include "platform/core/ui.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the File menu of find-text windows that the main window creates, and checks the effect on
// the active window, the window registry and the settings file. SetUp prepares private folders, a
// handler that answers each request with an empty reply, and the registration of the window type,
// which has to precede the first window. The test triggers menu actions directly and finds the
// resulting window through the registry. TearDown undoes this process-wide state so that it does
// not reach a later test.
class FindTextMenusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = makePrivateFolders();
        ASSERT_TRUE(m_root->isValid());
        platform::ui::setHandler([](const platform::ui::Request&) { return platform::ui::Reply{}; });
        RegisterFindTextWindow();
    }
    void TearDown() override
    {
        // Asking exists() first keeps teardown from calling instance() when the test has no main
        // window.
        if (frmMainMDI::exists())
            delete frmMainMDI::instance();
        for (QWidget* window : DocumentWindowRegistry::newestFirst())
            delete window;
        // No event loop runs here, so objects waiting on deleteLater() are destroyed by hand while
        // the factory and handler are still set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DocumentWindowRegistry::setFactory(kTypeFindText, {});
        platform::ui::setHandler({});
    }

    static QString descriptionOf(QWidget* window)
    {
        QString description;
        DocumentWindowRegistry::readDescription(window, &description);
        return description;
    }

    std::unique_ptr<QTemporaryDir> m_root;
};

TEST_F(FindTextMenusTest, FileMenuReachesWindowOneAndOpensNewWindows)
{
    frmMainMDI* main = frmMainMDI::instance();
    main->show();
    // The checks below compare the active document window, so the main window has to be active
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    auto* first = qobject_cast<frmFindTextInFiles*>(main->CreateNewFindTextForm());
    auto* second = qobject_cast<frmFindTextInFiles*>(main->CreateNewFindTextForm());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->sDescription, QStringLiteral("1_FindText"));
    EXPECT_EQ(main->activeDocumentWindow(), second);

    // "Find Text In Files" in window 2 brings window 1 to the front.
    second->mnuFindTextInFiles->trigger();
    EXPECT_EQ(main->activeDocumentWindow(), first);

    // A new window reads the section of its number.
    platform::ini::writeString(gsIniFile, QStringLiteral("3_FindText"), QStringLiteral("txtDefaultReportCSV"),
                               QStringLiteral("/reports/three.CSV"));
    first->mnuNewFindTextInFiles->trigger();
    // Newest first puts the window just made at index 0; value(0) yields null on an empty list,
    // which the next assertion catches.
    auto* third = qobject_cast<frmFindTextInFiles*>(DocumentWindowRegistry::newestFirst().value(0));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(descriptionOf(third), QStringLiteral("3_FindText"));
    EXPECT_EQ(third->txtDefaultReportCSV->text(), QStringLiteral("/reports/three.CSV"));

    // "Close" unloads the window and saves its section.
    third->txtDefaultReportCSV->setText(QStringLiteral("/reports/changed.CSV"));
    third->mnuClose->trigger();
    // Closing may only queue the deletion. Delivering it now makes the count drop from 3 to 2, and
    // third must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(DocumentWindowRegistry::countOfType(kTypeFindText), 2);
    EXPECT_EQ(
        platform::ini::readString(gsIniFile, QStringLiteral("3_FindText"), QStringLiteral("txtDefaultReportCSV"), {}),
        QStringLiteral("/reports/changed.CSV"));
}

} // namespace
