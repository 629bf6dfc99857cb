// MVO's compare-directories window "Directory Compare": its options dialog
// starts a folder comparison of the engine, a 25 ms timer moves the
// engine's result records into a grid (while the engine works, or all at
// the end), a double click hands a pair of files to the compare-files
// window, and the engine's tab-separated result file opens in the text
// viewer. Keeps its settings in section "CompareDir" (and one key of
// "General") of MVO's settings file, and the recent lists of folders and
// file types.
#pragma once

#include "mvo/common/reportsettings.h"
#include "mvo/foldertools/dircompareengine.h"
#include "mvo/foldertools/foldertoolwindow.h"

#include <QFont>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class QListWidget;
class QPushButton;
class QTableWidget;
class QTimer;
class QToolBar;
class QAction;

class frmCompareDirClassic : public FolderToolWindowClassic
{
    Q_OBJECT
public:
    // engine: the engine to drive (the window takes it over); null for the
    // window's own Matchloom control.
    explicit frmCompareDirClassic(DirCompareEngineClassic* engine = nullptr, QWidget* parent = nullptr);
    ~frmCompareDirClassic() override;

    // Hands a pair to the compare-files side (its options dialog, then its
    // comparison); installed by the program. Without one a double click
    // does nothing.
    using OpenPairHook = std::function<void(const QString& masterFile, const QString& sourceFile)>;
    static void setOpenPairHook(OpenPairHook hook);

    // --- State shared with the options dialog --------------------------------
    DirCompareEngineClassic* Matchloom1 = nullptr;
    bool AbortedDirCompare = false;
    bool gbStreamFindings_CD = false;
    bool gbBeepWhenDone_CD = true;
    long glCompareStartTicks_CD = 0;
    QStringList gclnMasterSearchPath;
    QStringList gclnSourceSearchPath;
    QStringList gclnFileExt;
    // msReportFileTXT_CD, msReportFileCSV_CD (the tab-separated report) and
    // msReportFileHTM_CD.
    TabReportSettings report = TabReportSettings::defaults();

    long mlRowsAdded = 0;
    long mlFilesAdded = 0;
    long mlDirsAdded = 0;

    // --- Controls --------------------------------------------------------------
    QToolBar* Toolbar1 = nullptr;
    QAction* cmdRefresh = nullptr;
    QPushButton* cmdCompareDir = nullptr;
    QPushButton* cmdViewReport = nullptr;
    QWidget* tbLegend = nullptr;
    QWidget* frmLegend = nullptr;
    QPushButton* cmdHideLegend = nullptr;
    QListWidget* lstErrorMessages = nullptr;
    QTableWidget* fgFiles = nullptr;
    QTimer* Timer1 = nullptr;

    // --- Members the main window calls by name -------------------------------
    Q_INVOKABLE void CompareDirectories();
    Q_INVOKABLE void Refresh_View();
    Q_INVOKABLE void ReportOptions();
    Q_INVOKABLE void Change_Font(bool bShowDialog);
    Q_INVOKABLE void cmdViewReport_Click();
    Q_INVOKABLE void mnuReportTabDelimitedFile_Click();
    Q_INVOKABLE void mnuViewLegend_Click();
    Q_INVOKABLE void AdjustToolbarItems();
    Q_INVOKABLE void Form_Resize() override;

    // --- The run ---------------------------------------------------------------
    void ClearGridbox();
    void Abort() override;
    void Timer1_Timer();
    // Moves up to count further records into the grid (below 1: all). A
    // call while a fill is under way does nothing.
    void FillResultsGrid(long count);
    void DblClickRow();

    // Widths of grid columns 1 to 5 in twips.
    std::array<int, 5> columnWidthsTwips() const;
    const QFont& gridFont() const { return m_font; }
    void setGridFont(const QFont& font) { m_font = font; }
    bool legendVisible() const { return m_legendVisible; }

    void ReadIniFile();
    void SaveIniFile();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QWidget* buildLegend();
    void layOutLegend(bool oneRow);
    void addRow(int index, const DirResultClassic& record);
    void Matchloom1_DirCompareStarted();
    void Matchloom1_DirCompareCompleted();
    void Matchloom1_OnError(int errorCode, const QString& errorString);
    void showPopup(const QPoint& at);

    std::array<int, 5> m_colWidths{2880, 2880, 900, 690, 720};
    QFont m_font;
    bool m_legendVisible = true;
    bool m_legendInOneRow = true;
    int m_legendOneRowWidth = 0;
    std::vector<QWidget*> m_legendItems;
    bool m_filling = false;
    unsigned m_gridGeneration = 0;
    bool m_saved = false;
};

// The geometry of the window's parts in twips, from the inner size and
// the heights of its bars: the grid below the top bar fills the rest, or
// 18/20 of it with the error list taking the next 2/20.
struct CompareDirLayoutClassic
{
    int gridTop = 0;
    int gridHeight = 0;
    int listTop = 0;
    int listHeight = 0;
    int legendTop = 0;
};
CompareDirLayoutClassic LayOutCompareDirClassic(int innerHeight, int toolbarHeight, int statusHeight, int legendHeight,
                                                bool legendVisible, bool errorsVisible);

// Makes the main window create this window as its compare-directories child.
void RegisterCompareDirWindowClassic();
