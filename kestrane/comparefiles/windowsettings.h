// The settings a compare-files window keeps in its section of Kestrane.INI
// (and the three shared PDF-to-RTF keys of the section "frmMain"): read
// once when the window is set up, written once when it closes. In between
// they live here, in the window's controls and in its option record.
#pragma once

#include "kestrane/documents/conversionoptions.h"

#include <QString>
#include <QtGlobal>

#include <memory>

class clsMRU;
class CompareOptionsPanel;
struct CompareFilesHost;

// The window's PDF and presentation options are the records the converters
// read (documents/conversionoptions.h).
class WindowSettings : public documents::PdfOptions, public documents::PresentationOptions
{
public:
    WindowSettings();
    ~WindowSettings();

    // Window, display and dialog state.
    qint32 lLastSelectedFileFilterIndex = 1;
    bool bWarnedAboutSwitchingPDFConversionMethods = false;
    bool bWarnedAboutLargeWordDocAlready = false;
    bool bWarnedAboutPPTAlready = false;
    bool bWarnedAboutHTMLAlready = false;
    bool bWarnedAboutXLSWordWrapAlready = false;
    double dRatioTopEditor = 0.35;
    double dFontSize = 10;
    QString sFontName = QStringLiteral("Courier");
    // Kept here when the window has no Word Wrap item or scroll locks of
    // its own to show them.
    bool bWordWrap = true;
    qint16 lSynchType = 3;

    // Default report.
    QString sDefaultReportDOC;
    QString sDefaultReportTXT;
    QString sDefaultReportCSV;
    QString sDefaultReportHTM;
    QString sReportTitleHTML = QStringLiteral("Kestrane");
    QString sReportMasterTitleHTML;
    QString sReportSourceTitleHTML;
    bool bReportDOC_ShowAllInOneDifferenceViewer = true;
    bool bReportDOC_Additions = true;
    bool bReportDOC_ShowDeletions = true;
    bool bReportDOC_ShowChanges = true;
    // Index (1 to 4) of the selected rbDefaultReport button; 0 when none is.
    qint32 rbDefaultReport = 4;
    qint32 lReportStyle = 1;
    bool bReportHTMLShowHighDetailSummary = false;

    // PDF conversions, beside the record the converters read.
    bool bDoQuickTextExtraction = false;

    // The recently used file names of the two sides; none before a read
    // with the window's place (and after a save).
    std::unique_ptr<clsMRU> mruOriginal;
    std::unique_ptr<clsMRU> mruModified;

    // The window's description (its section); empty: never set up.
    QString sDescription;

    void ReadIniFile(CompareFilesHost& host, CompareOptionsPanel* panel, bool bLoadFormState);
    void SaveIniFile(CompareFilesHost& host, CompareOptionsPanel* panel);

    // Rules of the values, shared with the tests' expectations.
    static bool readTrueRule(const QString& text);
    static bool readFalseRule(const QString& text);
    // Locale number, rounded half to even; def when not a number or out of
    // the 32-bit range.
    static qint32 readWholeNumber(const QString& text, qint32 def);
};
