// The compare-files window's sections of the settings file: "CompareFiles"
// (legend, report files and default report, font, spreadsheet and HTML
// conversion options), its three keys of "General", and the two lists of
// recently compared files. A Boolean reads as false only when its text is
// exactly "FALSE"; a whole number is rounded, halves to even.
#pragma once

#include "mvo/common/reportsettings.h"

#include <QString>
#include <QStringList>

struct CompareFilesSettingsClassic
{
    bool bShowLegend = true;
    bool mbShowReportOnly_CF = false;
    bool mbBeepWhenDone_CF = true;
    bool mbRemoveBlankLines_CF = true;
    CompareFilesReportSettings report = CompareFilesReportSettings::defaults();
    QString FontName = QStringLiteral("Times New Roman");
    float FontSize = 8.0f;
    bool FontBold = false;
    bool FontItalic = false;
    QString msExcelSheetNumberMaster = QStringLiteral("1");
    QString msExcelSheetNumberSource = QStringLiteral("1");
    QString msExcelRowsMaster = QStringLiteral("1");
    QString msExcelColsMaster = QStringLiteral("1");
    QString msExcelRowsSource = QStringLiteral("1");
    QString msExcelColsSource = QStringLiteral("1");
    bool mbExcelUseRowsMaster = false;
    bool mbExcelUseColsMaster = false;
    bool mbExcelUseRowsSource = false;
    bool mbExcelUseColsSource = false;
    bool mbExcelCompareFormulas = false;
    bool mbHTMLCompareSource = false;
    QStringList mclnSearchFileMaster_CF;
    QStringList mclnSearchFileSource_CF;

    // Every value from iniFile, the default for each one missing. The font
    // size comes back as a whole number.
    static CompareFilesSettingsClassic read(const QString& iniFile);
    // Writes the "CompareFiles" and "General" keys (not the recent lists).
    bool save(const QString& iniFile) const;
};
