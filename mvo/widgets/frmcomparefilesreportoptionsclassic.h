// "Compare Files: Report Options": the default report format and style, the
// HTML title and the path of each kind of report of the compare-files
// window. Loads from the window's settings; applies to them when it closes
// unless it was cancelled.
#pragma once

#include "mvo/common/reportsettings.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class frmCompareFilesReportOptionsClassic : public QDialog
{
    Q_OBJECT
public:
    frmCompareFilesReportOptionsClassic(CompareFilesReportSettings& settings, QWidget* owner = nullptr);

    // True when left by "Cancel", Esc or the title-bar close box.
    bool bCancelled = false;

    QTabWidget* tabMain = nullptr;
    QButtonGroup* rbDefaultReport = nullptr;      // ids 1 HTML, 2 Text, 3 Comma Delimited
    QButtonGroup* rbDefaultReportStyle = nullptr; // ids 1 All In One, 2 Side By Side
    QGroupBox* frameReportStyle = nullptr;
    QLineEdit* txtDefaultReportHTM = nullptr;
    QLineEdit* txtReportTitleHTML = nullptr;
    QLineEdit* txtDefaultReportCSV = nullptr;
    QLineEdit* txtDefaultReportTXT = nullptr;
    QPushButton* cmdBrowseHTM = nullptr;
    QPushButton* cmdBrowseCSV = nullptr;
    QPushButton* cmdBrowseTXT = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void done(int result) override;
    void reject() override;

private:
    void build();
    void Form_Load();
    void Apply();
    void browse(QLineEdit* box);

    CompareFilesReportSettings& m_settings;
};
