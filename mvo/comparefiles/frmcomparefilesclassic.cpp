#include "mvo/comparefiles/frmcomparefilesclassic.h"

#include "matchloom/control/cmatchloomctrl.h"
#include "mvo/common/globals.h"
#include "mvo/common/modutility.h"
#include "mvo/comparefiles/documentconversion.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"
#include "mvo/widgets/frmcomparefilesreportoptionsclassic.h"
#include "platform/core/folders.h"
#include "platform/core/launcher.h"
#include "platform/core/ui.h"
#include "platform/ui/busycursor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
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

QTableWidget* makeGrid(const char* name)
{
    auto* grid = new QTableWidget(0, 3);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels({QString(), QString(), QString()});
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

// The lines of a text file: CR LF, LF and a CR alone end a line.
QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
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

    msfgMaster = makeGrid("msfgMaster");
    msfgSource = makeGrid("msfgSource");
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
    layout->addLayout(grids, 1);
    layout->addLayout(status);
}

frmCompareFilesClassic::~frmCompareFilesClassic() = default;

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
        msfgMaster->setRowCount(0);
        msfgSource->setRowCount(0);
        sbStatusText->setText(QStringLiteral("File Compare Completed"));
    } else {
        fillGrid(msfgMaster, tempFileMaster());
        fillGrid(msfgSource, tempFileSource());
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

void frmCompareFilesClassic::fillGrid(QTableWidget* grid, const QString& file)
{
    const QStringList lines = readLines(file);
    grid->setRowCount(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        grid->setItem(i, 0, new QTableWidgetItem(QString::number(i + 1)));
        QString text = lines.at(i);
        text.replace(QLatin1Char('\t'), QStringLiteral("    "));
        grid->setItem(i, 1, new QTableWidgetItem(text));
    }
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
