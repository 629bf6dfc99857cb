// frmCompareFilesReportOptions: the report settings of one compare-files
// window: the default file of each report format, the HTML report's
// title, column titles, style and detail, and the sections of the
// document report. It edits the window's settings directly and writes
// nothing to the settings file (the window does when it closes).
//
// ReportOptionsPage is the window's "Report Options" tab: the choice of
// the default report format and the button that opens the dialog.
#pragma once

#include <QDialog>
#include <QWidget>

#include <array>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class frmCompareFiles;

class frmCompareFilesReportOptions : public QDialog
{
    Q_OBJECT
public:
    explicit frmCompareFilesReportOptions(frmCompareFiles* frmMother);

    frmCompareFiles* frmMother = nullptr;

    // Tabs: 0 "MS Word", 1 "HTML", 2 "Text", 3 "Comma Delimited".
    QTabWidget* sstabReportOptions = nullptr;
    QLineEdit* txtDefaultReportDOC = nullptr;
    QPushButton* cmdSelectReportFolderDefaultDOC = nullptr;
    QCheckBox* cbReportDOC_ShowAllInOneDifferenceViewer = nullptr;
    QCheckBox* cbReportDOC_Additions = nullptr;
    QCheckBox* cbReportDOC_ShowDeletions = nullptr;
    QCheckBox* cbReportDOC_ShowChanges = nullptr;
    QCheckBox* cbShowHighLevelDetail = nullptr;
    // Index 1 "All In  One", 2 "Side By Side" (0 unused).
    std::array<QRadioButton*, 3> rbDefaultReportStyle{};
    QLineEdit* txtDefaultReportHTM = nullptr;
    QPushButton* cmdSelectReportFolderDefaultHTM = nullptr;
    QLineEdit* txtReportTitleHTML = nullptr;
    QLineEdit* txtReportMasterTitleHTML = nullptr;
    QLineEdit* txtReportSourceTitleHTML = nullptr;
    QLineEdit* txtDefaultReportTXT = nullptr;
    QPushButton* cmdSelectReportFolderDefaultTXT = nullptr;
    QLineEdit* txtDefaultReportCSV = nullptr;
    QPushButton* cmdSelectReportFolderDefaultCSV = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void Form_Load();
    void cmdApply_Click();
    void browse(QLineEdit* box, const QString& suffix);
};

class ReportOptionsPage : public QWidget
{
    Q_OBJECT
public:
    explicit ReportOptionsPage(frmCompareFiles* window, QWidget* parent = nullptr);

    // Index 1 "HTML", 2 "Text", 3 "Comma Delimited", 4 "MS Word" (0 unused).
    std::array<QRadioButton*, 5> rbDefaultReport{};
    QPushButton* cmdReportOptions = nullptr;

    // Shows the window's default report format.
    void refresh();
    void cmdReportOptions_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    frmCompareFiles* m_window;
    QButtonGroup* m_group = nullptr;
    bool m_filling = false;
};
