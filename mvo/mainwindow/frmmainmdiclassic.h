// MVO's main window "Morvello From Brevant": a multiple-document frame with
// one child window of each kind (compare-directories, compare-files,
// find-text), the menu bar and the pop-up menu the children use, a toolbar
// button per child, the thread-priority choice and section "Main" of the
// settings file. Document commands go by member name to the active child;
// a child without the member ignores them.
#pragma once

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>

class QAction;
class QActionGroup;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;

class frmMainMDIClassic : public QMainWindow
{
    Q_OBJECT
public:
    // Makes the child window of a name ("frmCompareDir", "frmCompareFiles",
    // "frmFindTextInFiles"); the windows register theirs; a kind with none
    // gets a plain child (frmChildStandIn).
    using ChildFactory = std::function<QWidget*(const QString& name)>;
    static void setChildFactory(const QString& name, ChildFactory factory);
    static QStringList childWindowNames();
    // What "Mini-Diff Tool" does for an active child that has no member
    // "MiniDiff" of its own (the program installs the tool here).
    using MiniDiffFallback = std::function<void(QWidget* child)>;
    static void setMiniDiffFallback(MiniDiffFallback fallback);
    // Opens the mini-diff over a child through the installed opener; false
    // when none is installed.
    static bool OpenMiniDiff(QWidget* child);

    // The one main window, created (and loaded) on first use.
    static frmMainMDIClassic* instance();
    static bool exists();

    explicit frmMainMDIClassic(QWidget* parent = nullptr);
    ~frmMainMDIClassic() override;

    // Focuses the named child when visible, else shows it (creating it when
    // needed); any other name does nothing.
    void ShowChildWindow(const QString& name);
    // Releases every toolbar button when the closing child is the last
    // visible one.
    void UpateMainToolbar();

    // The child window of a name (null when it does not exist) and the
    // active one.
    QWidget* childWindow(const QString& name) const;
    QWidget* activeChild() const;
    bool isChildVisible(const QString& name) const;
    QMdiArea* mdiArea() const { return m_mdiArea; }

    QMenu* mnuFile = nullptr;
    QAction* mnuCompareDirectories = nullptr;
    QAction* mnuCompareFiles = nullptr;
    QAction* mnuFindTextInFiles = nullptr;
    QMenu* mnuThreadPriority = nullptr;
    std::array<QAction*, 5> mnuThreadPriorityLevel{};
    QAction* mnuExit = nullptr;
    QMenu* mnuView = nullptr;
    QAction* mnuRefresh = nullptr;
    QAction* mnuFont = nullptr;
    QAction* mnuViewLegend = nullptr;
    QAction* mnuSwap = nullptr;
    QAction* mnuAlign = nullptr;
    QAction* mnuAlignUndo = nullptr;
    QAction* mnuMiniDiff = nullptr;
    QMenu* mnuReport = nullptr;
    QAction* mnuOptions = nullptr;
    QAction* mnuReportHTMLFile = nullptr;
    QAction* mnuReportTextFile = nullptr;
    QAction* mnuReportTabDelimitedFile = nullptr;
    QAction* mnuReportCommaDelimitedFile = nullptr;
    QMenu* mnuWindow = nullptr;
    QAction* mnuWindowCascase = nullptr;
    QAction* mnuWindowTileHorizontal = nullptr;
    QAction* mnuWindowTileVertical = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpFile = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* mnuBrevantHomePage = nullptr;
    QMenu* mnuPopup = nullptr;
    QAction* mnuPopupShowDetail = nullptr;
    QAction* mnuPopupRefresh = nullptr;
    QAction* mnuPopupReport = nullptr;
    QAction* mnuPopupFont = nullptr;
    QAction* mnuPopupAlign = nullptr;
    QAction* mnuPopupAlignUndo = nullptr;
    QAction* mnuPopupMiniDiff = nullptr;
    QToolBar* tbMain = nullptr;
    QActionGroup* tbMainButtons = nullptr;
    QTimer* Timer1 = nullptr;

    // The toolbar button of a window name (1, 2, 3 in that order).
    QAction* toolbarButton(const QString& name) const;

public Q_SLOTS:
    // Lets every visible child adjust its toolbar.
    void Timer1_Timer();
    void SetThreadPriority(int level);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void Form_Load();
    void ReadIniFile();
    void SaveIniFile();
    void focusActiveOnLoad();
    bool anyChildMaximised() const;
    void focusChild(QMdiSubWindow* sub);
    QMdiSubWindow* subWindow(const QString& name) const;
    QMdiSubWindow* createChild(const QString& name);
    void pressToolbarButton(const QString& name);
    void childActivated(QMdiSubWindow* sub);
    void commandToActive(const char* member);
    void fileCommand(const QString& name, const char* member);
    void fillWindowMenu();
    void cascade();
    void tile(Qt::Orientation orientation);

    QMdiArea* m_mdiArea = nullptr;
    QList<QAction*> m_windowListActions;
    QPointer<QMdiSubWindow> m_activeOnLoad;
    bool m_activatedOnce = false;
};

// Calls a member by name on a window: false when the window is null or has
// no member of that name. A bool argument is passed when given.
bool InvokeChildMember(QObject* window, const char* member);
bool InvokeChildMember(QObject* window, const char* member, bool argument);
