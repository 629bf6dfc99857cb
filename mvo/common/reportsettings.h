// The report settings of MVO's three document windows, as the report-options
// dialogs edit them. Each window holds one of these and keeps it in its
// section of the settings file.
#pragma once

#include <QString>

// Compare-files window (section "CompareFiles").
struct CompareFilesReportSettings
{
    long mlReportDefaultFileType_CF = 1; // 1 HTML, 2 text, 3 comma-delimited
    long mlReportDefaultStyle_CF = 1;    // 1 all in one, 2 side by side
    QString msgReportFileHTM_CF;
    QString msgReportFileTXT_CF;
    QString msgReportFileCSV_CF;
    QString msgReportTitleHTM_CF = QStringLiteral("Morvello");

    // The defaults: the three paths in the program's data folder.
    static CompareFilesReportSettings defaults();
};

// Compare-directories (_CD) and find-text (_FT) windows: only the CSV path
// names a report (the tab-delimited one); the other two are kept as read.
struct TabReportSettings
{
    QString msReportFileTXT;
    QString msReportFileCSV;
    QString msReportFileHTM;

    static TabReportSettings defaults();
};
