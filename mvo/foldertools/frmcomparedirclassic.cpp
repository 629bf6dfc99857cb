/*
 * Runs a folder comparison and shows its records in a grid while the window stays usable. A run
 * begins in the options dialog's Form_Unload, which replaces the grid and starts the engine; the
 * engine's started event starts Timer1, whose ticks call FillResultsGrid to pull records by index
 * into rows. The fill handles events between rows, so a close, an abort or a new grid can come in
 * the middle of it, and it notices them through a guarded pointer, AbortedDirCompare and
 * m_gridGeneration. Settings are read before the first grid is built, because the grid takes its
 * widths and font from them, and are written once on closing.
 */
#include "mvo/foldertools/frmcomparedirclassic.h"

#include "mvo/common/globals.h"
#include "mvo/common/modutility.h"
#include "mvo/foldertools/dirrows.h"
#include "mvo/foldertools/foldertoolscommon.h"
#include "mvo/foldertools/frmcomparediroptions.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"
#include "mvo/widgets/frmtabreportoptions.h"
#include "mvo/widgets/modutilityform.h"
#include "platform/core/ini.h"
#include "platform/core/launcher.h"
#include "platform/core/twips.h"
#include "platform/core/ui.h"
#include "platform/core/workerclock.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace {

const QString kSection = QStringLiteral("CompareDir");
const QString kGeneral = QStringLiteral("General");
// The most records one tick moves while the engine is still working. With a tick every 25 ms that
// is 40 ticks of 20 records, at most 800 rows a second.
const int kStreamCount = 20;

// The hook belongs to the program, not to one window. As a static inside the function it is
// created at first use, so it can be installed before a window exists.
frmCompareDirClassic::OpenPairHook& openPairHook()
{
    static frmCompareDirClassic::OpenPairHook hook;
    return hook;
}

QString readText(const QString& section, const QString& key, const QString& def)
{
    return TrimAtNull(platform::ini::readString(gsIniFileClassic, section, key, def, 500));
}

// Only the exact text "FALSE" is false.
bool readFlag(const QString& section, const QString& key, const QString& def)
{
    // The comparison is case-sensitive and the default goes through it too: a stored "false" or
    // "0" reads as true, so flags have to be written by flagText.
    return readText(section, key, def) != QLatin1String("FALSE");
}

QString flagText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace

// Works in one unit throughout, whatever the caller uses. Example: inner height 6000, toolbar 400,
// status 300, legend 300, legend and errors visible: h = 5000, the grid gets 4500 from 400 on, the
// error list 500 from 4900 on, and the legend starts at 5400, just above the status bar.
CompareDirLayoutClassic LayOutCompareDirClassic(int innerHeight, int toolbarHeight, int statusHeight, int legendHeight,
                                                bool legendVisible, bool errorsVisible)
{
    CompareDirLayoutClassic l;
    // A hidden legend gives its height to the grid. The floor of 0 keeps a window smaller than its
    // bars from producing negative heights.
    const int h = std::max(0, innerHeight - statusHeight - toolbarHeight - (legendVisible ? legendHeight : 0));
    l.gridTop = toolbarHeight;
    // Multiplying before dividing keeps the integer rounding small: h = 5005 gives 4504 and 500,
    // one unit short of the whole.
    l.gridHeight = errorsVisible ? h * 18 / 20 : h;
    l.listTop = l.gridTop + l.gridHeight;
    l.listHeight = errorsVisible ? h * 2 / 20 : 0;
    l.legendTop = innerHeight - statusHeight - legendHeight;
    return l;
}

void frmCompareDirClassic::setOpenPairHook(OpenPairHook hook)
{
    openPairHook() = std::move(hook);
}

// The order matters: the engine is connected first, buildControls makes the widgets that the
// settings and the layout touch, ReadIniFile fills the widths and font, and ClearGridbox then
// builds a grid from them.
frmCompareDirClassic::frmCompareDirClassic(DirCompareEngineClassic* engine, QWidget* parent)
    : FolderToolWindowClassic(parent)
{
    setObjectName(QStringLiteral("frmCompareDir"));
    setWindowTitle(QStringLiteral("Directory Compare"));
    Matchloom1 = engine ? engine : new MatchloomDirEngineClassic(this);
    // The window becomes the engine's Qt parent, so an engine passed in is deleted with the window
    // and the caller must not delete it afterwards.
    Matchloom1->setParent(this);
    connect(Matchloom1, &DirCompareEngineClassic::DirCompareStarted, this,
            &frmCompareDirClassic::Matchloom1_DirCompareStarted);
    connect(Matchloom1, &DirCompareEngineClassic::DirCompareCompleted, this,
            &frmCompareDirClassic::Matchloom1_DirCompareCompleted);
    connect(Matchloom1, &DirCompareEngineClassic::OnError, this, &frmCompareDirClassic::Matchloom1_OnError);
    Timer1 = new QTimer(this);
    Timer1->setInterval(25);
    connect(Timer1, &QTimer::timeout, this, &frmCompareDirClassic::Timer1_Timer);
    buildControls();

    // Load: the lists, the settings, the first grid, the error list.
    if (gsIniFileClassic.isEmpty())
        gsIniFileClassic = SettingsFilePathClassic();
    // Has to come before ClearGridbox, which sizes the columns from m_colWidths and applies
    // m_font.
    ReadIniFile();
    ClearGridbox();
    lstErrorMessages->clear();
    // The list starts with this heading but stays hidden until Matchloom1_OnError adds the first
    // error below it. Form_Unload in the options dialog puts the same heading back for each run.
    lstErrorMessages->addItem(QStringLiteral("Error Event Messages Received"));
}

frmCompareDirClassic::~frmCompareDirClassic()
{
    Timer1->stop();
}

// Creates everything except the grid, which ClearGridbox makes anew for each run.
void frmCompareDirClassic::buildControls()
{
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    cmdRefresh = Toolbar1->addAction(QApplication::style()->standardIcon(QStyle::SP_BrowserReload), QString());
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    cmdRefresh->setData(QStringLiteral("cmdRefresh"));
    cmdRefresh->setToolTip(QStringLiteral("Refresh (F5)"));
    connect(cmdRefresh, &QAction::triggered, this, &frmCompareDirClassic::Refresh_View);
    cmdCompareDir = new QPushButton(QStringLiteral("&Compare Directory"));
    cmdCompareDir->setObjectName(QStringLiteral("cmdCompareDir"));
    cmdCompareDir->setDefault(true);
    connect(cmdCompareDir, &QPushButton::clicked, this, &frmCompareDirClassic::CompareDirectories);
    Toolbar1->addWidget(cmdCompareDir);
    cmdViewReport = new QPushButton(QStringLiteral("View Re&port"));
    cmdViewReport->setObjectName(QStringLiteral("cmdViewReport"));
    connect(cmdViewReport, &QPushButton::clicked, this, &frmCompareDirClassic::cmdViewReport_Click);
    // The toolbar wraps the button in an action. The action gets a name so that the start and
    // completion handlers can find it again among the toolbar's actions.
    Toolbar1->addWidget(cmdViewReport)->setObjectName(QStringLiteral("cmdViewReportAction"));
    // A widget on a toolbar is shown and hidden through its action.
    cmdViewReport->setVisible(false);
    for (QAction* action : Toolbar1->actions()) {
        if (action->objectName() == QLatin1String("cmdViewReportAction"))
            action->setVisible(false);
    }

    tbLegend = new QWidget(this);
    tbLegend->setObjectName(QStringLiteral("tbLegend"));
    frmLegend = buildLegend();

    lstErrorMessages = new QListWidget(this);
    lstErrorMessages->setObjectName(QStringLiteral("lstErrorMessages"));
    lstErrorMessages->setVisible(false);

    // Panels 1 and 4 are captions for panels 2 and 5, which receive the row counts and the elapsed
    // time; panel 3 carries the progress text.
    buildStatusBar({"Hits Found:", "", "Ready To Compare Directories!  ", "Total Scan Time:", ""});
}

// The order of m_legendItems is what layOutLegend relies on: the Hide button, the heading, then a
// swatch followed by its text for each colour, eight widgets in all.
QWidget* frmCompareDirClassic::buildLegend()
{
    auto* frame = new QWidget(tbLegend);
    frame->setObjectName(QStringLiteral("frmLegend"));
    auto* row = new QGridLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    cmdHideLegend = new QPushButton(QStringLiteral("&Hide"), frame);
    cmdHideLegend->setObjectName(QStringLiteral("cmdHideLegend"));
    connect(cmdHideLegend, &QPushButton::clicked, this, &frmCompareDirClassic::mnuViewLegend_Click);
    m_legendItems.push_back(cmdHideLegend);
    // Read-only, frameless line edits serve as bold labels. An invalid colour leaves the palette's
    // text colour alone, which is how the heading is made.
    auto boldBox = [frame](const QString& text, const QColor& colour) {
        auto* box = new QLineEdit(text, frame);
        box->setReadOnly(true);
        box->setFrame(false);
        QFont bold = box->font();
        bold.setBold(true);
        box->setFont(bold);
        if (colour.isValid()) {
            QPalette palette = box->palette();
            palette.setColor(QPalette::Text, colour);
            box->setPalette(palette);
        }
        // Without a minimum from the measured text the layout could squeeze the box and cut its
        // words; the 12 pixels leave room for the edit's inner margins.
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(text) + 12);
        return box;
    };
    m_legendItems.push_back(boldBox(QStringLiteral("Legend:"), QColor()));
    const std::pair<QColor, const char*> entries[] = {{kDirOnlyInMasterColour, "= Only In Master Folder"},
                                                      {kDirOnlyInSourceColour, "= Only In Source Folder"},
                                                      {kDirChangedColour, "= File has changed"}};
    for (const auto& [colour, text] : entries) {
        auto* swatch = new QLabel(frame);
        swatch->setFixedSize(12, 12);
        swatch->setAutoFillBackground(true);
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, colour);
        swatch->setPalette(palette);
        m_legendItems.push_back(swatch);
        m_legendItems.push_back(boldBox(QString::fromLatin1(text), colour));
    }
    // layOutLegend works on the member, not on the local pointer, so the member must be set before
    // the call. The caller then assigns the same pointer again.
    frmLegend = frame;
    layOutLegend(true);
    return frame;
}

// One row where the window is wide enough; otherwise "Hide" and "Legend:"
// above one colour a row, so a narrow window (Window > Tile Vertical) still
// shows every entry whole.
void frmCompareDirClassic::layOutLegend(bool oneRow)
{
    auto* grid = static_cast<QGridLayout*>(frmLegend->layout());
    // The count test is for the first call: m_legendInOneRow already starts as true, but the empty
    // grid still has to be filled. Later calls with an unchanged shape end here, which keeps a
    // resize cheap.
    if (grid->count() > 0 && m_legendInOneRow == oneRow)
        return;
    m_legendInOneRow = oneRow;
    // Takes the widgets out of the layout without deleting them, so none is left occupying its old
    // cell when it is added to a new one.
    for (QWidget* item : m_legendItems)
        grid->removeWidget(item);
    for (size_t i = 0; i < m_legendItems.size(); ++i) {
        const int n = int(i);
        if (oneRow)
            grid->addWidget(m_legendItems[i], 0, n);
        else
            grid->addWidget(m_legendItems[i], n / 2, n % 2, n % 2 == 0 && n >= 2 ? Qt::AlignRight : Qt::Alignment());
    }
    grid->activate();
    frmLegend->adjustSize();
    // Form_Resize reads this height right after the call, so it must be brought up to date here
    // whenever the number of rows changes.
    tbLegend->setFixedHeight(frmLegend->sizeHint().height() + 4);
}

// While a grid exists its live widths count, so columns dragged by the user are included; before
// that the stored ones do. Grid column c lies at index c - 1, because the zero-wide column 0 is
// left out.
std::array<int, 5> frmCompareDirClassic::columnWidthsTwips() const
{
    std::array<int, 5> widths = m_colWidths;
    if (fgFiles) {
        for (int c = 1; c <= 5; ++c)
            widths[size_t(c - 1)] = toTwips(fgFiles->columnWidth(c));
    }
    return widths;
}

// --- Settings ------------------------------------------------------------------

void frmCompareDirClassic::ReadIniFile()
{
    restorePlace();
    const char* widthDefaults[5] = {"2880", "2880", "900", "690", "720"};
    for (int c = 1; c <= 5; ++c) {
        const QString def = QString::fromLatin1(widthDefaults[c - 1]);
        const long width =
            WholeNumberClassic(readText(kSection, QStringLiteral("Col%1Width").arg(c), def), def.toLong());
        // The limits keep a damaged setting from giving a negative width or one outside the range
        // of int.
        m_colWidths[size_t(c - 1)] = int(std::clamp(width, 0L, 1000000L));
    }
    gbStreamFindings_CD = readFlag(kSection, QStringLiteral("StreamFindings"), QStringLiteral("FALSE"));
    m_legendVisible = readFlag(kSection, QStringLiteral("ShowLegend"), QStringLiteral("TRUE"));
    tbLegend->setVisible(m_legendVisible);
    gbBeepWhenDone_CD = readFlag(kGeneral, QStringLiteral("BeepWhenDone_CompareDir"), QStringLiteral("TRUE"));
    const TabReportSettings defaults = TabReportSettings::defaults();
    report.msReportFileTXT = readText(kSection, QStringLiteral("msReportFileTXT_CD"), defaults.msReportFileTXT);
    report.msReportFileCSV = readText(kSection, QStringLiteral("msReportFileCSV_CD"), defaults.msReportFileCSV);
    report.msReportFileHTM = readText(kSection, QStringLiteral("msReportFileHTM_CD"), defaults.msReportFileHTM);
    m_font = QFont(readText(kSection, QStringLiteral("FontName"), QStringLiteral("Courier New")));
    const long size = WholeNumberClassic(readText(kSection, QStringLiteral("FontSize"), QStringLiteral("8")), 8);
    // QFont refuses a point size of 0 or less, so the stored size is raised to at least 1 before
    // it gets there.
    m_font.setPointSize(int(std::clamp(size, 1L, 400L)));
    m_font.setBold(readFlag(kSection, QStringLiteral("FontBold"), QStringLiteral("FALSE")));
    m_font.setItalic(readFlag(kSection, QStringLiteral("FontItalic"), QStringLiteral("FALSE")));
    LoadMRUFromIni(QStringLiteral("MasterSearchPath"), gclnMasterSearchPath);
    LoadMRUFromIni(QStringLiteral("SourceSearchPath"), gclnSourceSearchPath);
    LoadMRUFromIni(QStringLiteral("FileExt"), gclnFileExt);
}

// Called from closeEvent while the grid and the window still exist, since the column widths and
// the place are read from them. StreamFindings is not among the values, because the options dialog
// writes it at the start of a run.
void frmCompareDirClassic::SaveIniFile()
{
    QList<QPair<QString, QString>> values;
    const std::array<int, 5> widths = columnWidthsTwips();
    for (int c = 1; c <= 5; ++c)
        values.append({QStringLiteral("Col%1Width").arg(c), QString::number(widths[size_t(c - 1)])});
    values.append({QStringLiteral("ShowLegend"), flagText(m_legendVisible)});
    platform::ini::writeStrings(gsIniFileClassic, kSection, values);
    platform::ini::writeString(gsIniFileClassic, kGeneral, QStringLiteral("BeepWhenDone_CompareDir"),
                               flagText(gbBeepWhenDone_CD));
    // Until the place has been restored, the window's current place says nothing about the user's
    // choice, and saving it would overwrite the stored one.
    if (m_placeRestored)
        SaveFormPosition(this);
    // The list is reused for the second batch; without clearing it the first batch would be
    // written again.
    values.clear();
    values.append({QStringLiteral("msReportFileTXT_CD"), report.msReportFileTXT});
    values.append({QStringLiteral("msReportFileCSV_CD"), report.msReportFileCSV});
    values.append({QStringLiteral("msReportFileHTM_CD"), report.msReportFileHTM});
    values.append({QStringLiteral("FontName"), m_font.family()});
    values.append({QStringLiteral("FontSize"), FontSizeTextClassic(m_font.pointSizeF())});
    values.append({QStringLiteral("FontBold"), flagText(m_font.bold())});
    values.append({QStringLiteral("FontItalic"), flagText(m_font.italic())});
    platform::ini::writeStrings(gsIniFileClassic, kSection, values);
}

// --- Commands ------------------------------------------------------------------

void frmCompareDirClassic::CompareDirectories()
{
    // The dialog's result is not looked at. Form_Unload decides by bCancelled whether to store the
    // choices and start the comparison, and it has to run while the dialog's controls still exist.
    frmCompareDirOptions dialog(*this, this);
    dialog.exec();
    dialog.Form_Unload();
}

// Repeats a comparison without showing the dialog: its constructor loads the current settings and
// newest recent entries into the controls, and Form_Unload applies them and starts the run as if
// the user had confirmed.
void frmCompareDirClassic::Refresh_View()
{
    // The flag is static and may still be true from an earlier cancelled dialog, in which case
    // Form_Unload would return without starting anything.
    frmCompareDirOptions::bCancelled = false;
    frmCompareDirOptions dialog(*this, this);
    dialog.Form_Unload();
}

void frmCompareDirClassic::ReportOptions()
{
    frmCompareDirReportOptions dialog(report, this);
    dialog.exec();
}

void frmCompareDirClassic::cmdViewReport_Click()
{
    mnuReportTabDelimitedFile_Click();
}

void frmCompareDirClassic::mnuReportTabDelimitedFile_Click()
{
    // The viewer opens whatever the engine managed to write; a failure to
    // write is in the error list.
    Matchloom1->DirSaveDataToTabFile(report.msReportFileCSV);
    platform::openInTextEditor(report.msReportFileCSV);
}

// Serves both the menu command and the legend's Hide button. The layout is redone because the grid
// gains or loses the legend's height; the new state reaches the settings file on closing.
void frmCompareDirClassic::mnuViewLegend_Click()
{
    m_legendVisible = !m_legendVisible;
    tbLegend->setVisible(m_legendVisible);
    Form_Resize();
}

void frmCompareDirClassic::AdjustToolbarItems()
{
    // Centres the legend in its bar: 800 pixels of bar and 500 of legend give 400 - 250 = 150. In
    // a bar narrower than the legend the result would be negative, so it starts at 0 and the Hide
    // button at its left end stays reachable.
    frmLegend->move(std::max(0, tbLegend->width() / 2 - frmLegend->width() / 2), frmLegend->y());
}

// With false it just applies the stored font to the present grid, as ClearGridbox needs for a new
// one; with true the user picks a font first, and cancelling changes nothing.
void frmCompareDirClassic::Change_Font(bool bShowDialog)
{
    if (bShowDialog) {
        // A modal dialog would wait for an answer that nobody gives in a non-interactive run.
        if (platform::ui::isNonInteractive())
            return;
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, m_font, this);
        if (!ok)
            return;
        m_font = chosen;
    }
    if (!fgFiles)
        return;
    fgFiles->setUpdatesEnabled(false);
    // Starts from the grid's own font and replaces family, size, bold and italic, the same four
    // values that SaveIniFile stores.
    QFont font = fgFiles->font();
    font.setFamily(m_font.family());
    font.setPointSizeF(m_font.pointSizeF());
    font.setBold(m_font.bold());
    font.setItalic(m_font.italic());
    fgFiles->setFont(font);
    Form_Resize();
    fgFiles->setUpdatesEnabled(true);
}

// --- Grid ----------------------------------------------------------------------

void frmCompareDirClassic::ClearGridbox()
{
    if (fgFiles) {
        // Reads the widths from the old grid before it is replaced, so columns the user has
        // dragged keep their size in the next run.
        m_colWidths = columnWidthsTwips();
        fgFiles->hide();
        // The old grid may still be in use further up the call stack, by a fill that is handling
        // events, so it is hidden now and deleted later from the event loop.
        fgFiles->deleteLater();
    }
    // Tells a fill under way that its grid has been replaced; it compares this number with its own
    // copy after handling events.
    ++m_gridGeneration;
    fgFiles = new QTableWidget(0, 6, this);
    fgFiles->setObjectName(QStringLiteral("fgFiles"));
    fgFiles->setToolTip(QStringLiteral("Hint: Doubleclick on files that are different to show comparison in detail"));
    fgFiles->setHorizontalHeaderLabels({QString(), QStringLiteral("[M] Master Directory"),
                                        QStringLiteral("[S] Source Directory"), QStringLiteral("Contents"),
                                        QStringLiteral("Size"), QStringLiteral("Date")});
    fgFiles->verticalHeader()->hide();
    fgFiles->setShowGrid(false);
    fgFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    fgFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    fgFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fgFiles->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    fgFiles->horizontalHeader()->setSectionsClickable(false);
    // Allows the zero-wide column 0 below and lets the user drag a column completely shut.
    fgFiles->horizontalHeader()->setMinimumSectionSize(0);
    fgFiles->setStyleSheet(
        QStringLiteral("QTableWidget:focus { selection-background-color: %1; selection-color: black; }")
            .arg(kDirSelectionBackground.name()));
    fgFiles->setColumnWidth(0, 0);
    for (int c = 1; c <= 5; ++c)
        fgFiles->setColumnWidth(c, toPixels(m_colWidths[size_t(c - 1)]));
    fgFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fgFiles, &QWidget::customContextMenuRequested, this, &frmCompareDirClassic::showPopup);
    connect(fgFiles, &QTableWidget::cellDoubleClicked, this, &frmCompareDirClassic::DblClickRow);
    fgFiles->installEventFilter(this);
    fgFiles->setVisible(true);
    // A new grid has neither the chosen font nor a place in the window, so both are applied before
    // it is filled.
    Change_Font(false);
    Form_Resize();
    // mlRowsAdded is also the index of the next record to fetch, so it must be zeroed together
    // with the grid. An interrupted fill counts its row before it handles events, and therefore
    // adds nothing to the new counts.
    mlRowsAdded = 0;
    mlFilesAdded = 0;
    mlDirsAdded = 0;
}

// Fills one row, which must already exist: FillResultsGrid enlarges the grid before calling. The
// grid takes ownership of the items.
void frmCompareDirClassic::addRow(int index, const DirResultClassic& record)
{
    // Static, so the style is asked for its icons once, at the first row, and not for each row of
    // a large result.
    static const QIcon fileIcon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    static const QIcon folderIcon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    const DirRowClassic row = BuildDirRowClassic(record);
    for (int c = 0; c < 6; ++c) {
        auto* item = new QTableWidgetItem(row.cells[size_t(c)]);
        if (row.pictures[size_t(c)] != DirRowClassic::NoPicture)
            item->setIcon(row.pictures[size_t(c)] == DirRowClassic::FilePicture ? fileIcon : folderIcon);
        // An invalid colour means no colour of its own, and the cell keeps the grid's default.
        if (row.foreground[size_t(c)].isValid())
            item->setForeground(row.foreground[size_t(c)]);
        if (row.background[size_t(c)].isValid())
            item->setBackground(row.background[size_t(c)]);
        fgFiles->setItem(index, c, item);
    }
}

void frmCompareDirClassic::FillResultsGrid(long count)
{
    // A tick (or any other caller) arriving while rows are added would take
    // rows from the same counters: the fill under way finishes the work.
    if (m_filling)
        return;
    m_filling = true;
    // Handling events inside the loop can close and destroy this window. The guarded pointer
    // becomes null then, and no member may be touched any more.
    QPointer<frmCompareDirClassic> self(this);
    const unsigned generation = m_gridGeneration;
    const QPointer<QTableWidget> grid = fgFiles;
    // A snapshot: records the engine adds during this fill wait for the next call.
    const long total = Matchloom1->DirCompareResultsCount();
    if (count < 1)
        count = total - mlRowsAdded;
    const long first = mlRowsAdded;
    // Example: 40 rows present, 50 records, count 20: first = 40, last = min(59, 49) = 49, so ten
    // rows are added. With count below 1 it becomes 10 and gives the same range. With nothing new,
    // last is 39, below first, and the loop does not run.
    const long last = std::min(first + count - 1, total - 1);
    const bool redrawOff = last > first;
    if (redrawOff)
        grid->setUpdatesEnabled(false);
    // The batch's rows go in at once and only its last row is made current:
    // a row inserted on its own and made current made the grid measure
    // every row above it, so a fill cost the square of its rows. Rows the
    // loop leaves unfilled (an unreadable record, an abort) are taken away
    // again below, and the last row filled is made current then.
    if (last >= first && !AbortedDirCompare && grid->rowCount() < last + 1)
        grid->setRowCount(int(last + 1));
    for (long i = first; i <= last && !AbortedDirCompare; ++i) {
        DirResultClassic record;
        if (!Matchloom1->DirCompareResultsGet(int(i), record))
            break;
        addRow(int(i), record);
        if (i == last)
            grid->setCurrentCell(int(i), 1);
        ++mlRowsAdded;
        if (record.IsFile != 0)
            ++mlFilesAdded;
        else
            ++mlDirsAdded;
        if (i % 25 == 0) {
            setPanel(2, QString::number(i));
            QCoreApplication::processEvents();
            if (!self)
                return;
        }
        // Events are handled after every row so that a click on the status bar can reach Abort,
        // whose flag the loop condition tests before the next row.
        QCoreApplication::processEvents();
        // Closed, or a new comparison made a new grid meanwhile: this
        // batch belongs to neither.
        if (!self)
            return;
        // Leaves the loop instead of returning, because m_filling still has to be reset at the end
        // or no later fill would start.
        if (generation != m_gridGeneration)
            break;
    }
    // After a grid change the counters and the status panel belong to the new run, so this part is
    // skipped.
    if (generation == m_gridGeneration) {
        // Example: rows 40 to 59 were made and an abort came when mlRowsAdded was 45: the grid
        // shrinks from 60 rows to 45, and row 44, the last one filled, becomes current.
        if (grid->rowCount() > mlRowsAdded)
            grid->setRowCount(int(mlRowsAdded));
        if (mlRowsAdded > first && mlRowsAdded <= last)
            grid->setCurrentCell(int(mlRowsAdded - 1), 1);
        setPanel(2, QStringLiteral("Files: ") + QString::number(mlFilesAdded) + QStringLiteral("  Dirs: ")
                        + QString::number(mlDirsAdded));
    }
    // The old grid can have been deleted in the meantime, so the guarded pointer is tested first.
    if (redrawOff && grid)
        grid->setUpdatesEnabled(true);
    m_filling = false;
}

// Drives the display of a run. While the engine is active, a tick moves a small batch when
// streaming is on and otherwise just updates the progress text; the first tick that finds the
// engine idle fetches all remaining records and ends the run.
void frmCompareDirClassic::Timer1_Timer()
{
    // The fill under way finishes its batch; the next tick goes on.
    if (m_filling)
        return;
    setPanel(3, ProgressText(QStringLiteral("Comparing Directories. Click here to Abort.")));
    if (Matchloom1->DirCompareActive()) {
        if (gbStreamFindings_CD)
            FillResultsGrid(kStreamCount);
        return;
    }
    // Stopped before the last fill, because that fill handles events and further ticks would
    // otherwise keep arriving during it.
    Timer1->stop();
    QPointer<frmCompareDirClassic> self(this);
    FillResultsGrid(0);
    if (!self)
        return;
    setPanel(3, QStringLiteral("Compare Completed"));
    // The variable changes its meaning here, from the tick count at the start to the duration:
    // start 1000 and now 4500 leave 3500. Form_Unload sets a new start before the next run.
    glCompareStartTicks_CD = std::labs(glCompareStartTicks_CD - platform::wrappedTickCount());
    setPanel(5, ElapsedSecondsTextClassic(glCompareStartTicks_CD));
}

// Stops all three parties: the engine, a fill under way through the flag, and the timer, which
// would otherwise go on to the final fill. Rows already filled stay in the grid.
void frmCompareDirClassic::Abort()
{
    Matchloom1->DirCompareAbort();
    AbortedDirCompare = true;
    Timer1->stop();
    setPanel(3, QStringLiteral("Scan Aborted"));
}

// Goes by the current row and not by the signal's arguments, so that the Enter key in eventFilter
// can use it too. Grid row and engine record have the same index, so rows must not be sorted or
// removed singly.
void frmCompareDirClassic::DblClickRow()
{
    const int row = fgFiles->currentRow() + 1;
    if (row <= 0)
        return;
    DirResultClassic record;
    if (!Matchloom1->DirCompareResultsGet(row - 1, record))
        return;
    // Folder and name are joined without a separator between them, so the record's folder text has
    // to end with one.
    if (openPairHook())
        openPairHook()(record.DirMaster + record.FileName, record.DirSource + record.FileName);
}

void frmCompareDirClassic::showPopup(const QPoint& at)
{
    if (fgFiles->rowCount() < 1 || !frmMainMDIClassic::exists())
        return;
    // Makes the row under the mouse current, so that the menu's commands find the row the user
    // pointed at. Below the last row rowAt gives -1 and the selection stays.
    const int row = fgFiles->rowAt(at.y());
    if (row >= 0)
        fgFiles->setCurrentCell(row, 1);
    frmMainMDIClassic::instance()->mnuPopup->popup(fgFiles->viewport()->mapToGlobal(at));
}

// --- Engine events -------------------------------------------------------------

void frmCompareDirClassic::Matchloom1_DirCompareStarted()
{
    // Hides what belongs to the previous run, the report button and the error list, before
    // Form_Resize, so that the grid gets the list's share of the height back.
    cmdViewReport->setVisible(false);
    for (QAction* action : Toolbar1->actions()) {
        if (action->objectName() == QLatin1String("cmdViewReportAction"))
            action->setVisible(false);
    }
    lstErrorMessages->setVisible(false);
    Form_Resize();
    // Started by the engine's event and not by the dialog, so ticks begin when the engine reports
    // that it has started.
    Timer1->start();
    setPanel(3, QStringLiteral("Directory Compare In Process..."));
}

void frmCompareDirClassic::Matchloom1_DirCompareCompleted()
{
    // The timer is left running on purpose: records may still be waiting, and Timer1_Timer fetches
    // them once the engine is no longer active.
    for (QAction* action : Toolbar1->actions()) {
        if (action->objectName() == QLatin1String("cmdViewReportAction"))
            action->setVisible(true);
    }
    cmdViewReport->setVisible(true);
    setPanel(3, QStringLiteral("Directory Compare Completed"));
    if (gbBeepWhenDone_CD)
        QApplication::beep();
}

void frmCompareDirClassic::Matchloom1_OnError(int /*errorCode*/, const QString& errorString)
{
    lstErrorMessages->addItem(QStringLiteral("Error: ") + errorString);
    // isHidden looks at the list's own state, where isVisible would also be false while the window
    // itself is not shown. The layout is redone for the first error of a run, when the grid gives
    // up a tenth of its height.
    if (lstErrorMessages->isHidden()) {
        lstErrorMessages->setVisible(true);
        Form_Resize();
    }
}

// --- Layout and window events --------------------------------------------------

void frmCompareDirClassic::Form_Resize()
{
    // Calls can arrive before the grid exists or while the main window is closing, when there is
    // nothing sensible to lay out.
    if (isMinimized() || gbMainWindowClosingClassic || !fgFiles)
        return;
    const int innerWidth = width();
    // Measured once, while the legend still has the single row buildLegend gave it; 0 means not
    // yet measured. The stacked form is narrower, so measuring that later would make the legend
    // switch back too early.
    if (m_legendOneRowWidth == 0)
        m_legendOneRowWidth = frmLegend->sizeHint().width();
    layOutLegend(m_legendOneRowWidth <= innerWidth);
    AdjustToolbarItems();
    const int toolbarHeight = Toolbar1->sizeHint().height();
    const int statusHeight = statusBarHeight();
    const int legendHeight = tbLegend->height();
    // The split is calculated in twips and converted back to pixels for the grid, the error list
    // and the legend's top.
    const CompareDirLayoutClassic l =
        LayOutCompareDirClassic(toTwips(height()), toTwips(toolbarHeight), toTwips(statusHeight), toTwips(legendHeight),
                                m_legendVisible, !lstErrorMessages->isHidden());
    Toolbar1->setGeometry(0, 0, innerWidth, toolbarHeight);
    fgFiles->setGeometry(0, toPixels(l.gridTop), innerWidth, toPixels(l.gridHeight));
    if (!lstErrorMessages->isHidden())
        lstErrorMessages->setGeometry(0, toPixels(l.listTop), innerWidth, toPixels(l.listHeight));
    tbLegend->setGeometry(0, toPixels(l.legendTop), innerWidth, legendHeight);
    sbStatus->setGeometry(0, height() - statusHeight, innerWidth, statusHeight);
    // The legend's bar has its new width only now, so the legend is centred once more.
    AdjustToolbarItems();
}

bool frmCompareDirClassic::eventFilter(QObject* watched, QEvent* event)
{
    // Enter acts as a double click and is consumed here, so the grid does not handle it as well. A
    // replaced grid waiting for deletion no longer equals fgFiles and gets the default treatment.
    if (watched == fgFiles && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DblClickRow();
            return true;
        }
    }
    return FolderToolWindowClassic::eventFilter(watched, event);
}

void frmCompareDirClassic::closeEvent(QCloseEvent* event)
{
    // Both kinds of engine run, the timer and the fill are told to stop first; events still
    // pending are then handled while the window and its controls exist.
    Matchloom1->DirCompareAbort();
    Matchloom1->FileCompareAbort();
    Timer1->stop();
    AbortedDirCompare = true;
    QCoreApplication::processEvents();
    // A window can receive more than one close event, and the settings should be written for the
    // first one only.
    if (!m_saved) {
        m_saved = true;
        SaveIniFile();
    }
    QWidget::closeEvent(event);
}

// The factory ignores its string argument and creates the window without a parent and with its own
// engine, so the main window has to take ownership of what it gets.
void RegisterCompareDirWindowClassic()
{
    frmMainMDIClassic::setChildFactory(QStringLiteral("frmCompareDir"),
                                       [](const QString&) -> QWidget* { return new frmCompareDirClassic; });
}
