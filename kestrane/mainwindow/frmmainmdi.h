// Kestrane's main window: holds the document windows in a multiple-document
// area, remembers in the section "Main" of the settings file how many
// windows of each kind were open and which was active, reopens them at the
// next interactive start, creates new document windows and finds open ones
// by number. Document windows call its public handlers from their menus.
#pragma once

#include <QPointer>

#include <QMainWindow>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

// True from the moment the main window starts to close; document windows
// skip their layout code meanwhile.
extern bool gbMainWindowClosing;

class frmMainMDI : public QMainWindow
{
    Q_OBJECT
public:
    // The process's main window, made and loaded on first use.
    static frmMainMDI* instance();
    static bool exists();
    ~frmMainMDI() override;

    QMdiArea* mdiArea() const { return m_mdiArea; }

    QWidget* CreateNewCompareFilesForm();
    QWidget* CreateNewCompareFoldersForm();
    QWidget* CreateNewFindTextForm();
    QWidget* frmGetCFNumber(long lNum);
    QWidget* frmGetCDNumber(long lNum);
    QWidget* frmGetFTNumber(long lNum);

    void ReadIniFile();
    void SaveIniFile();
    // Unloads every document window, newest first, ignoring refusals (the
    // end of a batch run that returns a count).
    void UnloadDocumentWindows();

    // The document windows' "Open Windows" list: one checkable item per
    // document window not hidden, in the order they were opened, the
    // active one checked; choosing an item brings that window to the front.
    // Filled anew each time, so it follows windows opened and closed since.
    void fillOpenWindowsMenu(QMenu* menu);
    QList<QWidget*> openDocumentWindows() const;
    QWidget* activeDocumentWindow() const;
    void activateDocumentWindow(QWidget* window);

    QMenu* mnuFile = nullptr;
    QMenu* mnuNew = nullptr;
    QMenu* mnuView = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuCompareFolders = nullptr;
    QAction* mnuCompareFiles = nullptr;
    QAction* mnuFindTextInFiles = nullptr;
    QAction* mnuNewCompareFiles = nullptr;
    QAction* mnuNewCompareFolders = nullptr;
    QAction* mnuNewFindTextInFiles = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuLanguage = nullptr;
    QAction* mnuHelpFile = nullptr;
    QAction* mnuHelpOnLine = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* mnuProductHomePage = nullptr;
    QAction* mnuProductUpdates = nullptr;

    // Addresses of the product's web pages.
    static QString webHelpAddress();
    static QString homePageAddress();
    static QString updatesAddress();

public Q_SLOTS:
    void mnuCompareFolders_Click();
    void mnuCompareFiles_Click();
    void mnuFindTextInFiles_Click();
    void mnuNewCompareFiles_Click();
    void mnuNewCompareFolders_Click();
    void mnuNewFindTextInFiles_Click();
    void mnuExit_Click();
    void mnuLanguage_Click();
    void mnuHelpFile_Click();
    void mnuHelpOnLine_Click();
    void mnuAbout_Click();
    void mnuProductHomePage_Click();
    void mnuProductUpdates_Click();
    void mnuWindowCascase_Click();
    void mnuWindowTileHorizontal_Click();
    void mnuWindowTileVertical_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit frmMainMDI(QWidget* parent = nullptr);
    void buildMenus();
    void load();
    QWidget* createNew(const QString& typeName, const QString& suffix);
    QWidget* getNumber(long lNum, const QString& typeName, const QString& suffix);
    QWidget* openWindow(const QString& typeName, const QString& description);
    void showDocumentWindow(QWidget* window);
    void bringToFront(QWidget* window);
    void saveActiveForm();
    void unloadAllWindows();
    void tile(Qt::Orientation orientation);
    void openWebPage(const QString& address);
    void showMenusOf(QMdiSubWindow* sub);
    // A document window placed where the main window's area does not show
    // it (a place saved in a larger main window, or far off) opens in the
    // middle of that area, no larger than it; one partly in view stays
    // where the user put it. Before the area is laid out the window waits
    // for it.
    void keepInView(QMdiSubWindow* sub);

    QMdiArea* m_mdiArea = nullptr;
    QList<QPointer<QMdiSubWindow>> m_waitingForView;
    // The main window's own menus, shown while no document window with
    // menus of its own is active.
    QList<QAction*> m_ownMenus;
};
