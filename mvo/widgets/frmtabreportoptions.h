// The report-options dialogs of the compare-directories and find-text
// windows: twins of one design that edit the path of the window's
// tab-delimited report. The text and HTML paths sit in hidden boxes and go
// back unchanged.
#pragma once

#include "mvo/common/reportsettings.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;

class clsTabReportOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    // True when left by "Cancel", Esc or the title-bar close box.
    bool bCancelled = false;

    QTabWidget* tabMain = nullptr;
    QLineEdit* txtDefaultReportTXT = nullptr;
    QLineEdit* txtDefaultReportCSV = nullptr;
    QLineEdit* txtDefaultReportHTM = nullptr;
    QPushButton* cmdBrowseTXT = nullptr;
    QPushButton* cmdBrowseCSV = nullptr;
    QPushButton* cmdBrowseHTM = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void done(int result) override;
    void reject() override;

protected:
    clsTabReportOptionsDialog(TabReportSettings& settings, const QString& objectName, const QString& caption,
                              const QString& tabCaption, const QString& browseTip, QWidget* owner);

private:
    void browse(QLineEdit* box);

    TabReportSettings& m_settings;
};

// "'Compare Directories' Report Options" (settings ..._CD).
class frmCompareDirReportOptions : public clsTabReportOptionsDialog
{
    Q_OBJECT
public:
    explicit frmCompareDirReportOptions(TabReportSettings& settings, QWidget* owner = nullptr);
};

// "'Find Text In Files' Report Options" (settings ..._FT).
class frmFindTextInFilesReportOptions : public clsTabReportOptionsDialog
{
    Q_OBJECT
public:
    explicit frmFindTextInFilesReportOptions(TabReportSettings& settings, QWidget* owner = nullptr);
};
