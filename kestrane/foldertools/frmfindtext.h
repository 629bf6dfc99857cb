// The find-text window: searches the files of a folder for a text or a
// pattern through its find-in-files control, streams the hits into the hit
// list while the control works, lists warnings and errors, shows the lines
// around a chosen hit, writes the control's hit report and keeps the three
// recent lists (folders, file types, search texts) that all find-text
// windows share. Its settings section is its description "<n>_FindText".
#pragma once

#include <QFont>
#include <QStringList>
#include <QWidget>

#include <functional>

class DividerLabel;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTableWidget;
class QTabWidget;
class QTimer;
class QToolButton;

namespace seekloom {
class FindTextSearchControl;
}

class frmFindTextInFiles : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString sDescription MEMBER sDescription)
public:
    // Without a control the window makes its Seekloom instance.
    explicit frmFindTextInFiles(QWidget* parent = nullptr, seekloom::FindTextSearchControl* control = nullptr);
    ~frmFindTextInFiles() override;

    QString sDescription;

    Q_INVOKABLE void Setup(const QString& sDescription, bool bLoadFormState);
    void BeginSearch();
    void Abort();
    void UpdateGUI();
    void Refresh_View();
    void AdjustToolbarItems() {}
    void StartSearch();
    void SetupGrids();
    void AddHitsToGrid(long lMaxHits);
    void Form_Resize();
    void Change_Font(bool bShowDialog);
    void ReadIniFile(bool bLoadFormState);
    void SaveIniFile();
    void mnuReportTabDelimitedFile_Click();
    void fgFiles_DblClick();
    bool WriteFileToMSFlexGrid(QTableWidget* dGrid, const QString& sFileName, int lineNumber);
    void SizeRowsOfMSFlexGrid(QTableWidget* flx, int useColumn);
    void cmdRegularExpression_Click();
    void lbRegular_Click();
    // A divider dropped on a grid, y in twips from the grid's top.
    void dividerDropped(QTableWidget* grid, const QString& sourceName, double y);

    seekloom::FindTextSearchControl* Seekloom1 = nullptr;
    QStringList mclnSearchPath, mclnFileExt, mclnSearchFor;
    long mlHitsShown = 0;
    qint64 mlStartTick = 0;
    double dDividerPrimaryRatio = 1;
    double dDividerPrimaryRatioLast = 0.85;
    double dDividerSecondaryRatio = 0.5;
    long lTimerTicks = 0;
    // CommonDialog1's font values.
    QFont gridFont;

    // Controls.
    QMenuBar* mnuBar = nullptr;
    QTabWidget* ts = nullptr;
    QWidget* frameCF[3] = {};
    QFrame* tbMain = nullptr;
    QFrame* tbMain2 = nullptr;
    QToolButton* cmdRefresh = nullptr;
    QToolButton* tbAbort = nullptr;
    QToolButton* cmdViewReport = nullptr;
    QLabel* lblSearchFor = nullptr;
    QComboBox* cbSearchFor = nullptr;
    QToolButton* cmdRegularExpression = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* cbFileExt = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* cbDirectory = nullptr;
    QToolButton* cmdSelectFolder = nullptr;
    QTableWidget* fgFileWithHit = nullptr;
    DividerLabel* lblDividerSecondary = nullptr;
    QTableWidget* fgFiles = nullptr;
    DividerLabel* lblDividerPrimary = nullptr;
    QTableWidget* fgErrorMessages = nullptr;
    QListWidget* lbRegular = nullptr;
    QCheckBox* cbCaseSensitive = nullptr;
    QCheckBox* cbRegularExpression = nullptr;
    QCheckBox* cbWholeWordOnly = nullptr;
    QCheckBox* cbLookInSubfolders = nullptr;
    QCheckBox* cbDontStreamResults = nullptr;
    QCheckBox* cbBeepWhenDone = nullptr;
    QCheckBox* cbSupportOfficeDocs = nullptr;
    QLineEdit* txtDefaultReportCSV = nullptr;
    QToolButton* cmdSelectReportFolderDefaultCSV = nullptr;
    QStatusBar* sbStatus = nullptr;
    QLabel* panels[5] = {};
    QTimer* Timer1 = nullptr;

    QAction *mnuCompareFiles = nullptr, *mnuCompareFolders = nullptr, *mnuFindTextInFiles = nullptr;
    QAction *mnuNewCompareFiles = nullptr, *mnuNewCompareFolders = nullptr, *mnuNewFindTextInFiles = nullptr;
    QAction *mnuClose = nullptr, *mnuExit = nullptr;
    QAction *mnuRefresh = nullptr, *mnuFont = nullptr, *mnuReport = nullptr, *mnuLanguage = nullptr;
    QAction *mnuWindowCascase = nullptr, *mnuWindowTileHorizontal = nullptr, *mnuWindowTileVertical = nullptr;
    QAction *mnuHelpFile = nullptr, *mnuHelpOnLine = nullptr, *mnuAbout = nullptr;
    QAction *mnuProductHomePage = nullptr, *mnuProductUpdates = nullptr, *mnuBrevantHomePage = nullptr;
    QMenu* mnuWindowList = nullptr;

    // Status-bar panel 1 to 5.
    QString panelText(int panel) const;

    // The text copy of an office document the hit view shows.
    static QString demoTempPath();
    // Where the report opens: the desktop's text editor unless replaced
    // (tests); an empty function restores it.
    using ReportViewer = std::function<bool(const QString& path)>;
    static void setReportViewer(ReportViewer viewer);
    // The font dialog of "Change Font"; false when cancelled. Tests answer
    // it; an empty function restores the dialog.
    using FontChooser = std::function<bool(QFont& font, QWidget* parent)>;
    static void setFontChooser(FontChooser chooser);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void buildMenus();
    void Form_Load();
    void Form_KeyPress(int keyAscii);
    void Timer1_Timer();
    void onScanStarted();
    void onScanCompleted();
    void onError(int errorCode, const QString& errorString);
    void cmdSelectFolder_Click();
    void cmdSelectReportFolderDefaultCSV_Click();
    void ts_Click();
    void setPanel(int panel, const QString& text);
    void setBusy(bool busy);
    void showErrorGrid();
    void addErrorRow(const QString& text);
    void sizeGridsAfterSearch();
    void optionClicked(QCheckBox* box);
    int twips(int pixels) const;
    int pixels(double twips) const;

    bool m_inBatch = false;
    bool m_aborted = false;
    bool m_busy = false;
    bool m_closed = false;
};

// Installs the window's factory in the main window's document-window
// registry.
void RegisterFindTextWindow();
