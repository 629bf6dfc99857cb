// The child the main window shows for a kind no window is registered for
// (the main window on its own, as its tests use it): the kind's caption, and
// only "ReportOptions", over report settings of its own.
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
