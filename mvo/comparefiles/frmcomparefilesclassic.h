// MVO's compare-files window: turns the master and the source document
// into the text files "Temp1.Txt" and "Temp2.Txt" in the per-user system
// folder, compares them with its engine instance Matchloom1 on the
// engine's worker thread, shows both files when the comparison completes
// and writes the engine's reports.
#pragma once

#include "mvo/common/reportsettings.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

namespace matchloom {
class CMatchloomCtrl;
}
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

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
    bool bShowLegend = true;
    QStringList mclnSearchFileMaster_CF;
    QStringList mclnSearchFileSource_CF;
    CompareFilesReportSettings report = CompareFilesReportSettings::defaults();

    // Differences of the last completed comparison as the engine counts
    // them (-1: the documents differ but give no line differences).
    long lNumberOfDifferences = 0;
    long mlSearchTime_CF = 0;
    long nLinesInMaster = 0;
    long nLinesInSource = 0;
    long lDiffIndex = -1;
    bool bUpdatingListIndexView = false;
    const QColor COLOR_BACKGROUND_HIT = QColor(239, 239, 239);
    const QColor COLOR_BACKGROUND_HIT_ACTIVE = QColor(192, 192, 192);

    matchloom::CMatchloomCtrl* Matchloom1 = nullptr;
    QComboBox* cmboChangeListing = nullptr;
    QTableWidget* msfgMaster = nullptr;
    QTableWidget* msfgSource = nullptr;
    QLabel* sbStatusText = nullptr; // panel 3
    QLabel* sbStatusTime = nullptr; // panel 5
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
    // written.
    Q_INVOKABLE bool CreateReport(const QString& sReportFile, long Report_Format, long Report_Style);
    Q_INVOKABLE void cmdViewReport_Click();
    Q_INVOKABLE void mnuReportHTMLFile_Click();
    Q_INVOKABLE void mnuReportTextFile_Click();
    Q_INVOKABLE void mnuReportCommaDelimitedFile_Click();
    Q_INVOKABLE void ReportOptions();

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

protected:
    void closeEvent(QCloseEvent* event) override;

Q_SIGNALS:
    // After the completion handler has run.
    void comparisonCompleted(long differences);

private Q_SLOTS:
    void Matchloom1_FileCompareStarted();
    void Matchloom1_FileCompareCompleted(int CompareResult);

private:
    bool produceTextFile(const QString& document, const QString& target, bool master);
    void showElapsedTime();
    void openHtml(const QString& path);
    void openText(const QString& path);
};

// Makes the main window create this window as its compare-files child.
void RegisterCompareFilesWindowClassic();
