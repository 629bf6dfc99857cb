// The stand-in of a child window whose own window is not built yet: it says
// so in its caption and answers only "ReportOptions", with the report
// settings its window will keep.
#pragma once

#include "mvo/common/reportsettings.h"

#include <QWidget>

class frmChildStandIn : public QWidget
{
    Q_OBJECT
public:
    explicit frmChildStandIn(const QString& name, QWidget* parent = nullptr);

    Q_INVOKABLE void ReportOptions();

    CompareFilesReportSettings compareFilesReport = CompareFilesReportSettings::defaults();
    TabReportSettings tabReport = TabReportSettings::defaults();
};
