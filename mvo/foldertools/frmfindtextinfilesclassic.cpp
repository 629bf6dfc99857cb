/*
 * Searches files for text through a search control and shows the hits in a grid, the lines around
 * a double-clicked hit above it and the errors below. A search starts from the options dialog or
 * as a repeat of the last one; both end in BeginSearch, which empties the views before starting
 * the control. The control's signals only change status and buttons, while a timer polls it and
 * copies hits into the grid in batches. Copying lets other events run, so the window may be closed
 * or the grid replaced halfway, and a generation count and guarded pointers detect that. Settings
 * are read at construction and written once at close.
 */
#include "mvo/foldertools/frmfindtextinfilesclassic.h"

#include "mvo/common/globals.h"
#include "mvo/common/modutility.h"
#include "mvo/foldertools/foldertoolscommon.h"
#include "mvo/foldertools/frmfindtextinfilesoptions.h"
#include "mvo/foldertools/hitcontextgrid.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"
#include "mvo/widgets/frmtabreportoptions.h"
#include "mvo/widgets/modutilityform.h"
#include "platform/core/folders.h"
#include "platform/core/ini.h"
#include "platform/core/launcher.h"
#include "platform/core/twips.h"
#include "platform/core/ui.h"
#include "platform/core/workerclock.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace {

const QString kSection = QStringLiteral("FindText");
// Most hits one timer tick moves into the grid while a search is still running; the last transfer
// has no such limit.
const int kStreamLimit = 100;

QString readText(const QString& key, const QString& def)
{
    return TrimAtNull(platform::ini::readString(gsIniFileClassic, kSection, key, def, 500));
}

bool readFlag(const QString& key, const QString& def)
{
    // Only the exact text FALSE turns a flag off. Any other value, even "false" in small letters,
    // reads as true.
    return readText(key, def) != QLatin1String("FALSE");
}

QString flagText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// Adds the list backwards, so its last entry becomes item 0 and is selected. With the entries a,
// b, c the box shows c, b, a with c chosen; an empty list leaves the box empty.
void fillBox(QComboBox* box, const QStringList& list)
{
    box->clear();
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        box->addItem(list.at(i));
    if (box->count() > 0)
        box->setCurrentIndex(0);
}

} // namespace

FindTextLayoutClassic LayOutFindTextClassic(int innerHeight, int toolbarHeight, int statusHeight)
{
    FindTextLayoutClassic l;
    // The three panes share what the toolbar and status bar leave, in twentieths: 10, 7 and 3. An
    // inner height of 9000 with a toolbar of 600 and a status bar of 400 gives 8000: context 4000
    // at 600, hits 2800 at 4600, errors 1200 at 7400, ending at 8600 where the status bar begins.
    // A window too small for its bars gives panes of height 0.
    const int h = std::max(0, innerHeight - statusHeight - toolbarHeight);
    l.contextTop = toolbarHeight;
    l.contextHeight = h * 10 / 20;
    l.hitsTop = l.contextTop + l.contextHeight;
    l.hitsHeight = h * 7 / 20;
    l.errorsTop = l.hitsTop + l.hitsHeight;
    l.errorsHeight = h * 3 / 20;
    return l;
}

frmFindTextInFilesClassic::frmFindTextInFilesClassic(seekloom::FindTextSearchControl* control, QWidget* parent)
    : FolderToolWindowClassic(parent)
{
    setObjectName(QStringLiteral("frmFindTextInFiles"));
    setWindowTitle(QStringLiteral("Find Text In Files"));
    // A control handed in is used as it is; otherwise the window makes its own. Either way it
    // becomes a child of the window, which then owns and deletes it.
    Seekloom1 =
        control ? control
                : new seekloom::SeekloomFindTextControl(this, seekloom::SeekloomFindTextControl::Placement::NamedChild);
    Seekloom1->setParent(this);
    connect(Seekloom1, &seekloom::FindTextSearchControl::ScanStarted, this,
            &frmFindTextInFilesClassic::Seekloom1_ScanStarted);
    connect(Seekloom1, &seekloom::FindTextSearchControl::ScanCompleted, this,
            &frmFindTextInFilesClassic::Seekloom1_ScanCompleted);
    connect(Seekloom1, &seekloom::FindTextSearchControl::OnError, this, &frmFindTextInFilesClassic::Seekloom1_OnError);
    Timer1 = new QTimer(this);
    // A tick every 25 milliseconds with at most 100 hits each lets a running search stream up to
    // 4000 hits a second into the grid.
    Timer1->setInterval(25);
    connect(Timer1, &QTimer::timeout, this, &frmFindTextInFilesClassic::Timer1_Timer);
    // The order from here on matters: ClearGridbox lays out the toolbar, lists and status bar made
    // here, and uses the column widths and font that ReadIniFile loads.
    buildControls();

    // Load.
    Seekloom1->SetThreadPriority(int(mlThreadPriority));
    // The settings path must be filled before ReadIniFile, which reads from it.
    if (gsIniFileClassic.isEmpty())
        gsIniFileClassic = SettingsFilePathClassic();
    ReadIniFile();
    ClearGridbox();
    Change_Font(false);
    lstErrorMessages->clear();
}

frmFindTextInFilesClassic::~frmFindTextInFilesClassic()
{
    Timer1->stop();
}

void frmFindTextInFilesClassic::buildControls()
{
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    cmdFindText = new QPushButton(QStringLiteral("Find &Text"));
    cmdFindText->setObjectName(QStringLiteral("cmdFindText"));
    cmdFindText->setDefault(true);
    connect(cmdFindText, &QPushButton::clicked, this, &frmFindTextInFilesClassic::FindText);
    Toolbar1->addWidget(cmdFindText);
    cmdViewReport = new QPushButton(QStringLiteral("View Re&port"));
    cmdViewReport->setObjectName(QStringLiteral("cmdViewReport"));
    connect(cmdViewReport, &QPushButton::clicked, this, &frmFindTextInFilesClassic::cmdViewReport_Click);
    // The toolbar wraps the button in an action of its own. The name given here is how
    // showReportButton finds that action again.
    Toolbar1->addWidget(cmdViewReport)->setObjectName(QStringLiteral("cmdViewReportAction"));
    Command1 = Toolbar1->addAction(QApplication::style()->standardIcon(QStyle::SP_BrowserReload), QString());
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QAction::triggered, this, &frmFindTextInFilesClassic::Refresh_View);
    // There is nothing to report before a first scan has completed.
    showReportButton(false);

    msfgFileWithHit = new QTableWidget(0, 2, this);
    msfgFileWithHit->setObjectName(QStringLiteral("msfgFileWithHit"));
    msfgFileWithHit->horizontalHeader()->hide();
    msfgFileWithHit->verticalHeader()->hide();
    msfgFileWithHit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    msfgFileWithHit->setWordWrap(true);
    msfgFileWithHit->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    lstErrorMessages = new QListWidget(this);
    lstErrorMessages->setObjectName(QStringLiteral("lstErrorMessages"));

    // Panels count from 1: the code writes the hit count to panel 2, the state to 3 and the
    // elapsed time to 5, while 1 and 4 keep their captions.
    buildStatusBar({"Hits Found:", "", "Ready To Find In Files!", "Total Scan Time:", ""});
}

// A widget placed in a QToolBar is shown or hidden through its action, so setting the button alone
// would not be enough.
void frmFindTextInFilesClassic::showReportButton(bool visible)
{
    cmdViewReport->setVisible(visible);
    for (QAction* action : Toolbar1->actions()) {
        if (action->objectName() == QLatin1String("cmdViewReportAction"))
            action->setVisible(visible);
    }
}

// Takes the widths from the live grid, with any change the user made by dragging, and falls back
// to the stored ones while there is no grid. Twips keep the saved values independent of the
// screen's resolution.
std::array<int, 4> frmFindTextInFilesClassic::columnWidthsTwips() const
{
    std::array<int, 4> widths = m_colWidths;
    if (fgFiles) {
        for (int c = 0; c < 4; ++c)
            widths[size_t(c)] = toTwips(fgFiles->columnWidth(c));
    }
    return widths;
}

// The path is the same at each call, so a document converted to text replaces the one before it.
QString frmFindTextInFilesClassic::demoTempFile()
{
    return platform::joinPath(ProgramDataFolderClassic(), QStringLiteral("DemoTemp.TXT"));
}

// --- Settings ------------------------------------------------------------------

void frmFindTextInFilesClassic::ReadIniFile()
{
    restorePlace();
    const char* widthDefaults[4] = {"2150", "630", "450", "1750"};
    for (int c = 0; c < 4; ++c) {
        const QString def = QString::fromLatin1(widthDefaults[c]);
        const long width = WholeNumberClassic(readText(QStringLiteral("Col%1Width").arg(c + 1), def), def.toLong());
        // Clamped while still a long, so that an absurd value in the settings file can neither
        // turn negative nor overflow the int.
        m_colWidths[size_t(c)] = int(std::clamp(width, 0L, 1000000L));
    }
    mbStreamFindings = readFlag(QStringLiteral("StreamFindings"), QStringLiteral("FALSE"));
    mbBeepWhenDone = readFlag(QStringLiteral("BeepWhenDone_FindText"), QStringLiteral("TRUE"));
    LoadMRUFromIni(QStringLiteral("SearchPath"), gclnSearchPath);
    LoadMRUFromIni(QStringLiteral("FileExt"), gclnFileExt);
    LoadMRUFromIni(QStringLiteral("SearchFor"), gclnSearchFor);
    const TabReportSettings defaults = TabReportSettings::defaults();
    report.msReportFileTXT = readText(QStringLiteral("msReportFileTXT_FT"), defaults.msReportFileTXT);
    report.msReportFileCSV = readText(QStringLiteral("msReportFileCSV_FT"), defaults.msReportFileCSV);
    report.msReportFileHTM = readText(QStringLiteral("msReportFileHTM_FT"), defaults.msReportFileHTM);
    m_font = QFont(readText(QStringLiteral("FontName"), QStringLiteral("Courier New")));
    const long size = WholeNumberClassic(readText(QStringLiteral("FontSize"), QStringLiteral("8")), 8);
    // Qt accepts only point sizes above zero, so a stored 0 becomes 1.
    m_font.setPointSize(int(std::clamp(size, 1L, 400L)));
    m_font.setBold(readFlag(QStringLiteral("FontBold"), QStringLiteral("FALSE")));
    m_font.setItalic(readFlag(QStringLiteral("FontItalic"), QStringLiteral("FALSE")));
}

// Writes the flags, column widths, report paths and font in one call. The recent-entry lists are
// not included because ApplyDialog saves each of them as it is used.
void frmFindTextInFilesClassic::SaveIniFile()
{
    // The position is written only if it was restored before, so a window that was never placed
    // does not overwrite the stored one.
    if (m_placeRestored)
        SaveFormPosition(this);
    QList<QPair<QString, QString>> values;
    values.append({QStringLiteral("StreamFindings"), flagText(mbStreamFindings)});
    values.append({QStringLiteral("BeepWhenDone_FindText"), flagText(mbBeepWhenDone)});
    const std::array<int, 4> widths = columnWidthsTwips();
    for (int c = 0; c < 4; ++c)
        values.append({QStringLiteral("Col%1Width").arg(c + 1), QString::number(widths[size_t(c)])});
    values.append({QStringLiteral("msReportFileTXT_FT"), report.msReportFileTXT});
    values.append({QStringLiteral("msReportFileCSV_FT"), report.msReportFileCSV});
    values.append({QStringLiteral("msReportFileHTM_FT"), report.msReportFileHTM});
    values.append({QStringLiteral("FontName"), m_font.family()});
    values.append({QStringLiteral("FontSize"), FontSizeTextClassic(m_font.pointSizeF())});
    values.append({QStringLiteral("FontBold"), flagText(m_font.bold())});
    values.append({QStringLiteral("FontItalic"), flagText(m_font.italic())});
    platform::ini::writeStrings(gsIniFileClassic, kSection, values);
}

// --- The search ----------------------------------------------------------------

void frmFindTextInFilesClassic::FillDialog(frmFindTextInFilesOptions& dialog) const
{
    dialog.cbBeepWhenDone->setChecked(mbBeepWhenDone);
    // These five search options are taken from the search control itself, so the dialog opens with
    // what the last search used; ReadIniFile does not load them.
    dialog.cbSupportOfficeDocs->setChecked(Seekloom1->SupportOfficeDocs());
    dialog.cbCaseSensitive->setChecked(Seekloom1->CaseSensitive());
    dialog.cbLookInSubfolders->setChecked(Seekloom1->LookInSubfolders());
    dialog.cbWholeWordOnly->setChecked(Seekloom1->WholeWordOnly());
    dialog.cbRegularExpression->setChecked(Seekloom1->RegularExpression());
    // The box asks the opposite of the flag: ticked means hits wait until the search has ended.
    // ApplyDialog turns it round again.
    dialog.cbDontStreamResults->setChecked(!mbStreamFindings);
    fillBox(dialog.cbSearchFor, gclnSearchFor);
    fillBox(dialog.cbFileExt, gclnFileExt);
    fillBox(dialog.cbDirectory, gclnSearchPath);
}

// Hands the dialog's choices to the control, remembers the folder, file types and search text in
// the recent lists, and starts the search last, when every option is in place. Blank file types
// are remembered as "*.*" too.
void frmFindTextInFilesClassic::ApplyDialog(const frmFindTextInFilesOptions& dialog)
{
    const QString folder = dialog.cbDirectory->currentText();
    Seekloom1->SetSearchPath(folder);
    AddToMRU(gclnSearchPath, folder);
    SaveMRUToIni(QStringLiteral("SearchPath"), {folder});
    // No file types means every file, as in the compare-directories window.
    QString types = dialog.cbFileExt->currentText();
    if (types.trimmed().isEmpty())
        types = QStringLiteral("*.*");
    Seekloom1->SetSearchExt(types);
    AddToMRU(gclnFileExt, types);
    SaveMRUToIni(QStringLiteral("FileExt"), {types});
    const QString text = dialog.cbSearchFor->currentText();
    Seekloom1->SetSearchString(text);
    AddToMRU(gclnSearchFor, text);
    SaveMRUToIni(QStringLiteral("SearchFor"), {text});
    Seekloom1->SetSupportOfficeDocs(dialog.cbSupportOfficeDocs->isChecked());
    Seekloom1->SetCaseSensitive(dialog.cbCaseSensitive->isChecked());
    Seekloom1->SetLookInSubfolders(dialog.cbLookInSubfolders->isChecked());
    Seekloom1->SetWholeWordOnly(dialog.cbWholeWordOnly->isChecked());
    Seekloom1->SetRegularExpression(dialog.cbRegularExpression->isChecked());
    mbStreamFindings = !dialog.cbDontStreamResults->isChecked();
    mbBeepWhenDone = dialog.cbBeepWhenDone->isChecked();
    BeginSearch();
}

void frmFindTextInFilesClassic::FindText()
{
    frmFindTextInFilesOptions dialog(this);
    FillDialog(dialog);
    // The hook runs from the dialog's own event loop, once exec has started it, and can therefore
    // work the open dialog. With the dialog as context object the call is dropped if the dialog is
    // gone first.
    if (m_dialogHook)
        QTimer::singleShot(0, &dialog, [this, &dialog] { m_dialogHook(dialog); });
    dialog.exec();
    if (dialog.bCancelled)
        return;
    ApplyDialog(dialog);
}

// Repeats the search with whatever the control was last given, without opening the dialog.
void frmFindTextInFilesClassic::Refresh_View()
{
    BeginSearch();
}

// The clock starts before the views are cleared, and the grid is cleared before the control
// begins. ClearGridbox also sets the count of shown hits to 0; without that, the first hits of the
// new search would be skipped.
void frmFindTextInFilesClassic::BeginSearch()
{
    mlSearchStartTicks = platform::wrappedTickCount();
    ClearGridbox();
    lstErrorMessages->clear();
    lstErrorMessages->addItem(QString());
    setPanel(5, QStringLiteral("..."));
    Seekloom1->Begin();
}

// Replaces the hits grid with a new empty one instead of emptying it, carrying over the column
// widths and the font.
void frmFindTextInFilesClassic::ClearGridbox()
{
    if (fgFiles) {
        m_colWidths = columnWidthsTwips();
        fgFiles->hide();
        // Deleted later rather than at once, because this can run from events handled while
        // AddHitsToGrid or the old grid is still at work.
        fgFiles->deleteLater();
    }
    // Tells an AddHitsToGrid still in its loop that its grid has been replaced, so it stops adding
    // old hits to the new one.
    ++m_gridGeneration;
    fgFiles = new QTableWidget(0, 4, this);
    fgFiles->setObjectName(QStringLiteral("fgFiles"));
    fgFiles->setHorizontalHeaderLabels(
        {QStringLiteral("File"), QStringLiteral("Line"), QStringLiteral("Col"), QStringLiteral("Item Found")});
    fgFiles->verticalHeader()->hide();
    fgFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    fgFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    fgFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fgFiles->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    fgFiles->horizontalHeader()->setMinimumSectionSize(0);
    fgFiles->setWordWrap(false);
    fgFiles->setTextElideMode(Qt::ElideMiddle);
    for (int c = 0; c < 4; ++c)
        fgFiles->setColumnWidth(c, toPixels(m_colWidths[size_t(c)]));
    fgFiles->setFont(m_font);
    connect(fgFiles, &QTableWidget::cellDoubleClicked, this, &frmFindTextInFilesClassic::fgFiles_DblClick);
    // Mouse presses in a table arrive at its viewport, so the filter for the right-click menu goes
    // there, and anew for each grid.
    fgFiles->viewport()->installEventFilter(this);
    fgFiles->setVisible(true);
    Form_Resize();
    mlHitsShown = 0;
}

void frmFindTextInFilesClassic::Seekloom1_ScanStarted()
{
    showReportButton(false);
    Timer1->start();
    setPanel(2, QStringLiteral("0"));
    setPanel(3, QStringLiteral("Search In Process..."));
}

// The timer is left running here on purpose of the flow: its next tick finds the search inactive,
// moves the remaining hits and stops itself. The beep can therefore sound before the last hits are
// in the grid.
void frmFindTextInFilesClassic::Seekloom1_ScanCompleted()
{
    showReportButton(true);
    setPanel(3, QStringLiteral("Scan Completed"));
    if (mbBeepWhenDone)
        QApplication::beep();
}

void frmFindTextInFilesClassic::Seekloom1_OnError(int /*errorCode*/, const QString& errorString)
{
    lstErrorMessages->addItem(QStringLiteral("Error: ") + errorString);
}

// While the search is active a tick updates the progress text and, if streaming is on, adds a
// batch. The first tick after the search has ended stops the timer and moves everything that is
// left.
void frmFindTextInFilesClassic::Timer1_Timer()
{
    // Hits being added finish their batch; the next tick goes on.
    if (m_filling)
        return;
    setPanel(3, ProgressText(QStringLiteral("Search In Progress. Click here to Abort.")));
    if (Seekloom1->SearchActive()) {
        if (mbStreamFindings)
            AddHitsToGrid(kStreamLimit);
        return;
    }
    Timer1->stop();
    // AddHitsToGrid processes events, in which the window may be closed and deleted; the guarded
    // pointer shows that before another member is touched.
    QPointer<frmFindTextInFilesClassic> self(this);
    AddHitsToGrid(0);
    if (!self)
        return;
    setPanel(3, QStringLiteral("Scan & Data Xfer Completed"));
    // Measured from BeginSearch, so the time includes filling the grid.
    setPanel(5, ElapsedSecondsTextClassic(std::labs(platform::wrappedTickCount() - mlSearchStartTicks)));
}

// The "File" column grows to the widest path shown (up to two thirds of
// the grid), so hits in different folders never look alike; a path still
// wider loses its middle, keeping the folder's start and the file's name.
void frmFindTextInFilesClassic::fitFileColumn(int widestPath)
{
    // The path never pushes "Item Found" out of the grid: that column keeps
    // at least its caption's width.
    const int room = fgFiles->viewport()->width() - fgFiles->columnWidth(1) - fgFiles->columnWidth(2)
                     - fgFiles->horizontalHeader()->sectionSizeHint(3);
    // With a viewport of 900 pixels, number columns of 42 and 30 and a caption of 70, room is 758
    // and two thirds is 600, so a path 700 wide gets 600 and one 300 wide gets 312. Neither limit
    // goes below 2150 twips, the default width.
    const int wanted = std::min({widestPath + 12, std::max(fgFiles->viewport()->width() * 2 / 3, toPixels(2150)),
                                 std::max(room, toPixels(2150))});
    // The column only grows. Each call knows just the paths of its own batch, so a narrower batch
    // must not undo the width an earlier one needed.
    if (wanted > fgFiles->columnWidth(0))
        fgFiles->setColumnWidth(0, wanted);
    fitFoundColumn();
}

// "Item Found" takes the rest of the grid, and at least its caption's
// width, so the found text is not cut where the window has room for it.
void frmFindTextInFilesClassic::fitFoundColumn()
{
    const int rest =
        fgFiles->viewport()->width() - fgFiles->columnWidth(0) - fgFiles->columnWidth(1) - fgFiles->columnWidth(2);
    // The rest can be small or negative when the other columns fill the grid; the caption's width
    // is then used and the grid scrolls sideways.
    fgFiles->setColumnWidth(3, std::max(rest, fgFiles->horizontalHeader()->sectionSizeHint(3)));
}

// Adds the next hits after those already shown, at most limit of them, or all when limit is 0 or
// less. The filling flag keeps a nested call, made possible by the event processing below, from
// adding the same hits twice.
void frmFindTextInFilesClassic::AddHitsToGrid(long limit)
{
    if (m_filling)
        return;
    m_filling = true;
    QPointer<frmFindTextInFilesClassic> self(this);
    const unsigned generation = m_gridGeneration;
    const long count = Seekloom1->SearchCount();
    if (limit <= 0)
        limit = count - mlHitsShown;
    const long first = mlHitsShown;
    // With 130 hits found, 100 shown and a limit of 100, this gives 100 to 129. With no new hits
    // last is below first and the loop does not run.
    const long last = std::min(first + limit - 1, count - 1);
    const QFontMetrics metrics(fgFiles->font());
    int widestPath = 0;
    for (long i = first; i <= last; ++i) {
        QString path;
        QString found;
        int line = 0;
        int column = 0;
        if (!Seekloom1->GetFileData(int(i), path, line, column, found))
            break;
        // Row i holds hit i, and fgFiles_DblClick relies on that to find the hit again, so the
        // rows must not be sorted or removed.
        fgFiles->insertRow(int(i));
        widestPath = std::max(widestPath, metrics.horizontalAdvance(path));
        const QString cells[4] = {path, QString::number(line), QString::number(column), found};
        for (int c = 0; c < 4; ++c)
            fgFiles->setItem(int(i), c, new QTableWidgetItem(cells[c]));
        // Counted only after the row is in, so a hit the control could not deliver is asked for
        // again at the next call.
        ++mlHitsShown;
        // Rows 0, 25, 50 and so on refresh the count and let events run, which keeps the window
        // painting and the abort click working during a long fill.
        if (i % 25 == 0) {
            setPanel(2, QString::number(mlHitsShown));
            QCoreApplication::processEvents();
            // Closed, or a new search made a new grid meanwhile.
            if (!self)
                return;
            if (generation != m_gridGeneration)
                break;
        }
    }
    // Skipped when the grid was replaced, since the widest path and the count belong to the old
    // one.
    if (generation == m_gridGeneration) {
        fitFileColumn(widestPath);
        setPanel(2, QString::number(mlHitsShown));
        QCoreApplication::processEvents();
        if (!self)
            return;
    }
    m_filling = false;
}

// Stopping the timer also ends the transfer: no further tick fetches hits found but not yet shown.
// Rows already in the grid stay.
void frmFindTextInFilesClassic::Abort()
{
    Seekloom1->Abort();
    Timer1->stop();
    setPanel(3, QStringLiteral("Scan Aborted"));
}

void frmFindTextInFilesClassic::fgFiles_DblClick()
{
    // Qt gives -1 when no row is current, which becomes 0 here and ends the call.
    const int r = fgFiles->currentRow() + 1;
    if (r <= 0)
        return;
    QString path;
    QString found;
    int line = 0;
    int column = 0;
    if (!Seekloom1->GetFileData(r - 1, path, line, column, found))
        return;
    setWindowTitle(QStringLiteral("FILE: ") + path + QStringLiteral(" LINE: ") + QString::number(line)
                   + QStringLiteral(" COL: ") + QString::number(column) + QStringLiteral(" ITEM: ") + found);
    // With Office support on, the context is read from the converted text copy; if the conversion
    // fails, the file itself is shown.
    QString shown = path;
    if (Seekloom1->SupportOfficeDocs() && Seekloom1->SaveOfficeDocAsText(path, demoTempFile()))
        shown = demoTempFile();
    ShowHitContext(msfgFileWithHit, shown, line);
    SizeRowsOfMSFlexGrid(msfgFileWithHit, 0);
}

// Makes rows tall enough for wrapped text, estimating the lines from the text's width on a single
// line. Rows whose text fits keep the height they have.
void frmFindTextInFilesClassic::SizeRowsOfMSFlexGrid(QTableWidget* grid, int column)
{
    const int columnWidth = grid->columnWidth(column);
    // A column width of 0 would be a division by zero below.
    if (grid->font().pointSizeF() == 0 || columnWidth == 0)
        return;
    grid->setUpdatesEnabled(false);
    const QFontMetrics metrics(grid->font());
    for (int r = 0; r + 1 < grid->rowCount(); ++r) {
        const QTableWidgetItem* item = grid->item(r, column);
        const int w = metrics.horizontalAdvance(item ? item->text() : QString());
        if (w > columnWidth) {
            // Rounds up: a text 250 wide in a column of 100 gives (250 + 99) / 100 = 3 lines, and
            // with a font height of 16 the row becomes 17 * 3 = 51 pixels.
            const int n = (w + columnWidth - 1) / columnWidth;
            grid->setRowHeight(r, (metrics.height() + 1) * n);
        }
    }
    grid->setUpdatesEnabled(true);
}

// --- Reports, fonts, layout ----------------------------------------------------

void frmFindTextInFilesClassic::cmdViewReport_Click()
{
    mnuReportTabDelimitedFile_Click();
}

void frmFindTextInFilesClassic::mnuReportTabDelimitedFile_Click()
{
    // The tab-delimited report goes to the path set for the CSV report, and the same file is then
    // opened in the text editor.
    Seekloom1->SaveDataToTabFile(report.msReportFileCSV);
    platform::openInTextEditor(report.msReportFileCSV);
}

void frmFindTextInFilesClassic::ReportOptions()
{
    frmFindTextInFilesReportOptions dialog(report, this);
    dialog.exec();
}

// With false it only applies the current font, as the constructor does after loading it; with true
// it asks for a font first, and a cancelled dialog changes nothing.
void frmFindTextInFilesClassic::Change_Font(bool bShowDialog)
{
    if (bShowDialog) {
        // A modal font dialog would wait forever when nobody is there to answer it.
        if (platform::ui::isNonInteractive())
            return;
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, m_font, this);
        if (!ok)
            return;
        m_font = chosen;
    }
    for (QTableWidget* grid : {msfgFileWithHit, fgFiles}) {
        if (!grid)
            continue;
        grid->setUpdatesEnabled(false);
        grid->setFont(m_font);
    }
    lstErrorMessages->setFont(m_font);
    // The context rows depend on the font's height and text width, so the layout is worked out
    // again.
    Form_Resize();
    for (QTableWidget* grid : {msfgFileWithHit, fgFiles}) {
        if (grid)
            grid->setUpdatesEnabled(true);
    }
}

void frmFindTextInFilesClassic::AdjustToolbarItems() {}

// Places all parts by hand: the split is calculated in twips and turned into pixels for each
// widget. Does nothing while minimized, while the main window closes, or before the first grid
// exists.
void frmFindTextInFilesClassic::Form_Resize()
{
    if (isMinimized() || gbMainWindowClosingClassic || !fgFiles)
        return;
    const int innerWidth = width();
    const int toolbarHeight = Toolbar1->sizeHint().height();
    const int statusHeight = statusBarHeight();
    const FindTextLayoutClassic l =
        LayOutFindTextClassic(toTwips(height()), toTwips(toolbarHeight), toTwips(statusHeight));
    Toolbar1->setGeometry(0, 0, innerWidth, toolbarHeight);
    msfgFileWithHit->setGeometry(0, toPixels(l.contextTop), innerWidth, toPixels(l.contextHeight));
    // The first column takes the width except for 260 twips, which go to the second. The row
    // heights are fitted afterwards because they depend on this width.
    msfgFileWithHit->setColumnWidth(0, std::max(0, innerWidth - toPixels(260)));
    msfgFileWithHit->setColumnWidth(1, toPixels(260));
    SizeRowsOfMSFlexGrid(msfgFileWithHit, 0);
    fgFiles->setGeometry(0, toPixels(l.hitsTop), innerWidth, toPixels(l.hitsHeight));
    fitFoundColumn();
    lstErrorMessages->setGeometry(0, toPixels(l.errorsTop), innerWidth, toPixels(l.errorsHeight));
    sbStatus->setGeometry(0, height() - statusHeight, innerWidth, statusHeight);
}

// A right click selects the row under the pointer and opens the main window's popup menu there.
// Below the last row the selection stays as it was, but the menu still opens. An empty grid, or no
// main window, leaves the click to normal handling.
bool frmFindTextInFilesClassic::eventFilter(QObject* watched, QEvent* event)
{
    if (fgFiles && watched == fgFiles->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton && fgFiles->rowCount() > 0 && frmMainMDIClassic::exists()) {
            const int row = fgFiles->rowAt(mouse->position().toPoint().y());
            if (row >= 0)
                fgFiles->setCurrentCell(row, 0);
            frmMainMDIClassic::instance()->mnuPopup->popup(mouse->globalPosition().toPoint());
            // Marks the press as handled, so the table does not process it as well.
            return true;
        }
    }
    return FolderToolWindowClassic::eventFilter(watched, event);
}

void frmFindTextInFilesClassic::closeEvent(QCloseEvent* event)
{
    Timer1->stop();
    // A window can receive more than one close event; the flag lets only the first write the
    // settings.
    if (!m_saved) {
        m_saved = true;
        SaveIniFile();
    }
    QWidget::closeEvent(event);
}

// Registers how the main window creates this tool by name. It must run before the window is asked
// for; the text passed to the factory is not used, and each call makes a new window.
void RegisterFindTextWindowClassic()
{
    frmMainMDIClassic::setChildFactory(QStringLiteral("frmFindTextInFiles"),
                                       [](const QString&) -> QWidget* { return new frmFindTextInFilesClassic; });
}
