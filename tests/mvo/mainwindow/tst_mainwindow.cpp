// MVO's main window offscreen: its menu table, commands routed by member
// name to the active child, the thread-priority routing, section "Main" of
// the settings file and the toolbar. The children are recording windows
// registered through the child factory, as the real windows register.
#include "mvo/common/globals.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"
#include "platform/core/ini.h"

#include "recorder.h"
#include "scopedenv.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A child that records the members the main window calls on it. The
// find-text kind has no Swap, as the real one has none.
class RecordingChild : public QWidget
{
    Q_OBJECT
public:
    // Builds a window with one named control inside, standing for the engine of a real child. The
    // control's parent is the window, so Qt deletes it along with the window and priority() finds
    // it among the children.
    explicit RecordingChild(const QString& name)
    {
        setObjectName(name);
        setWindowTitle(name);
        auto* control = new QObject(this);
        // The object name is what tells the two kinds of control apart: the find-text child gets
        // its own, both compare children share the other.
        control->setObjectName(name == QLatin1String("frmFindTextInFiles") ? QStringLiteral("Seekloom1")
                                                                           : QStringLiteral("Matchloom1"));
        // No menu level is -1, so a control that still reads -1 was never given a priority.
        control->setProperty("ThreadPriority", -1);
    }
    // Q_INVOKABLE puts the member into the meta-object, without which it could not be called by
    // name. Each of these only notes its own name, so the list shows which calls came and in what
    // order.
    Q_INVOKABLE void Refresh_View() { calls << QStringLiteral("Refresh_View"); }
    // The flag is formatted as a number, so true is recorded as Change_Font(1).
    Q_INVOKABLE void Change_Font(bool flag) { calls << QStringLiteral("Change_Font(%1)").arg(flag); }
    Q_INVOKABLE void ReportOptions() { calls << QStringLiteral("ReportOptions"); }
    Q_INVOKABLE void cmdViewReport_Click() { calls << QStringLiteral("cmdViewReport_Click"); }
    Q_INVOKABLE void AdjustToolbarItems() { calls << QStringLiteral("AdjustToolbarItems"); }
    Q_INVOKABLE void cmdCompare_Click() { calls << QStringLiteral("cmdCompare_Click"); }
    Q_INVOKABLE void AdjustAlignmentUndo(bool flag) { calls << QStringLiteral("AdjustAlignmentUndo(%1)").arg(flag); }

    // Returns the priority of the first child object that has a name, passing over unnamed ones.
    // The -2 for no such child is kept apart from the -1 of an untouched control.
    int priority() const
    {
        for (QObject* child : children()) {
            if (!child->objectName().isEmpty())
                return child->property("ThreadPriority").toInt();
        }
        return -2;
    }

    // Grows in call order and is public, so that a test can clear it before the step it wants to
    // watch.
    QStringList calls;
};

// Needs its own Q_OBJECT, or Swap would be absent from the meta-object and the call by name would
// not find it. The compare-directories child stays without Swap, like the find-text one.
class RecordingFilesChild : public RecordingChild
{
    Q_OBJECT
public:
    using RecordingChild::RecordingChild;
    Q_INVOKABLE void Swap() { calls << QStringLiteral("Swap"); }
};

// These names serve as object names, as keys of the child factory and as the first part of the
// "_Visible" entries in the settings file.
const QString kDir = QStringLiteral("frmCompareDir");
const QString kFiles = QStringLiteral("frmCompareFiles");
const QString kFind = QStringLiteral("frmFindTextInFiles");

// Fixture that keeps the settings in a temporary directory and fills the main window with
// recording children. A test calls openMain, drives menus or keys and reads the children's call
// lists; closeMain makes the window write its settings, which mainValue then reads back.
class MvoMainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Set before any main window is built, because the path of the settings file is derived
        // from this variable.
        m_env.set("KESTRANE_SYSDIR", m_dir.filePath(QStringLiteral("sys")));
        m_env.set("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")));
        for (const QString& name : frmMainMDIClassic::childWindowNames())
            frmMainMDIClassic::setChildFactory(name, [](const QString& n) -> QWidget* {
                // Only the compare-files name gets the class with Swap.
                if (n == QLatin1String("frmCompareFiles"))
                    return new RecordingFilesChild(n);
                return new RecordingChild(n);
            });
    }
    void TearDown() override
    {
        // The window closes while the factories are still registered; after that they are emptied,
        // since they are static and would reach the next test.
        closeMain();
        for (const QString& name : frmMainMDIClassic::childWindowNames())
            frmMainMDIClassic::setChildFactory(name, {});
    }

    // Keeps one window at a time: a test that wants a second one calls closeMain first. The window
    // is made active because Qt delivers shortcuts only there.
    frmMainMDIClassic* openMain()
    {
        m_main = new frmMainMDIClassic;
        m_main->show();
        QApplication::setActiveWindow(m_main);
        return m_main;
    }
    // Can be called twice, as when a test closes the window itself and TearDown follows: m_main
    // turns null once the window is destroyed.
    void closeMain()
    {
        if (m_main)
            m_main->close();
        // Carries out the queued deletions now, so that windows and children are gone before the
        // caller goes on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    RecordingChild* child(const QString& name) const
    {
        // Null when the window does not exist or is no recording child, so tests assert the result
        // where they depend on it. m_main itself must be set.
        return qobject_cast<RecordingChild*>(m_main->childWindow(name));
    }
    QString mainValue(const char* key) const
    {
        // The default differs from every value the tests expect, the written "None" included, so a
        // missing key cannot pass for a stored one.
        return platform::ini::readString(gsIniFileClassic, QStringLiteral("Main"), QString::fromLatin1(key),
                                         QStringLiteral("<none>"));
    }

    // Declared before m_env and so destroyed after it: the directory outlasts the environment that
    // points into it.
    QTemporaryDir m_dir;
    ScopedEnv m_env;
    QPointer<frmMainMDIClassic> m_main;
};

} // namespace

TEST_F(MvoMainWindow, MenuCaptionsAndShortcuts)
{
    frmMainMDIClassic* main = openMain();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Morvello From Brevant"));
    QStringList bar;
    for (QAction* menu : main->menuBar()->actions())
        bar << menu->text();
    EXPECT_EQ(bar, (QStringList{QStringLiteral("&File"), QStringLiteral("&View"), QStringLiteral("&Report"),
                                QStringLiteral("&Window"), QStringLiteral("&Help")}));
    // An empty key means no shortcut. The visible column is the state with no child active, when
    // the Report menu, the alignment items and the mini-diff are hidden.
    const struct
    {
        QAction* item;
        const char* caption;
        const char* key;
        bool visible;
    } table[] = {
        {main->mnuCompareDirectories, "Compare &Directories", "Ctrl+D", true},
        {main->mnuCompareFiles, "Compare &Files", "Ctrl+F", true},
        {main->mnuFindTextInFiles, "Find Text &In Files", "Ctrl+I", true},
        {main->mnuThreadPriorityLevel[4], "Time Critical", "", true},
        {main->mnuExit, "E&xit", "", true},
        {main->mnuRefresh, "Refres&h", "F5", true},
        {main->mnuFont, "Change &Font", "", true},
        {main->mnuViewLegend, "Show &Legend", "", true},
        {main->mnuSwap, "&Swap Master And Source Files", "F9", true},
        {main->mnuAlign, "&Adjust Alignment", "Ctrl+A", false},
        {main->mnuAlignUndo, "Adjust Alignment &Undo", "Ctrl+Z", false},
        {main->mnuMiniDiff, "Mini-Diff Tool", "Ctrl+M", false},
        {main->mnuReport->menuAction(), "&Report", "", false},
        {main->mnuOptions, "Report &Options", "", true},
        {main->mnuReportTabDelimitedFile, "Tab &Delimited File", "", true},
        {main->mnuWindowCascase, "&Cascade", "", true},
        {main->mnuWindowTileVertical, "&Tile Vertical", "", true},
        {main->mnuHelpFile, "Help &File ", "F1", true},
        {main->mnuBrevantHomePage, "Brevant Home Page", "", true},
        {main->mnuPopupShowDetail, "Show Detail (Double Click)", "", true},
        {main->mnuPopupAlignUndo, "Adjust Alignment &Undo (CTRL+Z)", "", false},
        {main->mnuPopupMiniDiff, "Mini-Diff Tool (CTRL+M)", "", false},
    };
    for (const auto& row : table) {
        // The whole caption is compared, with its ampersands and the trailing blank of "Help &File
        // ".
        EXPECT_EQ(row.item->text(), QString::fromLatin1(row.caption));
        EXPECT_EQ(row.item->shortcut(), QKeySequence(QString::fromLatin1(row.key))) << row.caption;
        // An action's visible flag is its own: "Report &Options" counts as visible although the
        // menu that holds it is hidden.
        EXPECT_EQ(row.item->isVisible(), row.visible) << row.caption;
    }
}

TEST_F(MvoMainWindow, FirstStartCreatesHiddenChildrenAndMarksIdle)
{
    frmMainMDIClassic* main = openMain();
    // The file lies under the directory that SetUp put into the environment.
    EXPECT_EQ(gsIniFileClassic, m_dir.filePath(QStringLiteral("sys/MVO_SearchHistory.INI")));
    EXPECT_TRUE(main->mnuThreadPriorityLevel[0]->isChecked());
    EXPECT_TRUE(main->isMaximized());
    // All children exist from the start but stay hidden, so a null activeChild() means none is
    // open, not that none was made.
    for (const QString& name : frmMainMDIClassic::childWindowNames()) {
        EXPECT_NE(main->childWindow(name), nullptr) << name.toStdString();
        EXPECT_FALSE(main->isChildVisible(name)) << name.toStdString();
    }
    EXPECT_EQ(main->activeChild(), nullptr);
}

TEST_F(MvoMainWindow, CommandsGoByNameToTheActiveChild)
{
    frmMainMDIClassic* main = openMain();
    // No child open: the commands do nothing.
    main->mnuRefresh->trigger();
    main->mnuSwap->trigger();

    // This command shows the window and also calls cmdCompare_Click on it, which is why that heads
    // the expected list.
    main->mnuCompareFiles->trigger();
    RecordingChild* files = child(kFiles);
    ASSERT_TRUE(files);
    EXPECT_TRUE(main->isChildVisible(kFiles));
    EXPECT_TRUE(main->toolbarButton(kFiles)->isChecked());
    // The keys are sent to the main window, whose menu shortcuts turn them into calls on the
    // active child.
    QTest::keyClick(main, Qt::Key_F5);
    QTest::keyClick(main, Qt::Key_F9);
    main->mnuFont->trigger();
    main->mnuPopupReport->trigger();
    main->mnuAlignUndo->trigger();
    main->mnuReportHTMLFile->trigger(); // a member the child lacks
    // The whole list is compared, so an extra call, a missing one or a changed order fails. The
    // HTML report leaves no entry, because a member the child lacks is passed over.
    EXPECT_EQ(files->calls,
              (QStringList{QStringLiteral("cmdCompare_Click"), QStringLiteral("Refresh_View"), QStringLiteral("Swap"),
                           QStringLiteral("Change_Font(1)"), QStringLiteral("cmdViewReport_Click"),
                           QStringLiteral("AdjustAlignmentUndo(1)")}));

    // The find-text window hides the swap item, so F9 reaches nobody.
    main->ShowChildWindow(kFind);
    RecordingChild* find = child(kFind);
    ASSERT_TRUE(find);
    EXPECT_FALSE(main->mnuSwap->isVisible());
    EXPECT_TRUE(main->mnuReportTabDelimitedFile->isVisible());
    EXPECT_FALSE(main->mnuReportHTMLFile->isVisible());
    EXPECT_FALSE(main->mnuViewLegend->isEnabled());
    EXPECT_TRUE(main->toolbarButton(kFind)->isChecked());
    // Taken before the keys, to show that neither reaches the window behind. The find-text child
    // must then hold the refresh alone, as F9 leaves no trace there either.
    const int before = int(files->calls.size());
    QTest::keyClick(main, Qt::Key_F9);
    QTest::keyClick(main, Qt::Key_F5);
    EXPECT_EQ(files->calls.size(), before);
    EXPECT_EQ(find->calls, QStringList{QStringLiteral("Refresh_View")});
}

// Window > Cascade: each visible child one step below and right of the one
// before, all inside the area and at least three quarters of it, the active
// one still active.
TEST_F(MvoMainWindow, CascadeKeepsEveryChildInsideTheAreaAndUsable)
{
    frmMainMDIClassic* main = openMain();
    main->resize(900, 700);
    for (const QString& name : {kDir, kFind, kFiles})
        main->ShowChildWindow(name);
    // The child in front is neither the first nor the last one shown, so keeping it active cannot
    // be an accident of the order.
    main->ShowChildWindow(kFind);
    ASSERT_EQ(main->activeChild(), child(kFind));
    main->mnuWindowCascase->trigger();
    const QRect area = main->mdiArea()->viewport()->rect();
    QList<QRect> places;
    // Stacking order runs from the bottom window to the top one, so the steps are checked from
    // back to front.
    for (QMdiSubWindow* sub : main->mdiArea()->subWindowList(QMdiArea::StackingOrder)) {
        const QRect place = sub->geometry();
        EXPECT_FALSE(sub->isMaximized());
        EXPECT_TRUE(area.contains(place))
            << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
        // Whole-number arithmetic: for an area 800 wide the bound is 800 * 3 / 4 = 600.
        EXPECT_GE(place.width(), area.width() * 3 / 4);
        EXPECT_GE(place.height(), area.height() * 3 / 4);
        places << place;
    }
    // Without this the checks in both loops could pass on an empty list.
    ASSERT_EQ(places.size(), 3);
    // Strictly greater in x and in y, so no window may share an edge position with the one beneath
    // it.
    for (int i = 1; i < places.size(); ++i) {
        EXPECT_GT(places.at(i).x(), places.at(i - 1).x());
        EXPECT_GT(places.at(i).y(), places.at(i - 1).y());
    }
    EXPECT_EQ(main->activeChild(), child(kFind));
}

// A child asked for before the main window shows (a command-line run)
// comes in front of the one saved as active; a minimised child asked for
// again does its work in sight.
TEST_F(MvoMainWindow, TheChildAskedForComesToTheFront)
{
    // The path is set by hand because the entries must be in the file before a main window exists
    // to read them.
    gsIniFileClassic = SettingsFilePathClassic();
    for (const QString& name : frmMainMDIClassic::childWindowNames())
        platform::ini::writeString(gsIniFileClassic, QStringLiteral("Main"), name + QStringLiteral("_Visible"),
                                   QStringLiteral("TRUE"));
    // The saved active child differs from the one asked for below, so the test shows which of them
    // wins.
    platform::ini::writeString(gsIniFileClassic, QStringLiteral("Main"), QStringLiteral("ActiveForm"), kFind);
    // Built without openMain, because the request has to fall between construction and show().
    m_main = new frmMainMDIClassic;
    m_main->ShowChildWindow(kFiles);
    m_main->show();
    QApplication::setActiveWindow(m_main);
    EXPECT_EQ(m_main->activeChild(), child(kFiles));

    QMdiSubWindow* files = m_main->mdiArea()->currentSubWindow();
    ASSERT_TRUE(files);
    files->showMinimized();
    // Puts another child in front of the minimized one, so the command must both restore the
    // window and raise it.
    m_main->ShowChildWindow(kFind);
    m_main->mnuCompareFiles->trigger();
    EXPECT_FALSE(files->isMinimized());
    EXPECT_EQ(m_main->activeChild(), child(kFiles));
    // Exactly one call: ShowChildWindow alone does not start the work, only the menu command does.
    EXPECT_EQ(child(kFiles)->calls.count(QStringLiteral("cmdCompare_Click")), 1);
}

TEST_F(MvoMainWindow, ThreadPriorityGoesToTheActiveKindOfControl)
{
    frmMainMDIClassic* main = openMain();
    main->ShowChildWindow(kFind);
    main->ShowChildWindow(kFiles);
    // With a compare window active the level goes to both compare children, even the directories
    // one that was never shown. The find-text control keeps its -1.
    main->mnuThreadPriorityLevel[3]->trigger();
    EXPECT_EQ(mlThreadPriority, 3);
    EXPECT_TRUE(main->mnuThreadPriorityLevel[3]->isChecked());
    EXPECT_EQ(child(kFiles)->priority(), 3);
    EXPECT_EQ(child(kDir)->priority(), 3);
    EXPECT_EQ(child(kFind)->priority(), -1);

    main->ShowChildWindow(kFind);
    main->mnuThreadPriorityLevel[1]->trigger();
    EXPECT_EQ(child(kFind)->priority(), 1);
    // Choosing 1 for the find-text child leaves the earlier 3 in the compare control.
    EXPECT_EQ(child(kFiles)->priority(), 3);
}

TEST_F(MvoMainWindow, MainSectionRoundTrip)
{
    frmMainMDIClassic* main = openMain();
    main->ShowChildWindow(kDir);
    main->ShowChildWindow(kFiles);
    main->mnuThreadPriorityLevel[2]->trigger();
    // The settings are written on closing, so the values are read only afterwards.
    closeMain();
    EXPECT_EQ(mainValue("mlThreadPriority"), QStringLiteral("2"));
    EXPECT_EQ(mainValue("frmCompareDir_Visible"), QStringLiteral("TRUE"));
    EXPECT_EQ(mainValue("frmCompareFiles_Visible"), QStringLiteral("TRUE"));
    EXPECT_EQ(mainValue("frmFindTextInFiles_Visible"), QStringLiteral("FALSE"));
    EXPECT_EQ(mainValue("ActiveForm"), kFiles);

    // "Main" reads its Booleans leniently.
    platform::ini::writeString(gsIniFileClassic, QStringLiteral("Main"), QStringLiteral("frmFindTextInFiles_Visible"),
                               QStringLiteral("1"));
    // A new window reads the file again. The entry above was changed while no window was open, so
    // no closing window could write over it.
    main = openMain();
    EXPECT_TRUE(main->mnuThreadPriorityLevel[2]->isChecked());
    EXPECT_TRUE(main->isChildVisible(kDir));
    EXPECT_TRUE(main->isChildVisible(kFiles));
    EXPECT_TRUE(main->isChildVisible(kFind));
    // All three children are visible now, so the active one can only come from the saved name.
    EXPECT_EQ(main->activeChild(), main->childWindow(kFiles));

    // No active child: "None".
    for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
        sub->close();
    closeMain();
    EXPECT_EQ(mainValue("ActiveForm"), QStringLiteral("None"));
    EXPECT_EQ(mainValue("frmCompareFiles_Visible"), QStringLiteral("FALSE"));
}

TEST_F(MvoMainWindow, ToolbarRefreshAndRelease)
{
    frmMainMDIClassic* main = openMain();
    main->ShowChildWindow(kDir);
    main->ShowChildWindow(kFiles);
    // Opening and showing may already have made calls, so the lists are emptied to leave only
    // those of the timer.
    child(kDir)->calls.clear();
    child(kFiles)->calls.clear();
    child(kFind)->calls.clear();
    // Called directly, which spares the test the 2000 ms wait. Only visible children are asked to
    // adjust their toolbar items; the hidden find-text one hears nothing.
    main->Timer1_Timer();
    EXPECT_EQ(child(kDir)->calls, QStringList{QStringLiteral("AdjustToolbarItems")});
    EXPECT_EQ(child(kFiles)->calls, QStringList{QStringLiteral("AdjustToolbarItems")});
    EXPECT_TRUE(child(kFind)->calls.isEmpty());
    EXPECT_EQ(main->Timer1->interval(), 2000);
    EXPECT_TRUE(main->Timer1->isActive());

    // Closing one of two visible children keeps the pressed button; closing
    // the last releases all three.
    main->childWindow(kFiles)->parentWidget()->close();
    EXPECT_TRUE(main->tbMainButtons->checkedAction());
    main->childWindow(kDir)->parentWidget()->close();
    EXPECT_EQ(main->tbMainButtons->checkedAction(), nullptr);

    // A toolbar button shows its window and starts nothing; a closed child
    // is made again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The deletions have been carried out above, so this button has to make a new child. Its empty
    // list shows the contrast with the menu item, which also calls cmdCompare_Click.
    main->toolbarButton(kFiles)->trigger();
    ASSERT_TRUE(child(kFiles));
    EXPECT_TRUE(main->isChildVisible(kFiles));
    EXPECT_TRUE(child(kFiles)->calls.isEmpty());
}

TEST_F(MvoMainWindow, HelpAndHomePageGoToTheDesktop)
{
    // Declared before the recorder that is built on it, and so destroyed after it.
    Sandbox box;
    Recorder opener(box);
    // Names the recording script as the opener before any item is triggered, so the test sees the
    // argument and no desktop program starts.
    box.env().set("KESTRANE_OPENER", opener.script());
    frmMainMDIClassic* main = openMain();
    main->mnuHelpFile->trigger();
    const QStringList help = opener.takeArguments();
    ASSERT_EQ(help.size(), 1);
    EXPECT_TRUE(help.first().endsWith(QStringLiteral("help/Morvello.html"))) << help.first().toStdString();
    main->mnuBrevantHomePage->trigger();
    // Again one argument, so the first call has taken its own away and this one belongs to the
    // home page item.
    const QStringList home = opener.takeArguments();
    ASSERT_EQ(home.size(), 1);
    // No invalid placeholder address: the local help until there is a site.
    EXPECT_EQ(home, help);
}

#include "tst_mainwindow.moc"
