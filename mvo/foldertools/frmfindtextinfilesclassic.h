// MVO's find-text window: its dialog sets up a search of the find-in-files
// control, a 25 ms timer moves the hits into a grid (while the control
// searches, or all at the end), a double click shows the hit's file around
// the hit line in the context grid above, the control's errors are listed
// below, and the tab-delimited hit report opens in the text viewer. Keeps
// its settings in section "FindText" of MVO's settings file and the recent
// lists "SearchPath", "FileExt" and "SearchFor".
#pragma once

#include "mvo/common/reportsettings.h"
#include "mvo/foldertools/foldertoolwindow.h"
#include "seekloom/findtextcontrol.h"

#include <QFont>
#include <QStringList>

#include <array>
#include <functional>

class QAction;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTimer;
class QToolBar;
class frmFindTextInFilesOptions;

class frmFindTextInFilesClassic : public FolderToolWindowClassic
{
    Q_OBJECT
public:
    // control: the control to drive (the window takes it over); null for
    // the window's own Seekloom.
    explicit frmFindTextInFilesClassic(seekloom::FindTextSearchControl* control = nullptr, QWidget* parent = nullptr);
    ~frmFindTextInFilesClassic() override;

    seekloom::FindTextSearchControl* Seekloom1 = nullptr;
    long mlHitsShown = 0;
    long mlSearchStartTicks = 0;
    bool mbStreamFindings = false;
    bool mbBeepWhenDone = true;
    // msReportFileTXT_FT, msReportFileCSV_FT (the tab-delimited report),
    // msReportFileHTM_FT.
    TabReportSettings report = TabReportSettings::defaults();
    QStringList gclnSearchPath;
    QStringList gclnFileExt;
    QStringList gclnSearchFor;

    QToolBar* Toolbar1 = nullptr;
    QPushButton* cmdFindText = nullptr;
    QPushButton* cmdViewReport = nullptr;
    QAction* Command1 = nullptr;
    QTableWidget* msfgFileWithHit = nullptr;
    QTableWidget* fgFiles = nullptr;
    QListWidget* lstErrorMessages = nullptr;
    QTimer* Timer1 = nullptr;

    // --- Members the main window calls by name -------------------------------
    Q_INVOKABLE void FindText();
    Q_INVOKABLE void Refresh_View();
    Q_INVOKABLE void ReportOptions();
    Q_INVOKABLE void Change_Font(bool bShowDialog);
    Q_INVOKABLE void cmdViewReport_Click();
    Q_INVOKABLE void mnuReportTabDelimitedFile_Click();
    Q_INVOKABLE void AdjustToolbarItems();
    Q_INVOKABLE void Form_Resize() override;

    // Fills the dialog from the window's state (step 1 and 2 of a search).
    void FillDialog(frmFindTextInFilesOptions& dialog) const;
    // Applies a dialog left by "&Search" and starts the search.
    void ApplyDialog(const frmFindTextInFilesOptions& dialog);
    // Called with the dialog before it is shown modally (tests drive it).
    void setDialogHook(std::function<void(frmFindTextInFilesOptions&)> hook) { m_dialogHook = std::move(hook); }

    void BeginSearch();
    void ClearGridbox();
    void Abort() override;
    void Timer1_Timer();
    // Adds up to limit further hits (0 or less: all). A call while hits
    // are being added does nothing.
    void AddHitsToGrid(long limit);
    void fgFiles_DblClick();
    void SizeRowsOfMSFlexGrid(QTableWidget* grid, int column);

    void ReadIniFile();
    void SaveIniFile();

    std::array<int, 4> columnWidthsTwips() const;
    const QFont& gridFont() const { return m_font; }
    void setGridFont(const QFont& font) { m_font = font; }
    // The office text copy a double click shows instead of an office file.
    static QString demoTempFile();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void Seekloom1_ScanStarted();
    void Seekloom1_ScanCompleted();
    void Seekloom1_OnError(int errorCode, const QString& errorString);
    void showReportButton(bool visible);
    // Widens the "File" column to a path of that many pixels (within bounds).
    void fitFileColumn(int widestPath);
    void fitFoundColumn();

    std::array<int, 4> m_colWidths{2150, 630, 450, 1750};
    QFont m_font;
    bool m_filling = false;
    unsigned m_gridGeneration = 0;
    bool m_saved = false;
    std::function<void(frmFindTextInFilesOptions&)> m_dialogHook;
};

// The geometry of the window's three parts in twips: the context grid
// under the toolbar takes 10/20 of the free height, the hit grid 7/20 and
// the error list 3/20.
struct FindTextLayoutClassic
{
    int contextTop = 0;
    int contextHeight = 0;
    int hitsTop = 0;
    int hitsHeight = 0;
    int errorsTop = 0;
    int errorsHeight = 0;
};
FindTextLayoutClassic LayOutFindTextClassic(int innerHeight, int toolbarHeight, int statusHeight);

// Makes the main window create this window as its find-text child.
void RegisterFindTextWindowClassic();
