#include "mvo/comparefiles/frmcomparefilesclassic.h"

#include "matchloom/control/cmatchloomctrl.h"
#include "mvo/common/globals.h"
#include "mvo/common/modutility.h"
#include "mvo/comparefiles/changelistmodel.h"
#include "mvo/comparefiles/comparefilessettings.h"
#include "mvo/comparefiles/documentconversion.h"
#include "mvo/comparefiles/frmpleasewaitclassic.h"
#include "mvo/comparefiles/linegrids.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"
#include "mvo/widgets/frmcomparefilesreportoptionsclassic.h"
#include "mvo/widgets/modutilityform.h"
#include "platform/core/folders.h"
#include "platform/core/launcher.h"
#include "platform/core/readfiles.h"
#include "platform/core/runfiles.h"
#include "platform/core/twips.h"
#include "platform/core/ui.h"
#include "platform/core/workerclock.h"
#include "platform/ui/busycursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

using matchloom::CMatchloomCtrl;

namespace {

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

// The working files live in this run's own folder of the system folder:
// another copy of MVO never writes them under a comparison or a report,
// and whatever the office leaves beside them goes with the folder. A
// system folder that cannot be used (a link, another user's) costs the
// settings, which the user is told, not the comparison: the run's folder
// in the private temporary folder holds them then.
QString runWorkFile(const QString& name)
{
    const QString system = platform::systemFolder();
    const QString folder = platform::runFolder(system);
    return folder.isEmpty() ? QString() : platform::joinPath(folder, name);
}

} // namespace

frmCompareFilesClassic::frmCompareFilesClassic(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCompareFiles"));
    setWindowTitle(QStringLiteral("Compare Files"));
    Matchloom1 = new CMatchloomCtrl(QStringLiteral("MVO_COMPARE_FILES_MLQ1"), this);
    Matchloom1->setObjectName(QStringLiteral("Matchloom1"));
    connect(Matchloom1, &CMatchloomCtrl::FileCompareStarted, this,
            &frmCompareFilesClassic::Matchloom1_FileCompareStarted);
    connect(Matchloom1, &CMatchloomCtrl::FileCompareCompleted, this,
            &frmCompareFilesClassic::Matchloom1_FileCompareCompleted);

    msfgMaster = NewLineGrid("msfgMaster");
    msfgSource = NewLineGrid("msfgSource");
    // The line numbers stay at the left when a line grid scrolls sideways.
    msfgMaster->setFixedNumberColumn();
    msfgSource->setFixedNumberColumn();
    cmboChangeListing = new QComboBox;
    cmboChangeListing->setObjectName(QStringLiteral("cmboChangeListing"));
    cmboChangeListing->setEditable(false);
    m_changeList = new ChangeListModel(cmboChangeListing);
    cmboChangeListing->setModel(m_changeList);
    // Every entry is one line: the open list lays out the ones it shows,
    // not all of them.
    if (auto* list = qobject_cast<QListView*>(cmboChangeListing->view()))
        list->setUniformItemSizes(true);
    cmdViewReport = new QPushButton(QStringLiteral("Re&port"));
    cmdViewReport->setObjectName(QStringLiteral("cmdViewReport"));
    cmdViewReport->hide();
    connect(cmdViewReport, &QPushButton::clicked, this, &frmCompareFilesClassic::cmdViewReport_Click);
    sbStatusText = new QLabel(QStringLiteral("Ready To Compare Files!"));
    sbStatusTime = new QLabel;
    Toolbar1 = new QWidget(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    auto* tools = new QHBoxLayout(Toolbar1);
    tools->setContentsMargins(2, 2, 2, 2);
    tools->addWidget(cmdViewReport);
    tools->addStretch(1);
    tbChangeListing = new QWidget(this);
    tbChangeListing->setObjectName(QStringLiteral("tbChangeListing"));
    cmboChangeListing->setParent(tbChangeListing);
    msfgMaster->setParent(this);
    msfgSource->setParent(this);
    buildLegend();
    sbStatus = new QWidget(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    auto* status = new QHBoxLayout(sbStatus);
    status->setContentsMargins(4, 0, 4, 0);
    status->addWidget(new QLabel(QStringLiteral("Current Difference:")));
    status->addWidget(sbStatusText, 1);
    status->addWidget(new QLabel(QStringLiteral("Total Scan Time:")));
    status->addWidget(sbStatusTime);
    buildDetailControls();
    buildNavigationButtons();
    wireGridEvents();
    mbFormLoading = true;
    ReadIniFile();
    mbFormLoading = false;
    msfgMaster->setRowCount(1);
    SetGridText(msfgMaster, 1, 1, QStringLiteral("After compare, use the right mouse click for context menu items."));
    resize(toPixels(11010), toPixels(6450));
    setupOptionsAndAlignment();
}

frmCompareFilesClassic::~frmCompareFilesClassic()
{
    // The grids still resize while the base class deletes the children;
    // their signals must not reach this half-destroyed window.
    for (LineGrid* grid : {msfgMaster, msfgSource, msfgAllInOne}) {
        if (!grid)
            continue;
        grid->disconnect(this);
        grid->verticalScrollBar()->disconnect(this);
        grid->horizontalScrollBar()->disconnect(this);
    }
}

void frmCompareFilesClassic::ReadIniFile()
{
    const CompareFilesSettingsClassic s = CompareFilesSettingsClassic::read(gsIniFileClassic);
    bLegendVisible = s.bShowLegend;
    mbShowReportOnly_CF = s.mbShowReportOnly_CF;
    mbBeepWhenDone_CF = s.mbBeepWhenDone_CF;
    mbRemoveBlankLines_CF = s.mbRemoveBlankLines_CF;
    restorePlace();
    report = s.report;
    m_font = QFont(s.FontName);
    m_font.setPointSizeF(s.FontSize);
    m_font.setBold(s.FontBold);
    m_font.setItalic(s.FontItalic);
    Change_Font(false);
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
    s.bShowLegend = bLegendVisible;
    s.mbShowReportOnly_CF = mbShowReportOnly_CF;
    s.mbBeepWhenDone_CF = mbBeepWhenDone_CF;
    s.mbRemoveBlankLines_CF = mbRemoveBlankLines_CF;
    if (m_placeRestored)
        SaveFormPosition(this);
    s.report = report;
    s.FontName = m_font.family();
    s.FontSize = float(m_font.pointSizeF());
    s.FontBold = m_font.bold();
    s.FontItalic = m_font.italic();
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

// The place is the sub-window's, so it is restored once the window sits
// in the main window's area.
void frmCompareFilesClassic::restorePlace()
{
    RestoreFramedFormPosition(this, m_placeRestored);
}

bool frmCompareFilesClassic::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        previewOwnKey(static_cast<QKeyEvent*>(event));
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::ParentChange) {
        restorePlace();
        watchSubWindow();
    }
    return result;
}

void frmCompareFilesClassic::closeEvent(QCloseEvent* event)
{
    SaveIniFile();
    QWidget::closeEvent(event);
}

QString frmCompareFilesClassic::tempFileMaster()
{
    return runWorkFile(QStringLiteral("Temp1.Txt"));
}

QString frmCompareFilesClassic::tempFileSource()
{
    return runWorkFile(QStringLiteral("Temp2.Txt"));
}

bool frmCompareFilesClassic::DoComparison()
{
    // The running comparison reads the two text files: a new run would
    // rewrite them under it, and clear the results its completion handler
    // is still to read.
    if (Matchloom1->FileCompareActive() || m_completionPending) {
        sbStatusText->setText(QStringLiteral("A comparison is still running"));
        return false;
    }
    platform::BusyCursor busy;
    sbStatusText->setText(QStringLiteral("Comparing files.... Please wait."));
    // The wait form stands over the window while the documents become text,
    // and goes on every way out. A batch run shows nothing.
    std::unique_ptr<frmPleaseWaitClassic> wait;
    if (!platform::ui::batchMode()) {
        wait = std::make_unique<frmPleaseWaitClassic>(this);
        wait->showOverOwner();
    }
    for (const QString& document : {msFileMaster, msFileSource}) {
        if (!FileExists(document)) {
            wait.reset();
            busy.clear();
            LogMessage(QStringLiteral("File does not exist: ") + document, gsLogFileClassic,
                       gbShowMessageBoxesClassic || !platform::ui::batchMode());
            return false;
        }
    }
    // Nothing this run writes may replace a compared document.
    for (const QString& document : {msFileMaster, msFileSource})
        platform::readfiles::record(QFile::encodeName(document).constData());
    mlSearchTime_CF = platform::wrappedTickCount();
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
        SpecialProcessingQuietly(process, temp2);
        SpecialProcessingQuietly(process, temp1);
    }
    Matchloom1->SetFileSource(temp2);
    Matchloom1->SetFileMaster(temp1);
    // The engine counts as done once its worker has posted the completion;
    // the window's results are there only when the handler has run.
    m_completionPending = Matchloom1->FileCompareBegin();
    if (m_completionPending) {
        m_comparedMaster = msFileMaster;
        m_comparedSource = msFileSource;
    }
    return m_completionPending;
}

// One document into its text file; a failed step stops the run.
bool frmCompareFilesClassic::produceTextFile(const QString& document, const QString& target, bool master)
{
    SpreadsheetSideClassic side;
    side.sheets = master ? msExcelSheetNumberMaster : msExcelSheetNumberSource;
    side.useRows = master ? mbExcelUseRowsMaster : mbExcelUseRowsSource;
    side.rows = master ? msExcelRowsMaster : msExcelRowsSource;
    side.useColumns = master ? mbExcelUseColsMaster : mbExcelUseColsSource;
    side.columns = master ? msExcelColsMaster : msExcelColsSource;
    return ProduceTextFileClassic(document, target, mbHTMLCompareSource, mbExcelCompareFormulas, side);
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
    m_completionPending = false;
    lNumberOfDifferences = Matchloom1->FileCompareResultsCount();
    if (mbShowReportOnly_CF) {
        if (!m_defaultReportDeferred)
            cmdViewReport_Click();
        cmboChangeListing->clear();
        for (LineGrid* grid : {msfgMaster, msfgSource, msfgAllInOne}) {
            grid->setRowCount(0);
            SetGridText(grid, 0, 1, QString());
        }
        hideAllOverlays();
        cmdCompareFilesViewFormat->hide();
        sbStatusText->setText(QStringLiteral("File Compare Completed"));
    } else if (m_resultViewSkipped) {
        sbStatusText->setText(QStringLiteral("Compare Complete"));
    } else {
        cmdCompareFilesViewFormat->show();
        sbStatusText->setText(QStringLiteral("Creating Report"));
        letStatusShow();
        Setup();
        lLastRowHighlightedSideBySide = 0;
        lLastRowHighlightedAllInOne = 0;
        mbAllInOneGridCurrent = false;
        if (cmdCompareFilesViewFormat->text() == QLatin1String("Side By Side"))
            UpdateChangesToAllInOneGrid();
        if (CompareResult < 1) {
            cmdViewReport->hide();
            if (!platform::ui::batchMode())
                platform::ui::message(lNumberOfDifferences == -1 ? QStringLiteral("Binary Files are different")
                                                                 : QStringLiteral("No differences detected"),
                                      QStringLiteral("Info"), platform::ui::Icon::Information,
                                      platform::ui::Buttons::Ok, platform::ui::Answer::Ok, this);
        } else {
            cmdViewReport->show();
            GoToFirstDifference();
        }
        sbStatusText->setText(QStringLiteral("Updating Navigation Selection"));
        letStatusShow();
        UpdateNavigationButtons();
        sbStatusText->setText(QStringLiteral("Compare Complete"));
    }
    showElapsedTime();
    relayBars();
    if (mbBeepWhenDone_CF && !platform::ui::isNonInteractive())
        QApplication::beep();
    Q_EMIT comparisonCompleted(lNumberOfDifferences);
}

// Pending events run so a status text shows before the work it names; no
// input is handled meanwhile.
void frmCompareFilesClassic::letStatusShow()
{
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmCompareFilesClassic::Setup()
{
    bScrolling = false;
    bUpdatingListIndexView = false;
    msfgMaster->setUpdatesEnabled(false);
    msfgSource->setUpdatesEnabled(false);
    nLinesInMaster = LoadFileToGrid(Matchloom1->FileMaster(), msfgMaster);
    nLinesInSource = LoadFileToGrid(Matchloom1->FileSource(), msfgSource);
    SetGridText(msfgMaster, 0, 1, QStringLiteral("[Master] ") + comparedMaster());
    SetGridText(msfgSource, 0, 1, QStringLiteral("[Source] ") + comparedSource());
    UpdateChangesToFiles();
    Form_Resize();
    msfgMaster->setUpdatesEnabled(true);
    msfgSource->setUpdatesEnabled(true);
}

// Last difference first: filler rows go in at or below the record being
// handled, so every record still to come keeps row number = line number.
void frmCompareFilesClassic::UpdateChangesToFiles()
{
    UpdateNavigationalDropDownListBox();
    const int count = Matchloom1->FileCompareResultsCount();
    LineGridEdit master(msfgMaster);
    LineGridEdit source(msfgSource);
    long shownTenths = -1;
    for (int i = count - 1; i >= 0; --i) {
        int type = 0, ms = 0, me = 0, ss = 0, se = 0;
        if (!Matchloom1->FileCompareResultsGet(i, type, ms, me, ss, se))
            break;
        const double p = count == 0 ? -1.0 : 100.0 - double(i) / double(count) * 100.0;
        // The text changes with every tenth of a percent; nothing shows it
        // before the loop ends, so it is set only when it changes.
        const long tenths = std::lround(p * 10.0);
        if (tenths != shownTenths || i == 0) {
            sbStatusText->setText(percentText(p) + QStringLiteral("% Done. Click here to Abort."));
            shownTenths = tenths;
        }
        switch (type) {
        case 'a':
            for (int k = 0; k <= se - ss; ++k) {
                source.colourText(ss + k, COLOR_BACKGROUND_HIT, kDarkGreen);
                master.insertFiller(ms + k + 1, COLOR_BACKGROUND_HIT);
            }
            break;
        case 'd':
            for (int k = 0; k <= me - ms; ++k) {
                master.colourText(ms + k, COLOR_BACKGROUND_HIT, kBlue);
                source.insertFiller(ss + k + 1, COLOR_BACKGROUND_HIT);
            }
            break;
        case 'c': {
            const int m = me - ms;
            const int s = se - ss;
            for (int k = 1; k <= m - s; ++k)
                source.insertFiller(se + k, COLOR_BACKGROUND_HIT);
            for (int k = 1; k <= s - m; ++k)
                master.insertFiller(me + k, COLOR_BACKGROUND_HIT);
            const int n = std::max(m, s);
            for (int r = ms; r <= ms + n; ++r)
                master.colourText(r, COLOR_BACKGROUND_HIT, kRed);
            for (int r = ss; r <= ss + n; ++r)
                source.colourText(r, COLOR_BACKGROUND_HIT, kRed);
            break;
        }
        default: break;
        }
    }
    master.apply();
    source.apply();
    // -1: the documents differ, but the engine kept no list.
    setWindowTitle(count < 0
                       ? QStringLiteral("Compare File Results: The files differ, but no list of their differences "
                                        "could be made")
                       : QStringLiteral("Compare File Results: %1 Differences found").arg(count));
}

void frmCompareFilesClassic::UpdateNavigationalDropDownListBox()
{
    // From the last record back; a record that cannot be read ends the
    // list there, the records after it kept.
    std::vector<ChangeListModel::Entry> entries;
    entries.reserve(size_t(std::max(0, Matchloom1->FileCompareResultsCount())));
    QByteArray quotes;
    for (int i = Matchloom1->FileCompareResultsCount() - 1; i >= 0; --i) {
        ChangeListModel::Entry e;
        if (!Matchloom1->FileCompareResultsGet(i, e.type, e.ms, e.me, e.ss, e.se))
            break;
        if (e.type != 'a' && e.type != 'd' && e.type != 'c')
            continue;
        e.number = i + 1;
        const LineGrid* grid = e.type == 'a' ? msfgSource : msfgMaster;
        const int row = e.type == 'a' ? e.ss : e.ms;
        e.quoteStart = quotes.size();
        if (row == 0)
            quotes += GridText(grid, 0, 1).left(100).toUtf8();
        else
            grid->lines()->appendTextStart(row - 1, 1, 100, quotes, e.quoteIsFileLine);
        e.quoteLength = int(quotes.size() - e.quoteStart);
        entries.push_back(e);
    }
    std::reverse(entries.begin(), entries.end());
    bUpdatingListIndexView = true;
    cmboChangeListing->clear();
    m_changeList->setEntries(std::move(entries), std::move(quotes));
    cmboChangeListing->setCurrentIndex(-1);
    bUpdatingListIndexView = false;
}

void frmCompareFilesClassic::showElapsedTime()
{
    mlSearchTime_CF = std::abs(platform::wrappedTickCount() - mlSearchTime_CF);
    sbStatusTime->setText(QString::number(double(mlSearchTime_CF) / 1000.0) + QStringLiteral(" (Sec)"));
}

bool frmCompareFilesClassic::CreateReport(const QString& sReportFile, long Report_Format, long Report_Style)
{
    m_reportFailure.clear();
    const auto fail = [&](const QString& why) {
        m_reportFailure = QStringLiteral("Unable to write the report ") + sReportFile + QStringLiteral(": ") + why;
        return false;
    };
    if (sReportFile.trimmed().isEmpty())
        return fail(QStringLiteral("no report file is named"));
    // A report is never written over a compared document or the text files
    // the report is made from.
    for (const QString& input : {comparedMaster(), comparedSource(), tempFileMaster(), tempFileSource()}) {
        if (IsSameFileClassic(sReportFile, input))
            return fail(QStringLiteral("it is one of the compared files"));
    }
    Matchloom1->SetReportFileMaster(comparedMaster());
    Matchloom1->SetReportFileSource(comparedSource());
    platform::BusyCursor busy;
    const int result = Matchloom1->FileCompareCreateReport(sReportFile, int(Report_Format), int(Report_Style));
    switch (result) {
    case 0: return true;
    case -1: return fail(QStringLiteral("the report was stopped"));
    case -2: return fail(QStringLiteral("a comparison is still running"));
    case -3: return fail(QStringLiteral("the compared master file cannot be read"));
    case -4: return fail(QStringLiteral("the compared source file cannot be read"));
    default: break;
    }
    const QFileInfo target(sReportFile);
    if (!target.absoluteDir().exists())
        return fail(QStringLiteral("the folder ") + target.absolutePath() + QStringLiteral(" does not exist"));
    return fail(QStringLiteral("the file cannot be written"));
}

void frmCompareFilesClassic::reportAndOpen(const QString& file, long format, long style,
                                           void (frmCompareFilesClassic::*open)(const QString&))
{
    if (CreateReport(file, format, style)) {
        (this->*open)(file);
        return;
    }
    // The user asked for this report: they learn why there is none.
    LogMessage(m_reportFailure, gsLogFileClassic, true);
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
    hideAllOverlays();
    sbStatusText->setText(QStringLiteral("Creating Report"));
    switch (report.mlReportDefaultFileType_CF) {
    case 1:
        Matchloom1->SetReportFileTitle(report.msgReportTitleHTM_CF);
        reportAndOpen(report.msgReportFileHTM_CF, 1, report.mlReportDefaultStyle_CF, &frmCompareFilesClassic::openHtml);
        break;
    case 2: reportAndOpen(report.msgReportFileTXT_CF, 2, 0, &frmCompareFilesClassic::openText); break;
    case 3: reportAndOpen(report.msgReportFileCSV_CF, 3, 0, &frmCompareFilesClassic::openText); break;
    default: break;
    }
    sbStatusText->setText(QStringLiteral("Ready"));
}

void frmCompareFilesClassic::mnuReportHTMLFile_Click()
{
    Matchloom1->SetReportFileTitle(report.msgReportTitleHTM_CF);
    reportAndOpen(report.msgReportFileHTM_CF, 1, mbSideBySideViewActive ? 2 : 1, &frmCompareFilesClassic::openHtml);
}

void frmCompareFilesClassic::mnuReportTextFile_Click()
{
    reportAndOpen(report.msgReportFileTXT_CF, 2, 0, &frmCompareFilesClassic::openText);
}

void frmCompareFilesClassic::mnuReportCommaDelimitedFile_Click()
{
    reportAndOpen(report.msgReportFileCSV_CF, 3, 0, &frmCompareFilesClassic::openText);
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

// Twips of the window's scale and pixels of its widgets.
int frmCompareFilesClassic::toPixels(double twips) const
{
    return platform::twipsToPixels(twips, logicalDpiX());
}

int frmCompareFilesClassic::toTwips(int pixels) const
{
    return platform::pixelsToTwips(pixels, logicalDpiX());
}

void frmCompareFilesClassic::buildLegend()
{
    tbLegend = new QWidget(this);
    tbLegend->setObjectName(QStringLiteral("tbLegend"));
    frmLegend = new QWidget(tbLegend);
    frmLegend->setObjectName(QStringLiteral("frmLegend"));
    cmdHideLegend = new QPushButton(QStringLiteral("&Hide"), frmLegend);
    connect(cmdHideLegend, &QPushButton::clicked, this, &frmCompareFilesClassic::mnuViewLegend_Click);
    const auto place = [this](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    };
    place(cmdHideLegend, 96, 60, 708, 264);
    m_legendPieces.push_back({cmdHideLegend, cmdHideLegend->geometry(), 0});
    auto* legend = new QLabel(QStringLiteral("Legend:"), frmLegend);
    QFont bold = legend->font();
    bold.setBold(true);
    legend->setFont(bold);
    // The places are the legend's design; a text wider than its place in
    // the window's font keeps its width, and what follows moves right.
    int shift = 0;
    const auto placeText = [&](QLabel* text, int left, int top, int width, int height) {
        const int designed = toPixels(width);
        const int needed = std::max(designed, text->sizeHint().width());
        text->setGeometry(toPixels(left) + shift, toPixels(top), needed, toPixels(height));
        shift += needed - designed;
    };
    placeText(legend, 912, 96, 780, 270);
    m_legendPieces.push_back({legend, legend->geometry(), 1});
    const struct
    {
        QColor colour;
        const char* text;
        int swatch;
        int left;
        int width;
    } items[] = {{kBlue, "= Only In Master ", 1680, 2016, 1212},
                 {kDarkGreen, "= Only In Source", 3288, 3648, 1290},
                 {kRed, "= Change", 4980, 5376, 792}};
    int group = 2;
    for (const auto& item : items) {
        auto* swatch = new QLabel(frmLegend);
        swatch->setAutoFillBackground(true);
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, item.colour);
        swatch->setPalette(palette);
        swatch->setGeometry(toPixels(item.swatch) + shift, toPixels(96), toPixels(300), toPixels(195));
        auto* text = new QLabel(QString::fromLatin1(item.text), frmLegend);
        QPalette textPalette = text->palette();
        textPalette.setColor(QPalette::WindowText, item.colour);
        text->setPalette(textPalette);
        placeText(text, item.left, 96, item.width, 240);
        m_legendPieces.push_back({swatch, swatch->geometry(), group});
        m_legendPieces.push_back({text, text->geometry(), group});
        ++group;
    }
    m_legendDesign = QSize(toPixels(6200) + shift, toPixels(312));
    frmLegend->resize(m_legendDesign);
}

// The legend in its designed row where the window is wide enough; in a
// narrower one (Window > Tile Vertical) its groups go on as many rows as
// they need, so that every entry stays whole. Gives the legend bar's
// height.
int frmCompareFilesClassic::layOutLegend(int width)
{
    const int rowHeight = toPixels(330);
    if (width >= m_legendDesign.width()) {
        for (const LegendPiece& piece : m_legendPieces)
            piece.widget->setGeometry(piece.place);
        frmLegend->resize(m_legendDesign);
        return rowHeight;
    }
    const int margin = toPixels(96);
    int x = margin;
    int row = 0;
    int widest = 0;
    for (size_t first = 0; first < m_legendPieces.size();) {
        size_t end = first;
        int left = m_legendPieces[first].place.left();
        int right = left;
        while (end < m_legendPieces.size() && m_legendPieces[end].group == m_legendPieces[first].group) {
            left = std::min(left, m_legendPieces[end].place.left());
            right = std::max(right, m_legendPieces[end].place.right() + 1);
            ++end;
        }
        if (x > margin && x + (right - left) > width) {
            ++row;
            x = margin;
        }
        for (size_t i = first; i < end; ++i)
            m_legendPieces[i].widget->setGeometry(m_legendPieces[i].place.translated(x - left, row * rowHeight));
        x += right - left + margin;
        widest = std::max(widest, x);
        first = end;
    }
    frmLegend->resize(widest, row * rowHeight + m_legendDesign.height());
    return (row + 1) * rowHeight;
}

int LayOutBar(QWidget* bar, int width, int rowHeight)
{
    auto* layout = qobject_cast<QBoxLayout*>(bar->layout());
    if (!layout)
        return rowHeight;
    const QMargins margins = layout->contentsMargins();
    const int spacing = std::max(0, layout->spacing());
    struct Piece
    {
        QWidget* widget;
        QSize size;
        bool stretches;
    };
    std::vector<Piece> pieces;
    int needed = margins.left() + margins.right();
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* widget = layout->itemAt(i)->widget();
        if (!widget || widget->isHidden())
            continue;
        pieces.push_back({widget, widget->sizeHint(), layout->stretch(i) > 0});
        needed += pieces.back().size.width() + (pieces.size() > 1 ? spacing : 0);
    }
    if (needed <= width) {
        if (!layout->isEnabled()) {
            layout->setEnabled(true);
            layout->invalidate();
        }
        return rowHeight;
    }
    layout->setEnabled(false);
    int x = margins.left();
    int row = 0;
    const int right = width - margins.right();
    for (const Piece& piece : pieces) {
        if (x > margins.left() && x + piece.size.width() > right) {
            ++row;
            x = margins.left();
        }
        int w = piece.size.width();
        // The piece that takes the room left (the status text) takes the
        // rest of its row, the pieces after it the next one.
        if (piece.stretches)
            w = std::max(w, right - x);
        const int h = std::min(piece.size.height(), rowHeight);
        piece.widget->setGeometry(x, row * rowHeight + (rowHeight - h) / 2, w, h);
        x += w + spacing;
    }
    return (row + 1) * rowHeight;
}

int SizeColumnTwips(const QFont& font, long NumberOfRows, double logicalDpi)
{
    const QString sample = QString::number(NumberOfRows) + QLatin1Char(' ');
    const int pixels = QFontMetrics(font).horizontalAdvance(sample);
    return int(std::lround(1.15 * platform::pixelsToTwips(pixels, logicalDpi)));
}

long CapRowHeight(long height, long gridHeight)
{
    if (gridHeight >= height)
        return height;
    return gridHeight - 2000 > 0 ? gridHeight - 2000 : gridHeight;
}

int RowLinesWorthCounting(int gridHeight, int lineHeight)
{
    return std::max(0, gridHeight) / std::max(1, lineHeight) + 2;
}

int MeasuredChars(const LineGrid* grid, int widthPixels, int maxLines)
{
    const qint64 chars = qint64(maxLines) * (std::max(0, widthPixels) / 2 + 2);
    return int(std::clamp<qint64>(chars, grid->lines()->shownChars(), 1 << 24));
}

namespace {

// The advances of the printable Latin-1 characters in one font, kept for
// the last font asked. Most rows are far narrower than their column: such a
// row is one line, and the sum of its characters' advances shows it without
// shaping its text. A character outside the table (a tab, a control
// character, anything past Latin-1, one the font lacks) leaves the row to
// the layout.
struct AdvanceTable
{
    QFont font;
    bool built = false;
    bool usable = false;
    std::array<qreal, 256> advance{}; // negative: not in the table
};

const AdvanceTable& advancesOf(const QFont& font)
{
    thread_local AdvanceTable table;
    if (table.built && table.font == font)
        return table;
    table.font = font;
    table.built = true;
    // Spacing and capitals the layout applies, and the metrics of single
    // characters do not show, leave every row to the layout.
    table.usable = font.letterSpacing() == 0 && font.wordSpacing() == 0 && font.capitalization() == QFont::MixedCase;
    table.advance.fill(-1);
    if (!table.usable)
        return table;
    const QFontMetricsF metrics(font);
    for (int c = 0x20; c < 0x100; ++c) {
        // The soft hyphen shows only where a line breaks.
        if ((c >= 0x7F && c < 0xA0) || c == 0xAD || !metrics.inFontUcs4(uint(c)))
            continue;
        table.advance[size_t(c)] = metrics.horizontalAdvance(QChar(c));
    }
    return table;
}

// True when text surely fits widthPixels on one line: the sum of its
// advances, with room for kerning, is within the width.
bool fitsOnOneLine(const QString& text, const QFont& font, int widthPixels)
{
    const AdvanceTable& table = advancesOf(font);
    if (!table.usable)
        return false;
    qreal sum = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x100)
            return false;
        const qreal a = table.advance[u];
        if (a < 0)
            return false;
        sum += a;
        if (sum > widthPixels)
            return false;
    }
    return sum + sum / 16 + 2 <= widthPixels;
}

} // namespace

int WrappedLineCount(const QString& text, const QFont& font, int widthPixels, int maxLines)
{
    if (text.isEmpty())
        return 1;
    if (fitsOnOneLine(text, font, widthPixels))
        return 1;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, widthPixels));
        if (++lines >= maxLines)
            break;
    }
    layout.endLayout();
    return std::max(1, lines);
}

// A number column holds at least the count's digits, each as wide as the
// widest digit, in the grid's font, with the room the grid's cells keep
// round their text (the style's text margins and the grid line): a column
// sized to the bare number shows the numbers of a short file cut or blank.
int NumberColumnPixels(const LineGrid* grid, long NumberOfRows)
{
    const QFontMetricsF metrics(grid->font());
    qreal widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    const auto digits = int(QString::number(std::max(1L, NumberOfRows)).size());
    int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    // A fixed number column is the row header, whose sections keep their
    // own margins: the column keeps the larger room.
    if (grid->hasFixedNumberColumn())
        margin = std::max(margin, grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->verticalHeader()));
    return int(std::ceil(widest * digits)) + 2 * margin + (grid->showGrid() ? 1 : 0);
}

void frmCompareFilesClassic::SizeColumn(LineGrid* flx, long NumberOfRows, int col)
{
    const int twips = toPixels(SizeColumnTwips(flx->font(), NumberOfRows, logicalDpiX()));
    flx->setColumnWidth(col, std::max(twips, NumberColumnPixels(flx, NumberOfRows)));
}

// Both grids get, row by row, the height of the side whose text wraps into
// more lines, so facing rows stay level.
void frmCompareFilesClassic::SizeRows2(LineGrid* flx1, LineGrid* flx2)
{
    if (flx1->rowCount() != flx2->rowCount() || flx1->font().pointSizeF() <= 0)
        return;
    // Grids nobody sees (a batch run's window is never shown) are sized
    // when they are first shown: laying out every row's text was most of
    // a large load.
    m_sideRowsUnsized = !flx1->isVisible() && !flx2->isVisible();
    if (m_sideRowsUnsized)
        return;
    // The edit control's own margins take part of the column.
    const int margin = 8;
    const int width1 = flx1->columnWidth(1) - margin;
    const int width2 = flx2->columnWidth(1) - margin;
    const long gridHeight = toTwips(msfgMaster->height());
    const int lineHeight = QFontMetrics(flx1->font()).height();
    const int maxLines = RowLinesWorthCounting(msfgMaster->height(), lineHeight);
    // A row whose two texts are the same, in the same font and width, is
    // laid out once.
    const bool alike = width1 == width2 && flx1->font() == flx2->font();
    // A row header that updates finds the place of every row it resizes,
    // which costs the rows above it: sizing every row of a shown grid took
    // the square of the rows.
    // What is put back is the grid's own setting: a grid whose updates are
    // off only because its window's are (the main window tiling its
    // children) must not be switched off for good, or it is never painted
    // again.
    const bool updates1 = !flx1->testAttribute(Qt::WA_ForceUpdatesDisabled);
    const bool updates2 = !flx2->testAttribute(Qt::WA_ForceUpdatesDisabled);
    flx1->setUpdatesEnabled(false);
    flx2->setUpdatesEnabled(false);
    for (int r = 0; r < flx1->rowCount(); ++r) {
        const QString textA = flx1->lines()->textStart(r, 1, MeasuredChars(flx1, width1, maxLines));
        const QString textB = flx2->lines()->textStart(r, 1, MeasuredChars(flx2, width2, maxLines));
        const int linesA = WrappedLineCount(textA, flx1->font(), width1, maxLines);
        const int n = alike && textA == textB
                          ? linesA
                          : std::max(linesA, WrappedLineCount(textB, flx2->font(), width2, maxLines));
        const long height = CapRowHeight(toTwips(n * lineHeight + 4), gridHeight);
        if (flx1->rowHeight(r) != toPixels(height))
            flx1->setRowHeight(r, toPixels(height));
        if (flx2->rowHeight(r) != flx1->rowHeight(r))
            flx2->setRowHeight(r, flx1->rowHeight(r));
    }
    flx1->setUpdatesEnabled(updates1);
    flx2->setUpdatesEnabled(updates2);
}

void frmCompareFilesClassic::Form_Resize()
{
    if (isMinimized() || gbMainWindowClosingClassic || mbFormLoading)
        return;
    const QScopedValueRollback<bool> layingOut(m_layingOut, true);
    hideAllOverlays();
    // A window too narrow for its toolbar or status bar in one row (three
    // children tiled side by side) puts them on more rows: every caption
    // stays whole.
    const int toolbar = LayOutBar(Toolbar1, width(), toPixels(420));
    const int changeListing = !tbChangeListing->isHidden() ? toPixels(330) : 0;
    const int statusHeight = LayOutBar(sbStatus, width(), toPixels(330));
    const int legendHeight = bLegendVisible ? layOutLegend(width()) : toPixels(330);
    const int bottom = statusHeight + (bLegendVisible ? legendHeight : 0);
    Toolbar1->setGeometry(0, 0, width(), toolbar);
    tbChangeListing->setGeometry(0, toolbar, width(), toPixels(330));
    cmboChangeListing->setGeometry(0, 0, width(), toPixels(330));
    sbStatus->setGeometry(0, height() - statusHeight, width(), statusHeight);
    tbLegend->setVisible(bLegendVisible);
    tbLegend->setGeometry(0, height() - bottom, width(), legendHeight);

    SizeColumn(msfgMaster, nLinesInMaster, 0);
    SizeColumn(msfgSource, nLinesInSource, 0);
    const int top = toolbar + changeListing;
    const int gridHeight = std::max(0, height() - toolbar - changeListing - bottom);
    msfgMaster->setGeometry(0, top, width() / 2, gridHeight);
    const long w1 = std::max(0L, long(toTwips(msfgMaster->width()) - toTwips(msfgMaster->columnWidth(0)) - 260));
    msfgMaster->setColumnWidth(1, toPixels(w1));
    msfgMaster->setColumnWidth(2, toPixels(260));
    msfgSource->setGeometry(msfgMaster->width(), top, msfgMaster->width(), gridHeight);
    msfgSource->setColumnWidth(1, toPixels(w1));
    msfgSource->setColumnWidth(2, toPixels(260));
    AdjustToolbarItems();
    SizeRows2(msfgSource, msfgMaster);

    // The merged grid lies over both line grids.
    const int mergedRows = GridRows(msfgAllInOne) - 1;
    SizeColumn(msfgAllInOne, mergedRows, 0);
    SizeColumn(msfgAllInOne, mergedRows, 2);
    msfgAllInOne->setUpdatesEnabled(false);
    msfgAllInOne->setGeometry(0, top, width(), gridHeight);
    const long w = toTwips(msfgAllInOne->width()) - toTwips(msfgAllInOne->columnWidth(0))
                   - toTwips(msfgAllInOne->columnWidth(2)) - 250;
    if (w > 0)
        msfgAllInOne->setColumnWidth(1, toPixels(double(w)));
    SizeRows(msfgAllInOne);
    msfgAllInOne->setUpdatesEnabled(true);
}

// A bar on more rows is laid out by the window, not by its layout: a
// caption that changed since (the scan time, a button shown) gets its
// place here, and the window its layout when the bar needs another row.
void frmCompareFilesClassic::relayBars()
{
    if (isMinimized() || gbMainWindowClosingClassic || mbFormLoading)
        return;
    const int toolbar = LayOutBar(Toolbar1, width(), toPixels(420));
    const int status = LayOutBar(sbStatus, width(), toPixels(330));
    if (toolbar != Toolbar1->height() || status != sbStatus->height())
        Form_Resize();
}

void frmCompareFilesClassic::AdjustToolbarItems()
{
    if (!m_layingOut)
        relayBars();
    frmLegend->move(std::max(0, tbLegend->width() / 2 - frmLegend->width() / 2), 0);
    if (!tbChangeListing->isHidden())
        cmboChangeListing->resize(tbChangeListing->width(), cmboChangeListing->height());
}

void frmCompareFilesClassic::mnuViewLegend_Click()
{
    bLegendVisible = !bLegendVisible;
    Form_Resize();
}

void frmCompareFilesClassic::Change_Font(bool bShowDialog)
{
    QFont font = m_font;
    if (bShowDialog) {
        if (platform::ui::isNonInteractive())
            return;
        bool ok = false;
        font = QFontDialog::getFont(&ok, m_font, this);
        if (!ok)
            return;
        hideAllOverlays();
    }
    m_font = font;
    for (QWidget* control :
         std::initializer_list<QWidget*>{msfgMaster, msfgSource, msfgAllInOne, rtbMaster, rtbSource, rtbAllInOne})
        control->setFont(font);
    Form_Resize();
}

void frmCompareFilesClassic::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
    if (m_detailWhenActive)
        scheduleDetail();
}
