// The compare-folders window: compares an original folder with a modified
// folder through its engine control, which walks both trees on a worker,
// and moves one row per result into its grid while the engine works (or
// all at the end), with the verdicts and colours of the legend. Keeps its
// options, column widths, place, legend, report path, font and recent
// lists in its own section "<n>_CompareDir" of Kestrane.INI.
#pragma once

#include "kestrane/common/clsmru.h"
#include "kestrane/documents/clsvarlong.h"
#include "kestrane/foldertools/clscomparefolderoptions.h"
#include "kestrane/foldertools/folderrows.h"

#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolBar;

namespace matchloom {
class CMatchloomCtrl;
}

class frmCompareDir : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString sDescription MEMBER sDescription)
public:
    explicit frmCompareDir(QWidget* parent = nullptr);
    ~frmCompareDir() override;

    // --- Public data ---------------------------------------------------------
    QString sDescription;
    std::unique_ptr<clsCompareFolderOptions> CDO;
    clsMRU mruOriginal;
    clsMRU mruModified;
    clsMRU mruFileExt;
    bool AbortedDirCompare = false;
    bool bNeverShowWhenCreateChecked = false;

    matchloom::CMatchloomCtrl* Matchloom1 = nullptr;

    // --- Controls ------------------------------------------------------------
    QMenuBar* menuBar = nullptr;
    QAction* mnuRefresh = nullptr;
    QAction* mnuViewLegend = nullptr;
    QTabWidget* ts = nullptr;
    std::array<QWidget*, 3> frameCF{};
    QToolBar* tbMain = nullptr;
    QAction* tbRefresh = nullptr;
    QAction* tbViewReport = nullptr;
    QAction* tbSwap = nullptr;
    QAction* tbAbort = nullptr;
    QComboBox* cbFileExt = nullptr;
    QPushButton* cmdBrowseOriginal = nullptr;
    QPushButton* cmdBrowseModified = nullptr;
    QComboBox* cbSelectOriginal = nullptr;
    QComboBox* cbSelectModified = nullptr;
    QTableWidget* fgFiles = nullptr;
    QListWidget* lstErrorMessages = nullptr;
    QWidget* tbLegend = nullptr;
    QWidget* frmLegend = nullptr;
    QPushButton* cmdHideLegend = nullptr;
    QStatusBar* sbStatus = nullptr;
    std::array<QLabel*, 5> panels{};

    QCheckBox* cbShowOnlyInMaster = nullptr;
    QCheckBox* cbShowOnlyInSource = nullptr;
    QCheckBox* cbCompareFileContents = nullptr;
    QCheckBox* cbLookInSubfolders = nullptr;
    QCheckBox* cbDontStreamResults = nullptr;
    QCheckBox* cbBeepWhenDone = nullptr;
    QCheckBox* cbShowSameInBothPlaces = nullptr;
    QCheckBox* cbIgnoreDateDifferences = nullptr;
    QCheckBox* cbShowDifferentInBothPlaces = nullptr;
    QCheckBox* cbCompareFileTextualContents = nullptr;
    QCheckBox* cbCreateReport = nullptr;
    QGroupBox* frameFileContent = nullptr;
    QPushButton* cmdTextCompareOptions = nullptr;
    QWidget* frameReportOptions = nullptr;
    QPushButton* cmdReportOptions = nullptr;
    QLineEdit* txtReportFolder = nullptr;
    QPushButton* cmdSelectReportFolder = nullptr;
    QLineEdit* txtDefaultReportCSV = nullptr;
    QPushButton* cmdSelectReportFolderDefaultCSV = nullptr;

    QTimer* Timer1 = nullptr;
    QTimer* timerGUI = nullptr;

    // --- Members called by the main window and the batch run -----------------
    Q_INVOKABLE void Setup(const QString& sDescription, bool bLoadFormState);
    // Checks the folders and starts a comparison; false when it refused
    // (its message shown or, in batch runs, logged) or the engine did.
    bool RefreshDiffViewer();
    void RefreshCompareOptionsGUI();
    void Abort();
    // Moves every result not yet in the grid into it (the end of a batch
    // run whose rows do work of their own, such as text comparison).
    void FinishRows();

    // Appends rows for up to `limit` further results (below 1: all).
    void FillResultsGrid(long limit);
    void ClearGridbox();
    void UpdateCaption();
    void ReadIniFile(bool bLoadFormState);
    void SaveIniFile();

    // --- Pairs, reports and actions on rows -----------------------------------
    QString msReportExtension;
    QMenu* mnuPopup = nullptr;
    QAction* mnuReport = nullptr;
    QAction* mnuClose = nullptr;
    QAction* mnuFont = nullptr;
    QAction* mnuSwap = nullptr;
    QAction* mnuPopupCompareSelectedFiles = nullptr;
    QAction* mnuPopupCompareSelectedFilesNew = nullptr;
    QAction* mnuPopupRefresh = nullptr;
    QAction* mnuPopupReport = nullptr;
    QAction* mnuPopupFont = nullptr;
    QAction* mnuPopupLaunch = nullptr;
    QAction* mnuPopupRecycleDelete = nullptr;
    QAction* mnuPopupPermanentDelete = nullptr;
    QAction* mnuPopupCopyToFolder = nullptr;
    QAction* mnuPopupMoveToFolder = nullptr;

    // Compares the text of a pair as compare-files window 1 would, writes
    // its report when reports are on; the number of difference records, or
    // -1 when either file is gone or no regular file.
    long CompareTextualContentOfTwoFiles(const QString& sMasterFile, const QString& sSourceFile, long& num_changes,
                                         long& num_additions, long& num_deletions);
    // Window 1's compare options (tab 2) or report options (tab 3) as a page.
    QWidget* ShowCompareFilesSettings(int tab);
    // Writes the tab report; false (the reason logged) when it could not.
    bool WriteTabDelimitedReport(const QString& path);
    void mnuReportTabDelimitedFile_Click();
    void CompareSelectedFiles(bool bOpenNewCF);
    void LaunchReport();
    void mnuPopupLaunch_Click();
    void mnuPopupCopyToFolder_Click();
    void mnuPopupMoveToFolder_Click();
    void mnuPopupPermanentDelete_Click();
    void mnuPopupRecycleDelete_Click();
    void DeleteSelection();
    void Change_Font(bool bShowDialog);

    // Where rows come from; tests put a fake here.
    void setResultSource(FolderResultSource* source) { m_source = source; }

    long rowsMoved() const { return m_rowsMoved; }
    long fileRows() const { return m_fileRows; }
    long folderRows() const { return m_folderRows; }
    bool fillingRows() const { return m_fillDepth > 0; }
    QString panelText(int panel) const;
    const QFont& gridFont() const { return m_gridFont; }
    // Where Change Font asks for the font instead of the font dialog
    // (tests, and runs without a display); an empty one restores the
    // dialog. True when a font was chosen.
    using FontChooser = std::function<bool(QFont& font, QWidget* parent)>;
    static void setFontChooser(FontChooser chooser);
    std::array<int, 5> columnWidthsTwips() const;

public Q_SLOTS:
    void mnuViewLegend_Click();
    void cmdHideLegend_Click();
    void mnuSwap_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QWidget* buildComparePage();
    QWidget* buildOptionsPage();
    QWidget* buildReportPage();
    QWidget* buildLegend();
    void connectOptionHandlers();
    void layoutFolderRow();
    void applyGridFont();
    void setPanel(int panel, const QString& text);
    // The time since the comparison began, in the elapsed-time panel.
    void showElapsedTime();
    void addToRecent(clsMRU& list, QComboBox* box, const QString& value, bool caseSensitive);
    void appendRow(int index, const FolderRow& row);

    void Matchloom1_DirCompareStarted();
    void Matchloom1_OnError(int errorCode, const QString& errorString);
    void Matchloom1_DirCompareCompleted();
    void Timer1_Timer();
    void timerGUI_Timer();
    void QueryUnload();
    void buildMenus(QMenuBar* bar);
    void buildPopup();
    bool currentResult(FolderResult& result) const;
    // The file of the current cell's side (column 0 the original, any
    // other the modified) and its counterpart; false for a folder row.
    bool currentPaths(FolderResult& result, QString& path, QString& counterpart) const;
    bool confirm(const QString& text, const QString& title);
    void fileMissing(const QString& path, bool translateTitle = true);
    bool insideComparedTrees(const QString& path) const;
    void deleteCurrentFile(bool toTrash);
    // The checks a copy or a move makes before it touches a file; false
    // when it is refused (a message has been shown).
    bool mayTransfer(const QString& source, const QString& target, int column, const QString& title, bool moving);
    // The current cell after a copy or move of its file to the other
    // column: that cell shows the file, in the given colour (an invalid one
    // is black on white).
    void showTransferredFile(const FolderResult& result, int column, const QColor& colour);

    void cbShowDifferentInBothPlaces_Click();
    void cbCompareFileTextualContents_Click();
    void cbCreateReport_Click();
    void cmdBrowse_Click(QComboBox* box);
    void cmdSelectReportFolder_Click();
    void cmdSelectReportFolderDefaultCSV_Click();

    std::vector<bool> m_textDiffers;
    // Per original-side file, the report actually written for its pair.
    QHash<QString, QString> m_reportsWritten;
    std::unique_ptr<FolderResultSource> m_engineSource;
    FolderResultSource* m_source = nullptr;
    PairTextComparer m_comparer;
    std::array<clsVarLong, 5> m_colWidths;
    std::array<int, 5> m_dummyWidths{3800, 3800, 1380, 900, 900};
    QFont m_gridFont;
    QElapsedTimer m_startTick;
    long m_rowsMoved = 0;
    long m_fileRows = 0;
    long m_folderRows = 0;
    int m_fillDepth = 0;
    bool m_closing = false;
    bool m_closed = false;
    bool m_unloading = false;
    bool m_waitCursor = false;
};

// Installs the window as the main window's compare-folders window.
void RegisterCompareFoldersWindow();
