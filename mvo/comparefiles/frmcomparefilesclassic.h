// MVO's compare-files window: turns the master and the source document
// into the text files "Temp1.Txt" and "Temp2.Txt" in this run's own folder
// of the per-user system folder, compares them with its engine instance
// Matchloom1 on the engine's worker thread, shows both files when the
// comparison completes and writes the engine's reports.
#pragma once

#include "mvo/common/reportsettings.h"
#include "mvo/comparefiles/alignment.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <limits>
#include <vector>

namespace matchloom {
class CMatchloomCtrl;
}
class ChangeListModel;
class QComboBox;
class QLabel;
class QMenu;
class QKeyEvent;
class QMdiSubWindow;
class QMouseEvent;
class QPushButton;
class LineGrid;
class QTimer;
class QTextEdit;
class QToolButton;

// The grid of the compare-files window that last had the focus: 1 the
// master grid, 2 the source grid, 3 the merged grid.
extern long giActiveGrid;

class frmCompareFilesClassic : public QWidget
{
    Q_OBJECT
public:
    explicit frmCompareFilesClassic(QWidget* parent = nullptr);
    ~frmCompareFilesClassic() override;

    // Documents and conversion options.
    QString msFileMaster;
    QString msFileSource;
    QString msExcelSheetNumberMaster = QStringLiteral("1");
    QString msExcelSheetNumberSource = QStringLiteral("1");
    bool mbExcelUseRowsMaster = false;
    bool mbExcelUseColsMaster = false;
    bool mbExcelUseRowsSource = false;
    bool mbExcelUseColsSource = false;
    QString msExcelRowsMaster;
    QString msExcelColsMaster;
    QString msExcelRowsSource;
    QString msExcelColsSource;
    bool mbExcelCompareFormulas = false;
    bool mbHTMLCompareSource = false;
    bool mbRemoveBlankLines_CF = true;
    bool mbBeepWhenDone_CF = true;
    bool mbShowReportOnly_CF = false;
    bool mbSideBySideViewActive = true;
    // The legend bar is shown (stored as "ShowLegend").
    bool bLegendVisible = true;
    QStringList mclnSearchFileMaster_CF;
    QStringList mclnSearchFileSource_CF;
    CompareFilesReportSettings report = CompareFilesReportSettings::defaults();

    // Differences of the last completed comparison as the engine counts
    // them (-1: the documents differ but give no line differences).
    long lNumberOfDifferences = 0;
    // A comparison has begun whose completion the window has not handled yet.
    bool completionPending() const { return m_completionPending; }
    // A command-line run writes the report it was given: in report-only
    // mode its completion leaves the default report to the interactive use
    // that may follow.
    void setDefaultReportDeferred(bool deferred) { m_defaultReportDeferred = deferred; }
    // A command-line run that ends with its report (/X) never shows the
    // result: its completion builds no result view (grids, change list).
    void setResultViewSkipped(bool skipped) { m_resultViewSkipped = skipped; }
    // The documents of the comparison last begun (the chosen ones before
    // the first): what the result's headers and reports name, whatever has
    // been chosen since.
    QString comparedMaster() const { return m_comparedMaster.isEmpty() ? msFileMaster : m_comparedMaster; }
    QString comparedSource() const { return m_comparedSource.isEmpty() ? msFileSource : m_comparedSource; }
    long mlSearchTime_CF = 0;
    long nLinesInMaster = 0;
    long nLinesInSource = 0;
    long lDiffIndex = -1;
    bool bUpdatingListIndexView = false;
    const QColor COLOR_BACKGROUND_HIT = QColor(239, 239, 239);
    const QColor COLOR_BACKGROUND_HIT_ACTIVE = QColor(192, 192, 192);

    matchloom::CMatchloomCtrl* Matchloom1 = nullptr;
    QWidget* Toolbar1 = nullptr;
    QWidget* tbChangeListing = nullptr;
    QComboBox* cmboChangeListing = nullptr;
    QWidget* tbLegend = nullptr;
    QWidget* frmLegend = nullptr;
    QPushButton* cmdHideLegend = nullptr;
    QWidget* sbStatus = nullptr;
    LineGrid* msfgMaster = nullptr;
    LineGrid* msfgSource = nullptr;
    QLabel* sbStatusDifference = nullptr; // panel 2
    QLabel* sbStatusText = nullptr;       // panel 3
    QLabel* sbStatusTime = nullptr;       // panel 5
    QPushButton* cmdViewReport = nullptr;

    // The two text files of a run.
    static QString tempFileMaster();
    static QString tempFileSource();

    // Converts both documents and starts the engine. False (with the reason
    // logged or shown) when a document is missing, a conversion failed, or
    // a comparison is still running: its input files are never rewritten
    // under it.
    Q_INVOKABLE bool DoComparison();
    Q_INVOKABLE void Refresh_View();
    // The engine's report of the last comparison; false when it was not
    // written, and reportFailure() then says which file and why.
    Q_INVOKABLE bool CreateReport(const QString& sReportFile, long Report_Format, long Report_Style);
    const QString& reportFailure() const { return m_reportFailure; }
    Q_INVOKABLE void cmdViewReport_Click();
    Q_INVOKABLE void mnuReportHTMLFile_Click();
    Q_INVOKABLE void mnuReportTextFile_Click();
    Q_INVOKABLE void mnuReportCommaDelimitedFile_Click();
    Q_INVOKABLE void ReportOptions();

    // --- Options dialog (frmcomparefilesoptions.cpp) and alignment
    // adjustment (alignmentclassic.cpp) ---------------------------------
    QPushButton* cmdCompare = nullptr;
    // The options dialog, then the comparison unless it was cancelled.
    Q_INVOKABLE void cmdCompare_Click();
    // The adjustments of the current result, oldest first.
    QList<cChangeAlignment> mclnAlign;
    frmCompareFilesAdjustAlignment* frmAdjustAlignment = nullptr;
    // Opens the alignment dialog filled from the active grid; refreshes the
    // view after it closes when something was applied.
    Q_INVOKABLE void AdjustAlignment();
    // Reverts the newest adjustment (engine first, then the grids); with
    // bRedraw the view is refreshed at once.
    Q_INVOKABLE void AdjustAlignmentUndo(bool bRedraw);
    // Applies one record to the line grids and keeps it in mclnAlign; the
    // undo reverts the newest on the grids and drops it.
    void DoAlignmentChange(const cChangeAlignment& cChangeItem);
    void UndoAlignmentChange();
    void SwapFlexGridRows(LineGrid* msfg, long lRowStart1, long lRowStart2, long lNumRows);
    void ShiftFlexGridBlock(LineGrid* msfg, long lRowStart, long lOffset);
    // Exchanges master and source and compares again.
    Q_INVOKABLE void Swap();
    // Drops every adjustment, the engine's included.
    void ClearAlignment();
    void setupOptionsAndAlignment();

    // The result view of a completed comparison: both text files in their
    // grids, filler rows where one side has lines the other lacks, the
    // differences coloured, and the change list.
    void Setup();
    void UpdateChangesToFiles();
    void UpdateNavigationalDropDownListBox();

    // The window's sections of the settings file: read when the window
    // loads, written when it closes.
    void ReadIniFile();
    void SaveIniFile();

    // Layout in twips: bars, the two grids side by side, their columns
    // (column 0 fits the line count, column 1 the rest less 260, column 2
    // 260) and row heights that fit the wrapped text of the taller side.
    Q_INVOKABLE void Form_Resize();
    Q_INVOKABLE void AdjustToolbarItems();
    Q_INVOKABLE void mnuViewLegend_Click();
    Q_INVOKABLE void Change_Font(bool bShowDialog);
    void SizeColumn(LineGrid* flx, long NumberOfRows, int col);
    void SizeRows2(LineGrid* flx1, LineGrid* flx2);
    int toPixels(double twips) const;
    int toTwips(int pixels) const;

    // --- Moving between differences (navigation.cpp) ----------------------
    // The selected difference before the current one (-1: none).
    long lDiffIndexLast = -1;
    // The number of alignment changes of the current result; none until
    // the alignment commands install their count here.
    std::function<int()> alignmentChangeCount;
    Q_INVOKABLE void ShowCurrentDifference(bool bSyncCombo);
    void SelectDifferenceSideBySide();
    void SelectDifferenceAllInOne();
    void HighlightDifference(long number, const QColor& colour);
    void HighlightDifferenceSideBySide(long number, const QColor& colour);
    void HighlightDifferenceAllInOne(long number, const QColor& colour);
    Q_INVOKABLE void UpdateNavigationButtons();
    Q_INVOKABLE void GoToFirstDifference();
    Q_INVOKABLE void GoToLastDifference();
    Q_INVOKABLE void GoToPreviousDifference();
    Q_INVOKABLE void GoToNextDifference();
    Q_INVOKABLE void GoToDifferenceByNumber();
    void Toolbar1_ButtonClick(const QString& key);
    void cmboChangeListing_Click(int index);
    // A toolbar button by key ("cmdFirst" ...) and the number of the image
    // it shows (1 to 7, 11 to 17 the greyed ones; 0 none).
    QToolButton* toolbarButton(const QString& key) const;
    int buttonImage(const QString& key) const;

    // --- Keys, mouse, overlays and scrolling (cellediting.cpp) ------------
    // True while one line grid's top row is being copied to the other.
    bool bScrolling = false;
    // Function keys of the whole window: F7 next difference (Shift alone:
    // previous), F4 go to a difference by number. Shift is the sum of 1
    // Shift, 2 Ctrl, 4 Alt.
    void Form_KeyDown(int KeyCode, int Shift);
    // Opens the grid's overlay over its current text cell: the cell's text
    // selected for a control character, else just the character typed.
    void MSFlexGridEdit(LineGrid* grid, QTextEdit* overlay, int KeyAscii);
    // Enter returns to the grid and leaves the overlay shown, Esc hides it.
    void EditKeyCode(LineGrid* grid, QTextEdit* overlay, int KeyCode, int Shift);
    void Form_Deactivate();
    // The main window's pop-up menu, or null outside the main window.
    QMenu* popupMenu() const;
    // The key is the shortcut of one of the main window's menu items.
    bool isMenuKey(const QKeyEvent* key) const;
    // The text of words lWordNumberStart to lWordNumberEnd with the
    // separator before the first and after the last.
    static QString CopyTextFromRichTextBox(QTextEdit* rtb, long lWordNumberStart, long lWordNumberEnd);
    // Inserts formatted text directly after word lWordNumber (at the start
    // for word 0).
    static void InsertTextIntoRichTextBox(QTextEdit* rtb, long lWordNumber, const QString& sInsert,
                                          const QColor& lColor, bool bBold, bool bUnderline, bool bStrikeThrough);

    // --- Line detail and the merged grid (linedetail.cpp) -----------------
    matchloom::CMatchloomCtrl* Matchloom2 = nullptr;
    LineGrid* msfgAllInOne = nullptr;
    QTextEdit* rtbMaster = nullptr;
    QTextEdit* rtbSource = nullptr;
    QTextEdit* rtbAllInOne = nullptr;
    QPushButton* cmdCompareFilesViewFormat = nullptr;
    long lLastRowHighlightedSideBySide = 0;
    long lLastRowHighlightedAllInOne = 0;
    // The word files of the line detail, one word per line.
    static QString wordFileMaster();
    static QString wordFileSource();
    Q_INVOKABLE void mnuShowDetail_Click();
    // Shows the selected difference's detail once the window is active: a
    // comparison run before the window was laid out on the screen (a
    // command-line run) had its detail hidden by that first layout.
    void ShowDetailWhenActive();
    void HighlightParagraphChangesRTF(LineGrid* master, LineGrid* source, bool bMasterActive);
    void UpdateChangesToParagraphsRTF();
    void HighlightParagraphChangesRTFAllInOne();
    void UpdateChangesToParagraphsRTFAllInOne();
    Q_INVOKABLE void cmdCompareFilesViewFormat_Click();
    void UpdateChangesToAllInOneGrid();
    void SizeRows(LineGrid* flx1);
    void SizeRow(LineGrid* flx1, long lRow, const QString& sText);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // After the completion handler has run.
    void comparisonCompleted(long differences);
    // After every adjustment or undo on the grids (refreshView false), and
    // when the view is to be refreshed after them (true).
    void alignmentChanged(bool refreshView);
    // The merged grid was rebuilt from the line grids.
    void allInOneGridRebuilt();

private Q_SLOTS:
    void Matchloom1_FileCompareStarted();
    void Matchloom1_FileCompareCompleted(int CompareResult);

private:
    bool produceTextFile(const QString& document, const QString& target, bool master);
    void showElapsedTime();
    void letStatusShow();
    void buildLegend();
    // Places the toolbar's and status bar's captions again where the bars
    // are on more rows; lays the window out when a bar's height changes.
    void relayBars();
    bool m_layingOut = false;
    int layOutLegend(int width);
    void restorePlace();

    void buildNavigationButtons();
    void buildDetailControls();
    void wireGridEvents();
    void hideSideOverlays();
    void hideAllOverlays();
    void gridMouseDown(LineGrid* grid, QMouseEvent* event);
    void previewOwnKey(QKeyEvent* event);
    void watchSubWindow();
    // Compares the words of two texts on Matchloom2; false (nothing
    // compared) while the main comparison runs or a word file cannot be
    // written.
    bool compareWords(const QString& master, const QString& source);
    QTextEdit* newOverlay(const char* name);

    bool mbFormLoading = false;
    // The change list's entries, the model of cmboChangeListing.
    ChangeListModel* m_changeList = nullptr;
    // The legend's entries in their designed places; a group (the Hide
    // button, the caption, a colour with its text) is never split.
    struct LegendPiece
    {
        QWidget* widget;
        QRect place;
        int group;
    };
    std::vector<LegendPiece> m_legendPieces;
    QSize m_legendDesign;
    // Rows of grids nobody saw yet, sized when a grid is first shown.
    bool m_sideRowsUnsized = false;
    bool m_mergedRowsUnsized = false;
    bool mbAllInOneGridCurrent = false;
    // The key event the window has already seen on its way up.
    const QEvent* m_previewedKey = nullptr;
    quint64 m_previewedKeyTime = 0;
    QMdiSubWindow* m_watchedSubWindow = nullptr;
    bool m_placeRestored = false;
    bool m_detailWhenActive = false;
    QTimer* m_detailTimer = nullptr;
    int m_detailTries = 0;
    void scheduleDetail();
    bool m_completionPending = false;
    bool m_defaultReportDeferred = false;
    bool m_resultViewSkipped = false;
    QString m_comparedMaster;
    QString m_comparedSource;
    QFont m_font;
    QString m_reportFailure;
    void openHtml(const QString& path);
    void openText(const QString& path);
    // A report command: the report opened, or the reason it was not
    // written told.
    void reportAndOpen(const QString& file, long format, long style,
                       void (frmCompareFilesClassic::*open)(const QString&));
};

// Column 0's width in twips: 1.15 times the width of the count's digits
// and one blank in the font.
int SizeColumnTwips(const QFont& font, long NumberOfRows, double logicalDpi);
// The least width in pixels of a number column whose numbers go up to the
// count: its widest digits in the grid's font and the room round a cell's text.
int NumberColumnPixels(const LineGrid* grid, long NumberOfRows);
// A row height that does not fit the grid becomes the grid's height less
// 2000 twips (the grid's height when that is not positive).
long CapRowHeight(long height, long gridHeight);
// The lines a text wraps into at a width (1 for an empty text), counted up
// to maxLines: a row taller than its grid is cut to the grid's height, so
// the lines past that make no difference, and laying out every one of them
// of a very long line in a narrow column costs far more than the line's
// length.
int WrappedLineCount(const QString& text, const QFont& font, int widthPixels,
                     int maxLines = std::numeric_limits<int>::max());
// The most lines of lineHeight pixels worth counting for a row of a grid
// gridHeight pixels high: any more give the same, capped, row height.
int RowLinesWorthCounting(int gridHeight, int lineHeight);
// How much of a cell's text is measured for a row of maxLines lines at
// most, widthPixels wide: what the grid shows, and enough for maxLines
// lines of characters two pixels wide; a longer text gives the same row.
int MeasuredChars(const LineGrid* grid, int widthPixels, int maxLines);

// Lays the widgets of a bar's box layout out in their order at their own
// widths on as many rows of rowHeight as width needs (the layout places
// them where one row is enough); gives the bar's height.
int LayOutBar(QWidget* bar, int width, int rowHeight);

// Makes the main window create this window as its compare-files child.
void RegisterCompareFilesWindowClassic();
