// The main window in-process: reopening saved windows, numbering and
// finding document windows, what closing writes to "Main", the menus that
// open pages, tiling, and the please-wait window.
#include "tst_startupfixture.h"

#include "kestrane/app/modmain.h"
#include "kestrane/mainwindow/documentwindowregistry.h"
#include "kestrane/mainwindow/frmmainmdi.h"
#include "kestrane/mainwindow/standindocumentwindow.h"
#include "kestrane/widgets/frmpleasewait.h"
#include "kestrane/widgets/hookedwindows.h"
#include "platform/core/ini.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <optional>

namespace {

// Drives the real main window in-process. SetUp redirects the program end into m_endStatus, a test
// seeds the "Main" section and then calls frmMainMDI::instance(), which reopens windows from those
// values, and the checks read the window registry and the ini file back. The main window and the
// registry are shared by the whole process, so TearDown has to empty both or the next test would
// inherit windows and wrong numbers.
class MainWindowTest : public StartupTest
{
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        SetProgramEndHandler([this](int status) { m_endStatus = status; });
    }

    void TearDown() override
    {
        // exists() is asked first because instance() would build a main window just to delete it.
        if (frmMainMDI::exists())
            delete frmMainMDI::instance();
        // Windows made by hiddenWindow() have no parent in the main window, so deleting that does
        // not take them along.
        for (QWidget* window : DocumentWindowRegistry::newestFirst())
            delete window;
        flushDeletes();
        // The handler captures this, so it must be gone before the fixture object is destroyed.
        SetProgramEndHandler({});
        StartupTest::TearDown();
    }

    // Carries out pending deleteLater() calls for every object. The test bodies run outside an
    // event loop, so without this a window closed that way would still exist at the next check.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The fallback "<missing>" equals none of the expected values, so a key that was never written
    // fails a comparison instead of passing as "None" or "0".
    QString mainValue(const char* key) const
    {
        return platform::ini::readString(gsIniFile, QStringLiteral("Main"), QString::fromLatin1(key),
                                         QStringLiteral("<missing>"));
    }

    // Call this before frmMainMDI::instance(), which reads the values while starting. A failed
    // ASSERT here leaves only this helper; the test itself carries on.
    void writeMain(const QList<QPair<QString, QString>>& values) const
    {
        ASSERT_TRUE(platform::ini::writeStrings(gsIniFile, QStringLiteral("Main"), values));
    }

    static QString description(QWidget* window)
    {
        QString text;
        return DocumentWindowRegistry::readDescription(window, &text) ? text : QStringLiteral("<none>");
    }

    // Descriptions of the registered windows, oldest first.
    static QStringList descriptions()
    {
        QStringList out;
        for (QWidget* window : DocumentWindowRegistry::newestFirst())
            out.prepend(description(window));
        return out;
    }

    // currentSubWindow() is used rather than activeSubWindow() because it still gives an answer
    // when the test application does not have the focus.
    static QString activeDescription(frmMainMDI* main)
    {
        QMdiSubWindow* sub = main->mdiArea()->currentSubWindow();
        return sub ? description(sub->widget()) : QStringLiteral("<none>");
    }

    // A document window made the way the compare-folders window makes its
    // hidden compare-files windows: loaded, never shown, outside the area.
    static QWidget* hiddenWindow(const QString& typeName, const QString& desc)
    {
        // The window is created without a parent, so it belongs to the caller or, if left
        // registered, to TearDown.
        QWidget* window = DocumentWindowRegistry::create(typeName);
        DocumentWindowRegistry::add(window, typeName);
        DocumentWindowRegistry::setup(window, desc, true);
        return window;
    }

    // Empty means the program end was never requested, which differs from a request with status 0.
    std::optional<int> m_endStatus;
};

TEST_F(MainWindowTest, FirstStartOpensOneCompareFilesWindowAndAnEmptyCloseWritesNone)
{
    frmMainMDI* main = frmMainMDI::instance();
    // An ASSERT, because the next line calls first(), which must not run on an empty list.
    ASSERT_EQ(descriptions(), QStringList{QStringLiteral("1_CompareFile")});
    EXPECT_EQ(DocumentWindowRegistry::typeNameOf(DocumentWindowRegistry::newestFirst().first()), kTypeCompareFiles);
    ASSERT_TRUE(gclnHookedWindows);
    EXPECT_EQ(gclnHookedWindows->count(), 0);

    // The only window is unloaded and flushed before the close, so that the close finds nothing to
    // record: "None" and three zero counts.
    EXPECT_TRUE(DocumentWindowRegistry::unload(DocumentWindowRegistry::newestFirst().first()));
    flushDeletes();
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(gbMainWindowClosing);
    EXPECT_EQ(mainValue("ActiveForm"), QStringLiteral("None"));
    EXPECT_EQ(mainValue("numCFForms"), QStringLiteral("0"));
    EXPECT_EQ(mainValue("numCDForms"), QStringLiteral("0"));
    EXPECT_EQ(mainValue("numFTForms"), QStringLiteral("0"));
    EXPECT_EQ(m_endStatus, 0);
}

TEST_F(MainWindowTest, ClosingAndRestartingReopensEveryWindowWithTheActiveOneFocused)
{
    // A saved count of 0 gives an empty start, whereas the first start, with no count written,
    // opens one window.
    writeMain({{QStringLiteral("numCFForms"), QStringLiteral("0")}});
    frmMainMDI* main = frmMainMDI::instance();
    main->show();
    ASSERT_TRUE(descriptions().isEmpty());
    QWidget* cf1 = main->CreateNewCompareFilesForm();
    QWidget* cf2 = main->CreateNewCompareFilesForm();
    main->CreateNewCompareFilesForm();
    main->CreateNewFindTextForm();
    main->CreateNewFindTextForm();
    ASSERT_EQ(descriptions(), (QStringList{QStringLiteral("1_CompareFile"), QStringLiteral("2_CompareFile"),
                                           QStringLiteral("3_CompareFile"), QStringLiteral("1_FindText"),
                                           QStringLiteral("2_FindText")}));
    // Each window keeps its own section.
    static_cast<StandInDocumentWindow*>(cf2)->settings.insert(QStringLiteral("Marker"), QStringLiteral("second"));
    // The casts are unchecked and rely on the registry's factory producing StandInDocumentWindow.
    // The two markers differ, so sections swapped between windows 1 and 2 would show after the
    // restart.
    static_cast<StandInDocumentWindow*>(cf1)->settings.insert(QStringLiteral("Marker"), QStringLiteral("first"));
    // The active window is deliberately not the last one created: 2_FindText is newest, so a saved
    // "2_CompareFile" can only come from the activation. The widget's parent is its QMdiSubWindow,
    // which is what the area expects.
    main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(cf2->parentWidget()));

    main->close();
    EXPECT_EQ(mainValue("ActiveForm"), QStringLiteral("2_CompareFile"));
    EXPECT_EQ(mainValue("numCFForms"), QStringLiteral("3"));
    EXPECT_EQ(mainValue("numCDForms"), QStringLiteral("0"));
    EXPECT_EQ(mainValue("numFTForms"), QStringLiteral("2"));
    EXPECT_TRUE(DocumentWindowRegistry::newestFirst().isEmpty());
    // Closing leaves the main window object alive. It has to be deleted, or instance() would
    // return the same one and nothing would be reopened from the ini file.
    delete main;
    flushDeletes();

    frmMainMDI* again = frmMainMDI::instance();
    again->show();
    EXPECT_EQ(descriptions(), (QStringList{QStringLiteral("1_CompareFile"), QStringLiteral("2_CompareFile"),
                                           QStringLiteral("3_CompareFile"), QStringLiteral("1_FindText"),
                                           QStringLiteral("2_FindText")}));
    EXPECT_EQ(activeDescription(again), QStringLiteral("2_CompareFile"));
    auto* reopened = static_cast<StandInDocumentWindow*>(again->frmGetCFNumber(2));
    EXPECT_EQ(reopened->settings.value(QStringLiteral("Marker")), QStringLiteral("second"));
    EXPECT_EQ(static_cast<StandInDocumentWindow*>(again->frmGetCFNumber(1))->settings.value(QStringLiteral("Marker")),
              QStringLiteral("first"));
}

TEST_F(MainWindowTest, SavedCountsThatAreNotNumbersOpenNothing)
{
    // "many" and "-2" both count as zero windows, while the valid 1 beside them is still honoured.
    // ActiveForm names a window that is not reopened, and this must not create it.
    writeMain({{QStringLiteral("numCFForms"), QStringLiteral("many")},
               {QStringLiteral("numCDForms"), QStringLiteral("-2")},
               {QStringLiteral("numFTForms"), QStringLiteral("1")},
               {QStringLiteral("ActiveForm"), QStringLiteral("9_FindText")}});
    frmMainMDI::instance();
    EXPECT_EQ(descriptions(), QStringList{QStringLiteral("1_FindText")});
}

TEST_F(MainWindowTest, NumbersFollowTheCountOfLoadedWindowsAndLookupFindsTheNewest)
{
    writeMain({{QStringLiteral("numCFForms"), QStringLiteral("2")}});
    frmMainMDI* main = frmMainMDI::instance();
    ASSERT_EQ(descriptions(), (QStringList{QStringLiteral("1_CompareFile"), QStringLiteral("2_CompareFile")}));
    QWidget* first = main->frmGetCFNumber(1);
    EXPECT_EQ(description(first), QStringLiteral("1_CompareFile"));

    // Window 11 is not window 1.
    QWidget* eleven = hiddenWindow(kTypeCompareFiles, QStringLiteral("11_CompareFile"));
    // "11_CompareFile" contains "1_CompareFile" and is the newer window, so a lookup by partial
    // match would return the wrong one here.
    EXPECT_EQ(main->frmGetCFNumber(1), first);
    EXPECT_EQ(main->frmGetCFNumber(11), eleven);
    // Deleting it also takes it out of the count, which is back to 2; the numbers below depend on
    // that.
    delete eleven;

    // After window 1 closes, a new window takes the count plus one: 2 again.
    ASSERT_TRUE(DocumentWindowRegistry::unload(first));
    flushDeletes();
    main->mnuNewCompareFiles->trigger();
    EXPECT_EQ(descriptions(), (QStringList{QStringLiteral("2_CompareFile"), QStringLiteral("2_CompareFile")}));
    // No window 1 any more: the lookup makes one, numbered by the count.
    QWidget* made = main->frmGetCFNumber(1);
    // Two windows are loaded, so the new one is 2 + 1 = 3 although 1 was asked for. A caller
    // cannot assume that the window returned bears the number it requested.
    EXPECT_EQ(description(made), QStringLiteral("3_CompareFile"));

    // A hidden window counts too, and the newest of equal descriptions wins.
    QWidget* hidden = hiddenWindow(kTypeCompareFiles, QStringLiteral("2_CompareFile"));
    EXPECT_EQ(main->frmGetCFNumber(2), hidden);
    // Loaded by now are 2, 2, 3 and the hidden 2, which makes four, so the next number is 5.
    EXPECT_EQ(description(main->CreateNewCompareFilesForm()), QStringLiteral("5_CompareFile"));
    main->close();
    EXPECT_EQ(mainValue("numCFForms"), QStringLiteral("5"));
}

TEST_F(MainWindowTest, FileMenuItemsBringWindowOneOfTheirKindToTheFront)
{
    writeMain({{QStringLiteral("numCFForms"), QStringLiteral("1")}});
    frmMainMDI* main = frmMainMDI::instance();
    main->show();
    struct Item
    {
        QAction* action;
        const char* expected;
    };
    // The order matters. The first two items find no window of their kind and make number 1, the
    // third must return to the existing 1_CompareFile, and the last two add a second window.
    const Item items[] = {{main->mnuCompareFolders, "1_CompareDir"},
                          {main->mnuFindTextInFiles, "1_FindText"},
                          {main->mnuCompareFiles, "1_CompareFile"},
                          {main->mnuNewCompareFolders, "2_CompareDir"},
                          {main->mnuNewFindTextInFiles, "2_FindText"}};
    for (const Item& item : items) {
        SCOPED_TRACE(item.expected);
        item.action->trigger();
        EXPECT_EQ(activeDescription(main), QString::fromLatin1(item.expected));
    }
    // One window at the start plus two folder and two text windows; mnuCompareFiles added none.
    EXPECT_EQ(descriptions().size(), 5);
}

TEST_F(MainWindowTest, HelpAndWebItemsOpenTheirPages)
{
    frmMainMDI* main = frmMainMDI::instance();
    gsHelpFile = QStringLiteral("Kestrane.html");
    main->mnuHelpFile->trigger();
    main->mnuHelpOnLine->trigger();
    main->mnuProductHomePage->trigger();
    main->mnuProductUpdates->trigger();
    QStringList opened = openedAddresses(4);
    ASSERT_EQ(opened.size(), 4);
    // Both lists are sorted so that the order of opening does not matter, while a repeated or
    // absent address still shows.
    opened.sort();
    QStringList expected{frmMainMDI::webHelpAddress(), frmMainMDI::homePageAddress(), frmMainMDI::updatesAddress(),
                         HelpAddress(kHelpContextNone)};
    expected.sort();
    EXPECT_EQ(opened, expected);
    // No placeholder address: until the product has a site, the local help.
    for (const QString& address : opened)
        EXPECT_TRUE(QUrl(address).isLocalFile()) << address.toStdString();
    EXPECT_FALSE(HelpAddress(kHelpContextNone).contains(QLatin1Char('#')));
    EXPECT_EQ(main->mnuHelpFile->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(MainWindowTest, ActiveWindowThatIsHiddenLeavesTheSavedValue)
{
    writeMain({{QStringLiteral("numCFForms"), QStringLiteral("2")},
               {QStringLiteral("ActiveForm"), QStringLiteral("1_CompareFile")}});
    frmMainMDI* main = frmMainMDI::instance();
    main->show();
    QWidget* second = main->frmGetCFNumber(2);
    auto* sub = qobject_cast<QMdiSubWindow*>(second->parentWidget());
    main->mdiArea()->setActiveSubWindow(sub);
    // Hidden after being activated, so window 2 is still loaded and counted but does not replace
    // the saved name. The saved value names window 1, so writing either "2_CompareFile" or "None"
    // would be noticed.
    sub->hide();
    main->close();
    EXPECT_EQ(mainValue("ActiveForm"), QStringLiteral("1_CompareFile"));
    EXPECT_EQ(mainValue("numCFForms"), QStringLiteral("2"));
}

TEST_F(MainWindowTest, BatchModeLoadsMinimisedReopensNothingAndClosingDoesNotEnd)
{
    writeMain({{QStringLiteral("numCFForms"), QStringLiteral("3")}});
    // Must be set before instance(), since the start itself decides whether to minimise and
    // whether to reopen the three saved windows.
    gbBatchMode = true;
    frmMainMDI* main = frmMainMDI::instance();
    EXPECT_TRUE(main->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(descriptions().isEmpty());
    main->close();
    EXPECT_FALSE(m_endStatus.has_value());
}

TEST_F(MainWindowTest, TilingFillsTheAreaAcrossOrDown)
{
    writeMain({{QStringLiteral("numCFForms"), QStringLiteral("2")}});
    frmMainMDI* main = frmMainMDI::instance();
    main->resize(800, 600);
    main->show();
    // Measured after show(), when the layout has given the area its size. Creation order keeps
    // subs[0] the same window whichever one is active.
    const QRect area = main->mdiArea()->viewport()->rect();
    const QList<QMdiSubWindow*> subs = main->mdiArea()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(subs.size(), 2);

    main->mnuWindowTileHorizontal_Click();
    // Horizontal tiling stacks full-width windows. With a height of 501 the first gets 501 / 2 =
    // 250 rows and the second starts at row 250; the second's height is left unchecked because of
    // the odd pixel.
    EXPECT_EQ(subs[0]->geometry(), QRect(area.left(), area.top(), area.width(), area.height() / 2));
    EXPECT_EQ(subs[1]->geometry().top(), area.top() + area.height() / 2);
    EXPECT_EQ(subs[1]->geometry().width(), area.width());

    main->mnuWindowTileVertical_Click();
    EXPECT_EQ(subs[0]->geometry(), QRect(area.left(), area.top(), area.width() / 2, area.height()));
    EXPECT_EQ(subs[1]->geometry().left(), area.left() + area.width() / 2);
    EXPECT_EQ(subs[1]->geometry().height(), area.height());
}

// Stands for a compare-files window whose work can be aborted.
class AbortableWindow : public QWidget
{
    Q_OBJECT
public:
    int aborts = 0;
    // This class is local to the test, so frmPleaseWait can reach Abort() only by name through the
    // meta-object, which needs Q_INVOKABLE.
    Q_INVOKABLE void Abort() { ++aborts; }
};

TEST_F(MainWindowTest, PleaseWaitAbortsItsWindowOnEscapeOnly)
{
    // Declared before the please-wait window so that it is destroyed after it.
    AbortableWindow served;
    frmPleaseWait wait;
    wait.Setup(&served);
    wait.show();
    QTest::keyClick(&wait, Qt::Key_Return);
    QTest::keyClick(&wait, Qt::Key_A);
    EXPECT_EQ(served.aborts, 0);
    EXPECT_TRUE(wait.isVisible());
    QTest::keyClick(&wait, Qt::Key_Escape);
    EXPECT_EQ(served.aborts, 1);
    EXPECT_FALSE(wait.isVisible());
    EXPECT_EQ(wait.Label1->text(), QStringLiteral("Please wait while comparison is being done..."));
}

// Stands for a document window whose saved settings ask for a maximised
// window: its Setup puts the state on its frame, as the real windows do.
class MaximisedWindow : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString sDescription MEMBER sDescription)
public:
    QString sDescription;
    Q_INVOKABLE void Setup(const QString& description, bool)
    {
        sDescription = description;
        // The state reaches the frame only if the window already sits in its sub-window when Setup
        // runs; without a parent nothing is set.
        if (QWidget* frame = parentWidget())
            frame->setWindowState(Qt::WindowMaximized);
    }
};

TEST_F(MainWindowTest, ANewWindowKeepsTheStateItsSettingsGaveIt)
{
    frmMainMDI* main = frmMainMDI::instance();
    main->show();
    // Installed after instance(), so the windows opened at the start still come from the usual
    // factory.
    DocumentWindowRegistry::setFactory(kTypeCompareFiles, [] { return new MaximisedWindow; });
    QWidget* window = main->CreateNewCompareFilesForm();
    // Removed before the first ASSERT, because an early return would leave the factory in place
    // for later tests.
    DocumentWindowRegistry::setFactory(kTypeCompareFiles, {});
    ASSERT_NE(window, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(sub, nullptr);
    // Fails if the main window shows the new sub-window in normal state after Setup has maximised
    // it.
    EXPECT_TRUE(sub->isMaximized());
}

} // namespace

#include "tst_mainwindow.moc"
