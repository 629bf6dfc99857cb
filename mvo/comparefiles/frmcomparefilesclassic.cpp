#include "mvo/comparefiles/frmcomparefilesclassic.h"

#include "matchloom/control/cmatchloomctrl.h"
#include "mvo/common/globals.h"
#include "mvo/common/modutility.h"
#include "mvo/comparefiles/comparefilessettings.h"
#include "mvo/comparefiles/documentconversion.h"
#include "mvo/comparefiles/linegrids.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"
#include "mvo/widgets/frmcomparefilesreportoptionsclassic.h"
#include "mvo/widgets/modutilityform.h"
#include "platform/core/folders.h"
#include "platform/core/launcher.h"
#include "platform/core/ui.h"
#include "platform/ui/busycursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <chrono>

using matchloom::CMatchloomCtrl;

namespace {

long tickCount()
{
    using namespace std::chrono;
    return long(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() & 0x7fffffff);
}

const QColor kBlue(0, 0, 255);
const QColor kDarkGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

// Format "#.0": one decimal, no leading zero before the point.
QString percentText(double p)
{
    QString text = QString::number(p, 'f', 1);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

} // namespace

frmCompareFilesClassic::frmCompareFilesClassic(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCompareFiles"));
    setWindowTitle(QStringLiteral("Compare Files"));
    Matchloom1 = new CMatchloomCtrl(this);
    Matchloom1->setObjectName(QStringLiteral("Matchloom1"));
    connect(Matchloom1, &CMatchloomCtrl::FileCompareStarted, this,
            &frmCompareFilesClassic::Matchloom1_FileCompareStarted);
    connect(Matchloom1, &CMatchloomCtrl::FileCompareCompleted, this,
            &frmCompareFilesClassic::Matchloom1_FileCompareCompleted);

    msfgMaster = NewLineGrid("msfgMaster");
    msfgSource = NewLineGrid("msfgSource");
    cmboChangeListing = new QComboBox;
    cmboChangeListing->setObjectName(QStringLiteral("cmboChangeListing"));
    cmboChangeListing->setEditable(false);
    cmdViewReport = new QPushButton(QStringLiteral("Re&port"));
    cmdViewReport->setObjectName(QStringLiteral("cmdViewReport"));
    cmdViewReport->hide();
    connect(cmdViewReport, &QPushButton::clicked, this, &frmCompareFilesClassic::cmdViewReport_Click);
    sbStatusText = new QLabel(QStringLiteral("Ready To Compare Files!"));
    sbStatusTime = new QLabel;
    auto* grids = new QHBoxLayout;
    grids->addWidget(msfgMaster);
    grids->addWidget(msfgSource);
    auto* status = new QHBoxLayout;
    status->addWidget(sbStatusText, 1);
    status->addWidget(new QLabel(QStringLiteral("Total Scan Time:")));
    status->addWidget(sbStatusTime);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cmdViewReport, 0, Qt::AlignLeft);
    layout->addWidget(cmboChangeListing);
    layout->addLayout(grids, 1);
    layout->addLayout(status);
    ReadIniFile();
}

frmCompareFilesClassic::~frmCompareFilesClassic() = default;

void frmCompareFilesClassic::ReadIniFile()
{
    const CompareFilesSettingsClassic s = CompareFilesSettingsClassic::read(gsIniFileClassic);
    bShowLegend = s.bShowLegend;
    mbShowReportOnly_CF = s.mbShowReportOnly_CF;
    mbBeepWhenDone_CF = s.mbBeepWhenDone_CF;
    mbRemoveBlankLines_CF = s.mbRemoveBlankLines_CF;
    LoadFormPosition(this);
    report = s.report;
    QFont font(s.FontName);
    font.setPointSizeF(s.FontSize);
    font.setBold(s.FontBold);
    font.setItalic(s.FontItalic);
    msfgMaster->setFont(font);
    msfgSource->setFont(font);
    msExcelSheetNumberMaster = s.msExcelSheetNumberMaster;
    msExcelSheetNumberSource = s.msExcelSheetNumberSource;
    msExcelRowsMaster = s.msExcelRowsMaster;
    msExcelColsMaster = s.msExcelColsMaster;
    msExcelRowsSource = s.msExcelRowsSource;
    msExcelColsSource = s.msExcelColsSource;
    mbExcelUseRowsMaster = s.mbExcelUseRowsMaster;
    mbExcelUseColsMaster = s.mbExcelUseColsMaster;
    mbExcelUseRowsSource = s.mbExcelUseRowsSource;
    mbExcelUseColsSource = s.mbExcelUseColsSource;
    mbExcelCompareFormulas = s.mbExcelCompareFormulas;
    mbHTMLCompareSource = s.mbHTMLCompareSource;
    mclnSearchFileMaster_CF = s.mclnSearchFileMaster_CF;
    mclnSearchFileSource_CF = s.mclnSearchFileSource_CF;
    if (!mclnSearchFileSource_CF.isEmpty())
        msFileSource = mclnSearchFileSource_CF.last();
    if (!mclnSearchFileMaster_CF.isEmpty())
        msFileMaster = mclnSearchFileMaster_CF.last();
}

void frmCompareFilesClassic::SaveIniFile()
{
    CompareFilesSettingsClassic s;
    s.bShowLegend = bShowLegend;
    s.mbShowReportOnly_CF = mbShowReportOnly_CF;
    s.mbBeepWhenDone_CF = mbBeepWhenDone_CF;
    s.mbRemoveBlankLines_CF = mbRemoveBlankLines_CF;
    SaveFormPosition(this);
    s.report = report;
    const QFont font = msfgMaster->font();
    s.FontName = font.family();
    s.FontSize = float(font.pointSizeF());
    s.FontBold = font.bold();
    s.FontItalic = font.italic();
    s.msExcelSheetNumberMaster = msExcelSheetNumberMaster;
    s.msExcelSheetNumberSource = msExcelSheetNumberSource;
    s.msExcelRowsMaster = msExcelRowsMaster;
    s.msExcelColsMaster = msExcelColsMaster;
    s.msExcelRowsSource = msExcelRowsSource;
    s.msExcelColsSource = msExcelColsSource;
    s.mbExcelUseRowsMaster = mbExcelUseRowsMaster;
    s.mbExcelUseColsMaster = mbExcelUseColsMaster;
    s.mbExcelUseRowsSource = mbExcelUseRowsSource;
    s.mbExcelUseColsSource = mbExcelUseColsSource;
    s.mbExcelCompareFormulas = mbExcelCompareFormulas;
    s.mbHTMLCompareSource = mbHTMLCompareSource;
    s.save(gsIniFileClassic);
}

void frmCompareFilesClassic::closeEvent(QCloseEvent* event)
{
    SaveIniFile();
    QWidget::closeEvent(event);
}

QString frmCompareFilesClassic::tempFileMaster()
{
    return platform::joinPath(platform::systemFolder(), QStringLiteral("Temp1.Txt"));
}

QString frmCompareFilesClassic::tempFileSource()
{
    return platform::joinPath(platform::systemFolder(), QStringLiteral("Temp2.Txt"));
}

bool frmCompareFilesClassic::DoComparison()
{
    // The running comparison reads the two text files: a new run would
    // rewrite them under it.
    if (Matchloom1->FileCompareActive()) {
        sbStatusText->setText(QStringLiteral("A comparison is still running"));
        return false;
    }
    platform::BusyCursor busy;
    sbStatusText->setText(QStringLiteral("Comparing files.... Please wait."));
    for (const QString& document : {msFileMaster, msFileSource}) {
        if (!FileExists(document)) {
            busy.clear();
            LogMessage(QStringLiteral("File does not exist: ") + document, gsLogFileClassic,
                       gbShowMessageBoxesClassic || !platform::ui::batchMode());
            return false;
        }
    }
    mlSearchTime_CF = tickCount();
    const QString temp1 = tempFileMaster();
    const QString temp2 = tempFileSource();
    if (!produceTextFile(msFileMaster, temp1, true) || !produceTextFile(msFileSource, temp2, false)) {
        sbStatusText->setText(QStringLiteral("Ready"));
        return false;
    }
    if (mbRemoveBlankLines_CF) {
        // The results are not looked at: an unavailable step leaves the
        // files as converted.
        const int process = msFileSource.toUpper().contains(QLatin1String(".XLS")) ? 6 : 10;
        DocumentConverter().SpecialProcessing(process, temp2);
        DocumentConverter().SpecialProcessing(process, temp1);
    }
    Matchloom1->SetFileSource(temp2);
    Matchloom1->SetFileMaster(temp1);
    return Matchloom1->FileCompareBegin();
}

// One document into its text file; a failed step stops the run. The old
// text file goes first, so a failure never leaves the last run's text to be
// compared as this document.
bool frmCompareFilesClassic::produceTextFile(const QString& document, const QString& target, bool master)
{
    QFile::remove(target);
    DocumentConverterClassic& converter = DocumentConverter();
    bool ok = false;
    switch (DocumentKindOf(document, mbHTMLCompareSource)) {
    case DocumentKindClassic::Spreadsheet:
        ok = converter.ConvertExcelDocToText(document, master ? msExcelSheetNumberMaster : msExcelSheetNumberSource,
                                             target, mbExcelCompareFormulas,
                                             master ? (mbExcelUseRowsMaster ? msExcelRowsMaster : QString())
                                                    : (mbExcelUseRowsSource ? msExcelRowsSource : QString()),
                                             master ? (mbExcelUseColsMaster ? msExcelColsMaster : QString())
                                                    : (mbExcelUseColsSource ? msExcelColsSource : QString()));
        break;
    case DocumentKindClassic::WordProcessor: ok = converter.ConvertWordDocToText(document, target); break;
    case DocumentKindClassic::Pdf: ok = converter.ConvertPDFDoc(document, target); break;
    case DocumentKindClassic::Copy: {
        short error = 0;
        ok = CopyFileSafe(document, target, error);
        if (!ok)
            LogMessage(QStringLiteral("Unable to copy %1 (error %2)").arg(document).arg(error), gsLogFileClassic,
                       gbShowMessageBoxesClassic);
        return ok;
    }
    }
    if (!ok)
        LogMessage(converter.lastError() + QStringLiteral(": ") + document, gsLogFileClassic,
                   gbShowMessageBoxesClassic);
    return ok;
}

void frmCompareFilesClassic::Refresh_View()
{
    DoComparison();
}

void frmCompareFilesClassic::Matchloom1_FileCompareStarted()
{
    sbStatusText->setText(QStringLiteral("File Compare In Process..."));
    sbStatusTime->setText(QStringLiteral("---"));
    cmdViewReport->hide();
}

void frmCompareFilesClassic::Matchloom1_FileCompareCompleted(int CompareResult)
{
    lNumberOfDifferences = Matchloom1->FileCompareResultsCount();
    if (mbShowReportOnly_CF) {
        cmdViewReport_Click();
        cmboChangeListing->clear();
        msfgMaster->setRowCount(0);
        msfgSource->setRowCount(0);
        SetGridText(msfgMaster, 0, 1, QString());
        SetGridText(msfgSource, 0, 1, QString());
        sbStatusText->setText(QStringLiteral("File Compare Completed"));
    } else {
        Setup();
        if (CompareResult < 1) {
            cmdViewReport->hide();
            if (!platform::ui::batchMode())
                platform::ui::message(lNumberOfDifferences == -1 ? QStringLiteral("Binary Files are different")
                                                                 : QStringLiteral("No differences detected"),
                                      QStringLiteral("Info"), platform::ui::Icon::Information,
                                      platform::ui::Buttons::Ok, platform::ui::Answer::Ok, this);
        } else {
            cmdViewReport->show();
        }
        sbStatusText->setText(QStringLiteral("Compare Complete"));
    }
    showElapsedTime();
    if (mbBeepWhenDone_CF && !platform::ui::isNonInteractive())
        QApplication::beep();
    Q_EMIT comparisonCompleted(lNumberOfDifferences);
}

void frmCompareFilesClassic::Setup()
{
    bUpdatingListIndexView = false;
    msfgMaster->setUpdatesEnabled(false);
    msfgSource->setUpdatesEnabled(false);
    nLinesInMaster = LoadFileToGrid(Matchloom1->FileMaster(), msfgMaster);
    nLinesInSource = LoadFileToGrid(Matchloom1->FileSource(), msfgSource);
    SetGridText(msfgMaster, 0, 1, QStringLiteral("[Master] ") + msFileMaster);
    SetGridText(msfgSource, 0, 1, QStringLiteral("[Source] ") + msFileSource);
    UpdateChangesToFiles();
    msfgMaster->setUpdatesEnabled(true);
    msfgSource->setUpdatesEnabled(true);
}

// Last difference first: filler rows go in at or below the record being
// handled, so every record still to come keeps row number = line number.
void frmCompareFilesClassic::UpdateChangesToFiles()
{
    UpdateNavigationalDropDownListBox();
    const int count = Matchloom1->FileCompareResultsCount();
    for (int i = count - 1; i >= 0; --i) {
        int type = 0, ms = 0, me = 0, ss = 0, se = 0;
        if (!Matchloom1->FileCompareResultsGet(i, type, ms, me, ss, se))
            break;
        const double p = count == 0 ? -1.0 : 100.0 - double(i) / double(count) * 100.0;
        sbStatusText->setText(percentText(p) + QStringLiteral("% Done. Click here to Abort."));
        switch (type) {
        case 'a':
            for (int k = 0; k <= se - ss; ++k) {
                ColourTextCell(msfgSource, ss + k, COLOR_BACKGROUND_HIT, kDarkGreen);
                InsertFillerRow(msfgMaster, ms + k + 1, COLOR_BACKGROUND_HIT);
            }
            break;
        case 'd':
            for (int k = 0; k <= me - ms; ++k) {
                ColourTextCell(msfgMaster, ms + k, COLOR_BACKGROUND_HIT, kBlue);
                InsertFillerRow(msfgSource, ss + k + 1, COLOR_BACKGROUND_HIT);
            }
            break;
        case 'c': {
            const int m = me - ms;
            const int s = se - ss;
            for (int k = 1; k <= m - s; ++k)
                InsertFillerRow(msfgSource, se + k, COLOR_BACKGROUND_HIT);
            for (int k = 1; k <= s - m; ++k)
                InsertFillerRow(msfgMaster, me + k, COLOR_BACKGROUND_HIT);
            const int n = std::max(m, s);
            for (int r = ms; r <= ms + n; ++r)
                ColourTextCell(msfgMaster, r, COLOR_BACKGROUND_HIT, kRed);
            for (int r = ss; r <= ss + n; ++r)
                ColourTextCell(msfgSource, r, COLOR_BACKGROUND_HIT, kRed);
            break;
        }
        default: break;
        }
    }
    setWindowTitle(QStringLiteral("Compare File Results: %1 Differences found").arg(count));
}

void frmCompareFilesClassic::UpdateNavigationalDropDownListBox()
{
    const auto quotedStart = [](const QString& text) { return QLatin1Char('"') + text.left(100) + QLatin1Char('"'); };
    QStringList items;
    for (int i = Matchloom1->FileCompareResultsCount() - 1; i >= 0; --i) {
        int type = 0, ms = 0, me = 0, ss = 0, se = 0;
        if (!Matchloom1->FileCompareResultsGet(i, type, ms, me, ss, se))
            break;
        const QString number = QLatin1Char('[') + QString::number(i + 1) + QLatin1Char(']');
        if (type == 'a' || type == 'd') {
            const bool addition = type == 'a';
            const int span = addition ? se - ss : me - ms;
            const QString text = addition ? GridText(msfgSource, ss, 1) : GridText(msfgMaster, ms, 1);
            items.prepend(number + (addition ? QStringLiteral(" Addition of ") : QStringLiteral(" Deletion of "))
                          + QString::number(span + 1)
                          + (span >= 1 ? QStringLiteral(" lines at line (") : QStringLiteral(" line at line ("))
                          + QString::number(ms) + QStringLiteral(") : ") + quotedStart(text));
        } else if (type == 'c') {
            const int f = std::max(me - ms, se - ss);
            items.prepend(number + QLatin1Char(' ') + QString::number(f + 1)
                          + (f >= 1 ? QStringLiteral(" changes at line (") : QStringLiteral(" change at line ("))
                          + QString::number(ms) + QStringLiteral(") :") + quotedStart(GridText(msfgMaster, ms, 1)));
        }
    }
    bUpdatingListIndexView = true;
    cmboChangeListing->clear();
    cmboChangeListing->addItems(items);
    cmboChangeListing->setCurrentIndex(-1);
    bUpdatingListIndexView = false;
}

void frmCompareFilesClassic::showElapsedTime()
{
    mlSearchTime_CF = std::abs(tickCount() - mlSearchTime_CF);
    sbStatusTime->setText(QString::number(double(mlSearchTime_CF) / 1000.0) + QStringLiteral(" (Sec)"));
}

bool frmCompareFilesClassic::CreateReport(const QString& sReportFile, long Report_Format, long Report_Style)
{
    Matchloom1->SetReportFileMaster(msFileMaster);
    Matchloom1->SetReportFileSource(msFileSource);
    platform::BusyCursor busy;
    return Matchloom1->FileCompareCreateReport(sReportFile, int(Report_Format), int(Report_Style)) == 0;
}

void frmCompareFilesClassic::openHtml(const QString& path)
{
    platform::openFile(path);
}

void frmCompareFilesClassic::openText(const QString& path)
{
    platform::openInTextEditor(path);
}

void frmCompareFilesClassic::cmdViewReport_Click()
{
    sbStatusText->setText(QStringLiteral("Creating Report"));
    switch (report.mlReportDefaultFileType_CF) {
    case 1:
        Matchloom1->SetReportFileTitle(report.msgReportTitleHTM_CF);
        if (CreateReport(report.msgReportFileHTM_CF, 1, report.mlReportDefaultStyle_CF))
            openHtml(report.msgReportFileHTM_CF);
        break;
    case 2:
        if (CreateReport(report.msgReportFileTXT_CF, 2, 0))
            openText(report.msgReportFileTXT_CF);
        break;
    case 3:
        if (CreateReport(report.msgReportFileCSV_CF, 3, 0))
            openText(report.msgReportFileCSV_CF);
        break;
    default: break;
    }
    sbStatusText->setText(QStringLiteral("Ready"));
}

void frmCompareFilesClassic::mnuReportHTMLFile_Click()
{
    Matchloom1->SetReportFileTitle(report.msgReportTitleHTM_CF);
    if (CreateReport(report.msgReportFileHTM_CF, 1, mbSideBySideViewActive ? 2 : 1))
        openHtml(report.msgReportFileHTM_CF);
}

void frmCompareFilesClassic::mnuReportTextFile_Click()
{
    if (CreateReport(report.msgReportFileTXT_CF, 2, 0))
        openText(report.msgReportFileTXT_CF);
}

void frmCompareFilesClassic::mnuReportCommaDelimitedFile_Click()
{
    if (CreateReport(report.msgReportFileCSV_CF, 3, 0))
        openText(report.msgReportFileCSV_CF);
}

void frmCompareFilesClassic::ReportOptions()
{
    frmCompareFilesReportOptionsClassic dialog(report, this);
    dialog.exec();
}

void RegisterCompareFilesWindowClassic()
{
    frmMainMDIClassic::setChildFactory(QStringLiteral("frmCompareFiles"),
                                       [](const QString&) -> QWidget* { return new frmCompareFilesClassic; });
}
