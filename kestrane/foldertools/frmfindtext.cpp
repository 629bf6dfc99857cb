/*
 * Builds and runs a window that searches files for text through a search control and shows the
 * hits, one opened file and any errors in three grids. StartSearch hands the entries and options
 * to the control; once it reports a start, a 25 ms timer copies its hits into the hit list until
 * it is no longer active. The hit index, the grid row and mlHitsShown run in step, which is why
 * the hit list is emptied before a search. Sizes and divider ratios are computed in twips, applied
 * in pixels, and kept in the INI section named by sDescription, so Setup has to run before use.
 */
#include "kestrane/foldertools/frmfindtext.h"

#include "kestrane/common/globals.h"
#include "kestrane/common/modstartnewbrowser.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/common/modutilitystring.h"
#include "kestrane/comparefiles/comparefilescommands.h"
#include "kestrane/comparefiles/dividerlabel.h"
#include "kestrane/foldertools/findtextlogic.h"
#include "kestrane/mainwindow/commandkeys.h"
#include "kestrane/mainwindow/documentwindowregistry.h"
#include "kestrane/mainwindow/frmmainmdi.h"
#include "kestrane/widgets/modpickfile.h"
#include "kestrane/widgets/modpickfolder.h"
#include "kestrane/widgets/modutilityform.h"
#include "kestrane/widgets/translateform.h"
#include "platform/core/folders.h"
#include "platform/core/ini.h"
#include "platform/core/launcher.h"
#include "platform/core/twips.h"
#include "platform/core/ui.h"
#include "platform/core/workerclock.h"
#include "platform/ui/hitview.h"
#include "seekloom/findtextcontrol.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The callback lives in a function-local static, so it is built on first use and shared by the
// windows of the program. While it is empty, a report opens in the text editor instead.
frmFindTextInFiles::ReportViewer& reportViewer()
{
    static frmFindTextInFiles::ReportViewer viewer;
    return viewer;
}

frmFindTextInFiles::FontChooser& fontChooser()
{
    static frmFindTextInFiles::FontChooser chooser;
    return chooser;
}

// An INI path set in gsIniFile takes precedence over the platform's default path. Reading, saving
// and the recent lists go through here, so they agree on one file.
QString settingsFile()
{
    return gsIniFile.isEmpty() ? platform::kestraneIniPath() : gsIniFile;
}

// Stands in for the report path when the window's INI section holds none.
QString reportDefault()
{
    return platform::joinPath(platform::programDataFolder(), QStringLiteral("FindTextReport.CSV"));
}

// Milliseconds to whole seconds, halves to even.
qint32 roundedSeconds(qint64 milliseconds)
{
    // std::nearbyint follows the current rounding mode, which by default sends halves to the even
    // neighbour: 2500 ms gives 2 and 3500 ms gives 4.
    return qint32(std::nearbyint(double(milliseconds) / 1000.0));
}

// The grids show one selectable cell at a time and can't be edited by the user. Word wrap has to
// stay on, because SizeRowsOfMSFlexGrid makes rows taller on the assumption that long text breaks
// into lines.
QTableWidget* makeGrid(const char* name, QWidget* parent)
{
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(QLatin1String(name));
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setWordWrap(true);
    return grid;
}

// A QTableWidget returns null for a cell that was not filled before, so the item is made on first
// use. The grid owns it from setItem on; later calls only replace its text. The row must already
// exist.
void setCell(QTableWidget* grid, int row, int column, const QString& text)
{
    auto* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    item->setText(text);
}

QToolButton* makeButton(const char* name, const QString& text, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(tip);
    return button;
}

// The bold font is set here, before placeLabel asks for the size hint; measured in the normal
// weight, the label would come out too narrow.
QLabel* makeBoldLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A right-aligned label ends just before the box it names; it grows to the
// left when its (translated, bold) text needs more room than its place.
void placeLabel(QLabel* label, int left, int top, int width, int height)
{
    // With left 100, width 50 and a needed width of 80, the right edge stays at 150 and the label
    // starts at 70 instead of 100. When the text fits, left and width are used as given.
    const int needed = label->sizeHint().width();
    const int right = left + width;
    const int w = std::max(width, needed);
    label->setGeometry(std::max(0, right - w), top, w, height);
}

// NoInsert keeps Enter from adding the typed text to the drop-down by itself. The entries come
// from the lists that StartSearch extends and UpdateGUI loads.
QComboBox* makeSearchBox(const char* name, const QString& tip, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setToolTip(tip);
    box->setProperty("Tag", QStringLiteral("TranslateFalse"));
    return box;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// The main window, when the program has one (a window made alone by a
// test or a tool forwards nothing).
frmMainMDI* mainWindow()
{
    return frmMainMDI::exists() ? frmMainMDI::instance() : nullptr;
}

} // namespace

// Without a control the window makes its own search engine; a control passed in is re-parented, so
// the window owns and deletes it either way. The order counts: buildMenus needs the menu bar that
// buildWindow makes, and Form_Load comes last because it translates the finished widgets. The
// window isn't usable for searching with saved settings until Setup has been called.
frmFindTextInFiles::frmFindTextInFiles(QWidget* parent, seekloom::FindTextSearchControl* control)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFindTextInFiles"));
    setWindowTitle(QStringLiteral("Find Text In Files"));
    // Closing hides the window without deleting it, so its owner decides when the object goes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    Seekloom1 = control ? control : new seekloom::SeekloomFindTextControl(this);
    if (control)
        control->setParent(this);
    gridFont = QFont(QStringLiteral("Courier New"), 8);
    buildWindow();
    buildMenus();

    connect(Seekloom1, &seekloom::FindTextSearchControl::ScanStarted, this, &frmFindTextInFiles::onScanStarted);
    connect(Seekloom1, &seekloom::FindTextSearchControl::ScanCompleted, this, &frmFindTextInFiles::onScanCompleted);
    connect(Seekloom1, &seekloom::FindTextSearchControl::OnError, this, &frmFindTextInFiles::onError);
    Form_Load();
}

// Override cursors are stacked for the whole application. A window destroyed during a search has
// to take its own off, or the busy cursor would outlive it.
frmFindTextInFiles::~frmFindTextInFiles()
{
    setBusy(false);
}

// One fixed file in the program data folder takes the text form of an Office document for the hit
// view. The path is the same for each document and each window.
QString frmFindTextInFiles::demoTempPath()
{
    return platform::joinPath(platform::programDataFolder(), QStringLiteral("DemoTemp.TXT"));
}

void frmFindTextInFiles::setReportViewer(ReportViewer viewer)
{
    reportViewer() = std::move(viewer);
}

void frmFindTextInFiles::setFontChooser(FontChooser chooser)
{
    fontChooser() = std::move(chooser);
}

// Twips are 1/1440 inch, so at 96 DPI one pixel is 15 twips. The vertical DPI is used for widths
// as well as heights here, and pixels() does the same, so the two conversions match.
int frmFindTextInFiles::twips(int px) const
{
    return platform::pixelsToTwips(px, logicalDpiY());
}

int frmFindTextInFiles::pixels(double tw) const
{
    return platform::twipsToPixels(tw, logicalDpiY());
}

// Creates the widgets, gives fixed places to those that don't stretch, and connects them. The
// widths of the search and folder boxes, the grids and the dividers are left to Form_Resize. The
// numbers passed to pixels() are twips: the toolbar height of 420 is 28 pixels at 96 DPI.
void frmFindTextInFiles::buildWindow()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mnuBar = new QMenuBar(this);
    mnuBar->setObjectName(QStringLiteral("mnuBar"));
    layout->setMenuBar(mnuBar);

    ts = new QTabWidget(this);
    ts->setObjectName(QStringLiteral("ts"));
    layout->addWidget(ts, 1);
    const char* pageNames[3] = {"Find Text", "Find Options", "Report Options"};
    for (int i = 0; i < 3; ++i) {
        frameCF[i] = new QWidget;
        frameCF[i]->setObjectName(QStringLiteral("frameCF%1").arg(i));
        ts->addTab(frameCF[i], QLatin1String(pageNames[i]));
    }
    // tabBarClicked also fires on the tab that is already current, unlike currentChanged, so a
    // click on the strip closes the symbol list even when no page changes.
    connect(ts->tabBar(), &QTabBar::tabBarClicked, this, [this](int) { ts_Click(); });
    QWidget* page0 = frameCF[0];
    // The grids lie on this page and not directly on the window, so the page's own resize has to
    // trigger the layout too; see eventFilter.
    page0->installEventFilter(this);

    // First toolbar row.
    tbMain = new QFrame(page0);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setFixedHeight(pixels(420));
    cmdRefresh = makeButton("cmdRefresh", QStringLiteral("Go"), QStringLiteral("Refresh Find Text Display"), tbMain);
    cmdRefresh->setGeometry(pixels(60), pixels(30), pixels(312), pixels(345));
    cmdViewReport =
        makeButton("cmdViewReport", QStringLiteral("Rpt"), QStringLiteral("Show results in a report (F2)"), tbMain);
    cmdViewReport->setGeometry(pixels(408), pixels(30), pixels(345), pixels(345));
    tbAbort = makeButton("tbAbort", QStringLiteral("Abort"), QStringLiteral("Abort Find Text Procedure"), tbMain);
    // The button spans 48 to 768 twips and so covers both the Go button (60 to 372) and the report
    // button (408 to 753). While a search runs it takes their place, which is why onScanStarted
    // raises it as well as showing it.
    tbAbort->setGeometry(pixels(48), pixels(30), pixels(720), pixels(345));
    tbAbort->hide();
    lblSearchFor = makeBoldLabel("lblSearchFor", QStringLiteral("What to find:"), tbMain);
    placeLabel(lblSearchFor, pixels(960), pixels(60), pixels(1680), pixels(285));
    cbSearchFor = makeSearchBox("cbSearchFor",
                                QStringLiteral("Type in the string you are want to search for.  You may click the "
                                               "button to the right for regular expression help."),
                                tbMain);
    cbSearchFor->move(pixels(2685), pixels(30));
    cmdRegularExpression = makeButton("cmdRegularExpression", QStringLiteral("?"),
                                      QStringLiteral("Choose regular expression symbol(s)"), tbMain);
    cmdRegularExpression->resize(pixels(312), pixels(312));

    // Second toolbar row.
    tbMain2 = new QFrame(page0);
    tbMain2->setObjectName(QStringLiteral("tbMain2"));
    tbMain2->setFixedHeight(pixels(420));
    Label5 = makeBoldLabel("Label5", QStringLiteral("In Files/File Types:"), tbMain2);
    placeLabel(Label5, pixels(705), pixels(60), pixels(1830), pixels(285));
    cbFileExt = makeSearchBox("cbFileExt", QString(), tbMain2);
    cbFileExt->setGeometry(pixels(2565), pixels(30), pixels(1404), pixels(345));
    cbFileExt->setEditText(QStringLiteral("*.*"));
    Label6 = makeBoldLabel("Label6", QStringLiteral("In Folder:"), tbMain2);
    placeLabel(Label6, pixels(4320), pixels(60), pixels(930), pixels(285));
    cbDirectory = makeSearchBox("cbDirectory",
                                QStringLiteral("Type the directory you want the search to begin in, or click the "
                                               "\"...\" button to the right to browse for a directory."),
                                tbMain2);
    cbDirectory->move(pixels(5280), pixels(30));
    cmdSelectFolder =
        makeButton("cmdSelectFolder", QStringLiteral("..."), QStringLiteral("Select Folder to Search In"), tbMain2);
    cmdSelectFolder->resize(pixels(312), pixels(312));

    // The three grids and the two dividers.
    fgFileWithHit = makeGrid("fgFileWithHit", page0);
    fgFileWithHit->horizontalHeader()->hide();
    fgFileWithHit->setColumnCount(2);
    lblDividerSecondary = new DividerLabel(Qt::Horizontal, QStringLiteral("lblDividerSecondary"), page0);
    fgFiles = makeGrid("fgFiles", page0);
    fgFiles->setToolTip(QStringLiteral("Hint: Doubleclick to see file at this location"));
    lblDividerPrimary = new DividerLabel(Qt::Horizontal, QStringLiteral("lblDividerPrimary"), page0);
    fgErrorMessages = makeGrid("fgErrorMessages", page0);
    fgErrorMessages->hide();
    for (DividerLabel* divider : {lblDividerSecondary, lblDividerPrimary}) {
        QPalette green = divider->palette();
        green.setColor(QPalette::Window, QColor(0, 255, 0));
        green.setColor(QPalette::WindowText, Qt::black);
        divider->setPalette(green);
        divider->setFrameShape(QFrame::Box);
        divider->setFixedHeight(pixels(72));
        // The drop usually lands on a grid's inner viewport, so the parents are climbed until one
        // of the three grids is found. The point is then mapped into that grid and turned into
        // twips, the unit of the layout code. A drop elsewhere ends the loop without effect.
        connect(divider, &DividerLabel::dropped, this, [this, divider](QWidget* target, const QPoint& at) {
            for (QWidget* w = target; w; w = w->parentWidget()) {
                auto* grid = qobject_cast<QTableWidget*>(w);
                if (grid == fgFileWithHit || grid == fgFiles || grid == fgErrorMessages) {
                    const QPoint inGrid = target->mapTo(grid, at);
                    dividerDropped(grid, divider->objectName(), twips(inGrid.y()));
                    return;
                }
            }
        });
    }
    fgFiles->setColumnCount(5);
    fgFiles->setColumnWidth(0, pixels(600));
    fgFiles->setColumnWidth(1, pixels(5700));
    fgFiles->setColumnWidth(2, pixels(700));
    fgFiles->setColumnWidth(3, pixels(700));
    fgFiles->setColumnWidth(4, pixels(8100));
    fgErrorMessages->setColumnCount(2);
    fgErrorMessages->setColumnWidth(0, pixels(600));
    fgErrorMessages->setColumnWidth(1, pixels(14000));
    connect(fgFiles, &QTableWidget::cellDoubleClicked, this, [this](int, int) { fgFiles_DblClick(); });

    // The symbol list lies on the window itself, hidden.
    lbRegular = new QListWidget(this);
    lbRegular->setObjectName(QStringLiteral("lbRegular"));
    lbRegular->addItems({QStringLiteral("? - Match 0 or 1 character"), QStringLiteral("* - Match 0 or more characters"),
                         QStringLiteral("[] - Match any 1 character included with the brackets"),
                         QStringLiteral("^ - Match must be at the beginning of the string"),
                         QStringLiteral("$ - Match must be at the end of the string"),
                         QStringLiteral("\\ - Literal character to match the character followng \\")});
    lbRegular->setBackgroundRole(QPalette::Button);
    lbRegular->resize(pixels(3915), pixels(1500));
    lbRegular->hide();
    lbRegular->installEventFilter(this);
    connect(lbRegular, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { lbRegular_Click(); });

    // Page 1: the option boxes.
    auto box = [this](const char* name, const QString& caption, const QString& tip, int top) {
        auto* check = new QCheckBox(caption, frameCF[1]);
        check->setObjectName(QLatin1String(name));
        check->setToolTip(tip);
        check->setGeometry(pixels(240), pixels(top), pixels(6000), pixels(300));
        return check;
    };
    cbCaseSensitive = box("cbCaseSensitive", QStringLiteral("&Case Sensitive"),
                          QStringLiteral("Check to find the exact upper and lower case matching search string."), 240);
    cbRegularExpression = box("cbRegularExpression", QStringLiteral("R&egular Expression"),
                              QStringLiteral("Check to support regular expression matching."), 600);
    cbWholeWordOnly = box("cbWholeWordOnly", QStringLiteral("&Whole word only"),
                          QStringLiteral("Check to find instances of the search string that have nothing but spaces "
                                         "on either side of it."),
                          960);
    cbLookInSubfolders =
        box("cbLookInSubfolders", QStringLiteral("&Look in subfolders"),
            QStringLiteral("To search sub-directories of the Directory specified, check this box."), 1320);
    cbDontStreamResults = box("cbDontStreamResults", QStringLiteral("Show &all findings at end of search (Faster)"),
                              QStringLiteral("Check to show all findings after search is complete.  Un-check to "
                                             "stream results as they are found."),
                              1680);
    cbBeepWhenDone = box("cbBeepWhenDone", QStringLiteral("&Beep When Done"),
                         QStringLiteral("Check to beep when done to notify you of completion."), 2040);
    cbSupportOfficeDocs =
        box("cbSupportOfficeDocs", QStringLiteral("&Support MS Word and Excel"),
            QStringLiteral("Check if you are going to be search through Excel or Word documents."), 2400);
    // These five options are passed to the control as soon as they change. The streaming and beep
    // boxes are left out because the window reads them itself when it needs them.
    for (QCheckBox* check :
         {cbCaseSensitive, cbRegularExpression, cbWholeWordOnly, cbLookInSubfolders, cbSupportOfficeDocs})
        connect(check, &QCheckBox::toggled, this, [this, check](bool) { optionClicked(check); });

    // Page 2: the report path.
    auto* reportLabel = new QLabel(QStringLiteral("Default Report Path and Name:"), frameCF[2]);
    reportLabel->setObjectName(QStringLiteral("lblDefaultReportCSV"));
    reportLabel->setGeometry(pixels(240), pixels(240), pixels(4000), pixels(285));
    txtDefaultReportCSV = new QLineEdit(frameCF[2]);
    txtDefaultReportCSV->setObjectName(QStringLiteral("txtDefaultReportCSV"));
    txtDefaultReportCSV->setProperty("Tag", QStringLiteral("TranslateFalse"));
    txtDefaultReportCSV->setGeometry(pixels(240), pixels(600), pixels(7000), pixels(330));
    cmdSelectReportFolderDefaultCSV =
        makeButton("cmdSelectReportFolderDefaultCSV", QStringLiteral("..."), QString(), frameCF[2]);
    cmdSelectReportFolderDefaultCSV->setGeometry(pixels(7300), pixels(600), pixels(400), pixels(330));

    // Status bar with its five panels.
    sbStatus = new QStatusBar(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    sbStatus->setSizeGripEnabled(false);
    // The texts fill panels 0 to 4 of the array, while panelText and setPanel count from 1. Number
    // 2 is the hit count, 3 the status message, which takes the spare width, and 5 the elapsed
    // time.
    const char* designTexts[5] = {"Hits Found:", "", "Ready To Find In Files!", "Total Scan Time:", ""};
    for (int i = 0; i < 5; ++i) {
        panels[i] = new QLabel(QLatin1String(designTexts[i]), sbStatus);
        panels[i]->setObjectName(QStringLiteral("sbStatusPanel%1").arg(i + 1));
        sbStatus->addWidget(panels[i], i == 2 ? 1 : 0);
    }
    layout->addWidget(sbStatus);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // This interval sets the pace of the whole display: how often hits are copied, the progress
    // text moves and the end of the search is noticed.
    Timer1->setInterval(25);
    connect(Timer1, &QTimer::timeout, this, &frmFindTextInFiles::Timer1_Timer);

    connect(cmdRefresh, &QToolButton::clicked, this, &frmFindTextInFiles::StartSearch);
    connect(tbAbort, &QToolButton::clicked, this, &frmFindTextInFiles::Abort);
    connect(cmdViewReport, &QToolButton::clicked, this, &frmFindTextInFiles::mnuReportTabDelimitedFile_Click);
    connect(cmdRegularExpression, &QToolButton::clicked, this, &frmFindTextInFiles::cmdRegularExpression_Click);
    connect(cmdSelectFolder, &QToolButton::clicked, this, &frmFindTextInFiles::cmdSelectFolder_Click);
    connect(cmdSelectReportFolderDefaultCSV, &QToolButton::clicked, this,
            &frmFindTextInFiles::cmdSelectReportFolderDefaultCSV_Click);
}

void frmFindTextInFiles::buildMenus()
{
    // Makes a menu entry, gives it a name and connects its handler. Entries without a key skip the
    // shortcut part.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& key, auto slot) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            action->setShortcut(key);
            // Several document windows share the main window: a key belongs
            // to the window that has the focus.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // With this shortcut context Qt looks for focus inside the widgets that hold the
            // action. Adding it to the window makes the key work wherever the focus is in the
            // window; in the menu alone it would not.
            addAction(action);
        }
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // The main window is looked up when the entry is chosen, not when the menu is built. In a
    // window that stands alone, the entry then does nothing.
    auto forward = [](void (frmMainMDI::*handler)()) {
        return [handler] {
            if (frmMainMDI* main = mainWindow())
                (main->*handler)();
        };
    };

    QMenu* file = mnuBar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    mnuCompareFiles = item(file, "mnuCompareFiles", QStringLiteral("Compare &Files"), CommandKey(u"mnuCompareFiles"),
                           forward(&frmMainMDI::mnuCompareFiles_Click));
    mnuCompareFolders = item(file, "mnuCompareFolders", QStringLiteral("Compare Folders"),
                             CommandKey(u"mnuCompareFolders"), forward(&frmMainMDI::mnuCompareFolders_Click));
    mnuFindTextInFiles = item(file, "mnuFindTextInFiles", QStringLiteral("Find Text In Files"),
                              CommandKey(u"mnuFindTextInFiles"), forward(&frmMainMDI::mnuFindTextInFiles_Click));
    QMenu* fileNew = file->addMenu(QStringLiteral("&New"));
    fileNew->setObjectName(QStringLiteral("mnuNew"));
    mnuNewCompareFiles = item(fileNew, "mnuNewCompareFiles", QStringLiteral("Compare Files Viewer"), {},
                              forward(&frmMainMDI::mnuNewCompareFiles_Click));
    mnuNewCompareFolders = item(fileNew, "mnuNewCompareFolders", QStringLiteral("Compare Folders Viewer"), {},
                                forward(&frmMainMDI::mnuNewCompareFolders_Click));
    mnuNewFindTextInFiles = item(fileNew, "mnuNewFindTextInFiles", QStringLiteral("Find Text In Files Viewer"), {},
                                 forward(&frmMainMDI::mnuNewFindTextInFiles_Click));
    file->addSeparator();
    // Inside the main window the surrounding subwindow is closed, which closes this widget in
    // turn; a window on its own closes directly. Both ways reach closeEvent, where the settings
    // are saved.
    mnuClose = item(file, "mnuClose", QStringLiteral("&Close"), {}, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    file->addSeparator();
    mnuExit = item(file, "mnuExit", QStringLiteral("E&xit"), {}, forward(&frmMainMDI::mnuExit_Click));

    QMenu* view = mnuBar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    mnuRefresh = item(view, "mnuRefresh", QStringLiteral("Refres&h Find Text Viewer"), CommandKey(u"mnuRefresh"),
                      [this] { StartSearch(); });
    mnuFont = item(view, "mnuFont", QStringLiteral("Change &Font"), {}, [this] { Change_Font(true); });
    // The report reports no failure of its own: one from the menu or F2
    // leaves nothing behind.
    mnuReport = item(view, "mnuReport", QStringLiteral("&Report"), CommandKey(u"mnuReport"),
                     [this] { mnuReportTabDelimitedFile_Click(); });
    view->addSeparator();
    mnuLanguage = item(view, "mnuLanguage", QStringLiteral("Lan&guage"), {}, forward(&frmMainMDI::mnuLanguage_Click));

    QMenu* window = mnuBar->addMenu(QStringLiteral("&Window"));
    window->setObjectName(QStringLiteral("mnuWindow"));
    mnuWindowCascase =
        item(window, "mnuWindowCascase", QStringLiteral("&Cascade"), {}, forward(&frmMainMDI::mnuWindowCascase_Click));
    mnuWindowTileHorizontal = item(window, "mnuWindowTileHorizontal", QStringLiteral("Tile &Horizontal"), {},
                                   forward(&frmMainMDI::mnuWindowTileHorizontal_Click));
    mnuWindowTileVertical = item(window, "mnuWindowTileVertical", QStringLiteral("&Tile Vertical"), {},
                                 forward(&frmMainMDI::mnuWindowTileVertical_Click));
    window->addSeparator();
    mnuWindowList = window->addMenu(QStringLiteral("Open &Windows"));
    mnuWindowList->setObjectName(QStringLiteral("mnuWindowList"));
    // The submenu is filled just before it opens, so it reflects the windows open at that moment
    // and not those present when the menu was built.
    connect(mnuWindowList, &QMenu::aboutToShow, this, [this] {
        if (frmMainMDI* main = mainWindow())
            main->fillOpenWindowsMenu(mnuWindowList);
    });

    QMenu* help = mnuBar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpFile = item(help, "mnuHelpFile", QStringLiteral("&Help File"), CommandKey(u"mnuHelpFile"),
                       forward(&frmMainMDI::mnuHelpFile_Click));
    mnuHelpOnLine = item(help, "mnuHelpOnLine", QStringLiteral("Web Help (most up to date)"), {},
                         forward(&frmMainMDI::mnuHelpOnLine_Click));
    mnuAbout = item(help, "mnuAbout", QStringLiteral("&About"), {}, forward(&frmMainMDI::mnuAbout_Click));
    help->addSeparator();
    mnuProductHomePage = item(help, "mnuProductHomePage", QStringLiteral("Product Home Page"), {},
                              forward(&frmMainMDI::mnuProductHomePage_Click));
    mnuProductUpdates = item(help, "mnuProductUpdates", QStringLiteral("Product &Updates"), {},
                             forward(&frmMainMDI::mnuProductUpdates_Click));
    mnuBrevantHomePage = item(help, "mnuBrevantHomePage", QStringLiteral("Brevant, Inc. Home page"), {},
                              [this] { OpenPageOrTell(CompareFilesCommands::makerHomePageAddress(), this); });
}

// Runs at the end of the constructor, once the widgets and menus it translates exist. The three
// search boxes change font only when the language is not English and the user's LCID is 1041.
void frmFindTextInFiles::Form_Load()
{
    TranslateForm(this);
    if (gsLanguage != QLatin1String("English") && giUserLCID == 1041) {
        const QFont mincho(QStringLiteral("MS Mincho"), 9);
        for (QComboBox* box : {cbSearchFor, cbFileExt, cbDirectory})
            box->setFont(mincho);
    }
}

// --- Setup, lists and the option boxes ------------------------------------------

void frmFindTextInFiles::Setup(const QString& description, bool bLoadFormState)
{
    sDescription = description;
    Seekloom1->SetThreadPriority(0);
    mclnSearchPath.clear();
    mclnFileExt.clear();
    mclnSearchFor.clear();
    ReadIniFile(bLoadFormState);
    SetupGrids();
}

// Reacts to toggled, so a box set from code counts as well: when lbRegular_Click ticks the regular
// expression box, the control learns of it here. While gbFillingGUI is set the boxes are being
// filled from the control, and passing the values back would be pointless.
void frmFindTextInFiles::optionClicked(QCheckBox* box)
{
    if (gbFillingGUI)
        return;
    const bool on = box->isChecked();
    if (box == cbCaseSensitive)
        Seekloom1->SetCaseSensitive(on);
    else if (box == cbRegularExpression)
        Seekloom1->SetRegularExpression(on);
    else if (box == cbWholeWordOnly)
        Seekloom1->SetWholeWordOnly(on);
    else if (box == cbLookInSubfolders)
        Seekloom1->SetLookInSubfolders(on);
    else if (box == cbSupportOfficeDocs)
        Seekloom1->SetSupportOfficeDocs(on);
}

// Fills the option boxes from the control and the three drop-downs from their lists. The five
// search options thus come from the control and not from the INI section. The earlier value of
// gbFillingGUI is put back at the end, so a call made during another fill doesn't end that one
// early.
void frmFindTextInFiles::UpdateGUI()
{
    const bool filling = gbFillingGUI;
    gbFillingGUI = true;
    cbSupportOfficeDocs->setChecked(Seekloom1->SupportOfficeDocs());
    cbCaseSensitive->setChecked(Seekloom1->CaseSensitive());
    cbLookInSubfolders->setChecked(Seekloom1->LookInSubfolders());
    cbWholeWordOnly->setChecked(Seekloom1->WholeWordOnly());
    cbRegularExpression->setChecked(Seekloom1->RegularExpression());
    const std::pair<QComboBox*, const QStringList*> boxes[] = {
        {cbDirectory, &mclnSearchPath}, {cbFileExt, &mclnFileExt}, {cbSearchFor, &mclnSearchFor}};
    // The lists are added from the back: a, b, c appears as c, b, a, and c is selected. An empty
    // list leaves its box without entries.
    for (const auto& [box, list] : boxes) {
        box->clear();
        if (list->isEmpty())
            continue;
        for (qsizetype i = list->size() - 1; i >= 0; --i)
            box->addItem(list->at(i));
        box->setCurrentIndex(0);
    }
    gbFillingGUI = filling;
}

// --- Searching ---------------------------------------------------------------------

void frmFindTextInFiles::StartSearch()
{
    const QString iniFile = settingsFile();
    Seekloom1->SetSearchPath(cbDirectory->currentText());
    findtext::AddUniqueItemToCollection(mclnSearchPath, cbDirectory->currentText());
    findtext::WriteCollectionToIniFile(iniFile, QStringLiteral("SearchPath"), mclnSearchPath);

    // A blank file type is replaced by *.* in the box itself, so the user sees what was searched
    // and the recent list gets that value too.
    if (cbFileExt->currentText().trimmed().isEmpty())
        cbFileExt->setEditText(QStringLiteral("*.*"));
    Seekloom1->SetSearchExt(cbFileExt->currentText());
    findtext::AddUniqueItemToCollection(mclnFileExt, cbFileExt->currentText());
    findtext::WriteCollectionToIniFile(iniFile, QStringLiteral("FileExt"), mclnFileExt);

    Seekloom1->SetSearchString(cbSearchFor->currentText());
    findtext::AddUniqueItemToCollection(mclnSearchFor, cbSearchFor->currentText());
    findtext::WriteCollectionToIniFile(iniFile, QStringLiteral("SearchFor"), mclnSearchFor);

    // The boxes are the final word on the options at the start of a search, even where
    // optionClicked was skipped because the window was being filled.
    Seekloom1->SetSupportOfficeDocs(cbSupportOfficeDocs->isChecked());
    Seekloom1->SetCaseSensitive(cbCaseSensitive->isChecked());
    Seekloom1->SetLookInSubfolders(cbLookInSubfolders->isChecked());
    Seekloom1->SetWholeWordOnly(cbWholeWordOnly->isChecked());
    Seekloom1->SetRegularExpression(cbRegularExpression->isChecked());
    BeginSearch();
}

// Repeats the search with what the control already holds; unlike StartSearch it neither reads the
// boxes nor touches the recent lists.
void frmFindTextInFiles::Refresh_View()
{
    BeginSearch();
}

void frmFindTextInFiles::BeginSearch()
{
    // Has to be cleared before new hits are copied. Left set from an earlier abort, it would end
    // the first batch after a single row, since AddHitsToGrid tests it right after hit 0.
    m_aborted = false;
    mlStartTick = platform::tickCount();
    SetupGrids();
    // SetupGrids leaves one blank row for the look of an idle window. It must go before hits are
    // added: the first hit has to land in row 0, because fgFiles_DblClick uses the row number as
    // the hit index.
    fgFiles->setRowCount(0);
    setPanel(5, QStringLiteral("..."));
    Seekloom1->Begin();
}

// Brings the hit and error lists back to their starting state: headers, one blank hit row, no
// errors and the hit counter at zero. Setup and BeginSearch both use it. The header labels are set
// before their alignment because setHorizontalHeaderLabels creates the header items that are then
// changed.
void frmFindTextInFiles::SetupGrids()
{
    fgFiles->setRowCount(0);
    fgFiles->setHorizontalHeaderLabels({QStringLiteral("#"), Translate(QStringLiteral("File")),
                                        Translate(QStringLiteral("Line")), Translate(QStringLiteral("Col")),
                                        Translate(QStringLiteral("Item Found"))});
    fgFiles->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignCenter);
    for (int c = 1; c < 5; ++c)
        fgFiles->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // A ratio of 1 stands for a closed error list. The last real ratio is kept for the next
    // opening: 0.7 moves into dDividerPrimaryRatioLast and the ratio becomes 1; a second call
    // finds 1 and leaves the stored 0.7 alone.
    if (dDividerPrimaryRatio != 1)
        dDividerPrimaryRatioLast = dDividerPrimaryRatio;
    dDividerPrimaryRatio = 1;

    fgErrorMessages->setRowCount(0);
    fgErrorMessages->setHorizontalHeaderLabels(
        {QStringLiteral("#"), Translate(QStringLiteral("Warning or Error found")) + QLatin1Char(' ')});
    fgErrorMessages->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignCenter);
    fgErrorMessages->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // A new window shows one blank row below the header.
    fgFiles->setRowCount(1);
    fgFiles->setCurrentCell(0, 1);
    fgErrorMessages->setCurrentCell(-1, 1);

    Change_Font(false);
    Form_Resize();
    // AddHitsToGrid starts copying at this index, so it goes back to zero together with the grid.
    mlHitsShown = 0;
}

// Keeps exactly one override cursor per window. The end of a search can be reported by the timer,
// onScanCompleted, Abort, closeEvent and the destructor; without the early return a second restore
// would take off a cursor set by someone else.
void frmFindTextInFiles::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Starts the timer that moves the hits, so nothing reaches the grid before the control has
// reported its start. Showing the Abort button also arms the Esc key, since Form_KeyPress goes by
// its visibility.
void frmFindTextInFiles::onScanStarted()
{
    tbAbort->show();
    tbAbort->raise();
    Timer1->start();
    setPanel(2, QStringLiteral("0"));
    setPanel(3, Translate(QStringLiteral("Search In Process...")));
    setBusy(true);
}

// Row heights follow column 1, the path in the hit list and the message in the error list. The
// error list is measured only while it is open.
void frmFindTextInFiles::sizeGridsAfterSearch()
{
    if (dDividerPrimaryRatio != 1)
        SizeRowsOfMSFlexGrid(fgErrorMessages, 1);
    SizeRowsOfMSFlexGrid(fgFiles, 1);
}

// One tick of the display during a search. While the control is active it adds up to 100 hits,
// unless the user wants them at the end; the first tick that finds the control idle does the
// finishing work: remaining hits, total time, button, cursor and row heights.
void frmFindTextInFiles::Timer1_Timer()
{
    // A batch lets the window process events; a tick meanwhile waits for
    // the next one, so no hit is copied twice.
    if (m_inBatch)
        return;
    setPanel(3, ProgressDots(Translate(QStringLiteral("Search In Progress. Press ESC to abort."))));
    const bool active = Seekloom1->SearchActive();
    if (active) {
        if (!cbDontStreamResults->isChecked())
            AddHitsToGrid(100);
    } else {
        // Stopped before the last copy, because that copy processes events and could otherwise let
        // further ticks in. The 0 asks for the hits still missing, which is the full set when
        // streaming is off.
        Timer1->stop();
        AddHitsToGrid(0);
        setPanel(3, QStringLiteral("Scan Completed"));
        // From here on the variable holds the duration and no longer the start. A start at 5000
        // and an end at 7600 leave 2600 ms, shown as 3 seconds.
        mlStartTick = std::llabs(mlStartTick - platform::tickCount());
        setPanel(5, FormatElapsedTime(roundedSeconds(mlStartTick), 1, panelText(5)));
        tbAbort->hide();
        setBusy(false);
        if (cbBeepWhenDone->isChecked())
            QApplication::beep();
        sizeGridsAfterSearch();
    }
    // The control is asked again because the batch above processed events and the search may have
    // ended meanwhile. The counter restarts at 0 and is raised to 1 in the same tick, so the time
    // is refreshed every 16 handled ticks, at best about every 400 ms.
    if (Seekloom1->SearchActive() && lTimerTicks > 15) {
        lTimerTicks = 0;
        setPanel(5,
                 FormatElapsedTime(roundedSeconds(std::llabs(mlStartTick - platform::tickCount())), 1, panelText(5)));
    }
    ++lTimerTicks;
}

// Copies the next hits from the control into the hit list, at most lMaxHits of them, or the rest
// when that is 0 or less. The count is read once, so hits found during the batch wait for the next
// one. m_inBatch blocks a nested call, which could otherwise come from the events processed inside
// the loop.
void frmFindTextInFiles::AddHitsToGrid(long lMaxHits)
{
    if (m_inBatch)
        return;
    m_inBatch = true;
    const long count = Seekloom1->SearchCount();
    if (lMaxHits <= 0)
        lMaxHits = count - mlHitsShown;
    // With 100 hits shown, a limit of 100 and 130 found, the last index is the smaller of 199 and
    // 129, so 30 rows are added. With nothing new the last index lies before the first and the
    // loop doesn't run.
    const long last = std::min(mlHitsShown + lMaxHits - 1, count - 1);
    for (long i = mlHitsShown; i <= last; ++i) {
        QString path, text;
        int line = 0, column = 0;
        // A hit the control can't deliver ends the batch without being counted, so the next batch
        // tries the same index again.
        if (!Seekloom1->GetFileData(int(i), path, line, column, text))
            break;
        const int row = fgFiles->rowCount();
        fgFiles->insertRow(row);
        setCell(fgFiles, row, 0, QString::number(row + 1));
        setCell(fgFiles, row, 1, path);
        setCell(fgFiles, row, 2, QString::number(line));
        setCell(fgFiles, row, 3, QString::number(column));
        setCell(fgFiles, row, 4, text);
        ++mlHitsShown;
        // At indexes 0, 25, 50 and so on the count is shown and events are handled, so the window
        // repaints and Esc or the Abort button can take effect in a long batch.
        if (i % 25 == 0) {
            setPanel(2, QString::number(mlHitsShown));
            QCoreApplication::processEvents();
            // An abort or a close meanwhile keeps the rest out of the grid.
            if (m_closed || m_aborted)
                break;
        }
    }
    setPanel(2, QString::number(mlHitsShown));
    // Runs while m_inBatch is still set, so a timer tick handled here returns at once and doesn't
    // start another batch.
    QCoreApplication::processEvents();
    m_inBatch = false;
}

// Handles the control's own report of the end. The timer is deliberately left alone: its next tick
// finds the control idle, copies the hits still missing and writes the total time.
void frmFindTextInFiles::onScanCompleted()
{
    tbAbort->hide();
    setBusy(false);
    setPanel(3, QStringLiteral("Scan Completed"));
    if (cbBeepWhenDone->isChecked())
        QApplication::beep();
    sizeGridsAfterSearch();
}

// Opens the error list with the ratio it had last. If the ratio is not 1 the list is already open,
// and a second error must not undo a divider position the user has chosen since.
void frmFindTextInFiles::showErrorGrid()
{
    if (dDividerPrimaryRatio != 1)
        return;
    fgErrorMessages->show();
    dDividerPrimaryRatio = dDividerPrimaryRatioLast;
    Form_Resize();
}

void frmFindTextInFiles::addErrorRow(const QString& text)
{
    const int row = fgErrorMessages->rowCount();
    fgErrorMessages->insertRow(row);
    setCell(fgErrorMessages, row, 0, QString::number(row + 1));
    setCell(fgErrorMessages, row, 1, text);
}

// Opens the error list and adds the message as a row. The three listed codes each concern one
// entry box and abort the search; other codes just add their row, and the search goes on.
void frmFindTextInFiles::onError(int errorCode, const QString& errorString)
{
    showErrorGrid();
    const QString prefix = Translate(QStringLiteral("Error")) + QStringLiteral(": ");
    // With text in the box the control's own message is shown, followed by that text if withText
    // is set: code 509 with "abc" gives "Error: ", the message and " abc". With an empty box the
    // fixed, translated hint is shown instead.
    auto refusal = [&](QComboBox* box, bool withText, const char* emptyText) {
        Abort();
        if (!box->currentText().isEmpty())
            addErrorRow(prefix + errorString + (withText ? QStringLiteral(" ") + box->currentText() : QString()));
        else
            addErrorRow(prefix + Translate(QLatin1String(emptyText)));
    };
    switch (errorCode) {
    case 507: refusal(cbSearchFor, true, "Search string is empty, change 'What To Find' entry"); break;
    case 508: refusal(cbDirectory, false, "Folder not specified. Change 'Folder' entry"); break;
    case 509: refusal(cbFileExt, true, "File Type not specified. Change 'File Types' entry. i.e. '*.DOC'"); break;
    default: addErrorRow(prefix + errorString); break;
    }
}

// Ends a search at the user's wish or after a refused entry, so it must also work when nothing is
// running. With the timer stopped, hits not yet copied stay out of the grid; the rows already
// there remain.
void frmFindTextInFiles::Abort()
{
    // Set first, so that a batch waiting in processEvents, from which this call may come, stops as
    // soon as it regains control.
    m_aborted = true;
    Seekloom1->Abort();
    setBusy(false);
    Timer1->stop();
    setPanel(3, Translate(QStringLiteral("Scan Aborted")));
    tbAbort->hide();
    if (dDividerPrimaryRatio != 1) {
        SizeRowsOfMSFlexGrid(fgErrorMessages, 1);
        SizeRowsOfMSFlexGrid(fgFiles, 1);
    }
}

// Handles Esc (27) and ignores other keys. The visible Abort button is the sign that a search can
// be aborted, so Esc does nothing to an idle window.
void frmFindTextInFiles::Form_KeyPress(int keyAscii)
{
    if (keyAscii != 27)
        return;
    if (tbAbort->isVisible())
        Abort();
    // The symbol list closes on Esc as well.
    if (lbRegular->isVisible() && lbRegular->hasFocus())
        lbRegular->hide();
}

void frmFindTextInFiles::cmdSelectFolder_Click()
{
    const QString folder = PickFolder(this, cbDirectory->currentText());
    // An empty result from the picker leaves the folder as it was. The new folder reaches the
    // control and the recent list when StartSearch runs.
    if (!folder.isEmpty())
        cbDirectory->setEditText(folder);
}

// --- Hit view ------------------------------------------------------------------------

void frmFindTextInFiles::fgFiles_DblClick()
{
    const int r = fgFiles->currentRow();
    if (r < 0)
        return;
    QString path, text;
    int line = 0, column = 0;
    if (!Seekloom1->GetFileData(r, path, line, column, text))
        return;
    // One pass over the markers: a "%1" in the path or the text stays as it is.
    setWindowTitle(QStringLiteral("FILE: %1 LINE: %2 COL: %3 ITEM: %4")
                       .arg(path, QString::number(line), QString::number(column), text));
    QString show = path;
    // With Office support on, the document is saved as text to the temporary file and that file is
    // shown. If this fails the original path is tried as plain text. The window title keeps the
    // original path in both cases.
    if (Seekloom1->SupportOfficeDocs() && Seekloom1->SaveOfficeDocAsText(path, demoTempPath()))
        show = demoTempPath();
    WriteFileToMSFlexGrid(fgFileWithHit, show, line);
    SizeRowsOfMSFlexGrid(fgFileWithHit, 0);
}

// Loads the lines around a hit into the grid, scrolls to them and marks the hit. It returns false,
// after a message, when the file can't be read or the marked row lies beyond the lines loaded: row
// 12 of 10 loaded rows counts as not found, although those 10 rows stay in the grid.
bool frmFindTextInFiles::WriteFileToMSFlexGrid(QTableWidget* dGrid, const QString& sFileName, int lineNumber)
{
    dGrid->clearContents();
    dGrid->setRowCount(0);
    findtext::HitViewLines lines;
    const bool read = findtext::ReadHitViewLines(sFileName, lineNumber, &lines);
    const int shown = read ? int(lines.rows.size()) : 0;
    dGrid->setRowCount(shown);
    for (int i = 0; i < shown; ++i)
        setCell(dGrid, i, 0, lines.rows.at(i));
    if (!read || lines.markedRow >= shown) {
        const QString text =
            Translate(QStringLiteral("File Name")) + QStringLiteral(":  ") + sFileName + QStringLiteral("  ")
            + Translate(QStringLiteral("Not Found or can't open!")) + QStringLiteral("\n\n")
            + Translate(QStringLiteral("It may be a binary file.")) + QStringLiteral("\n\n")
            + Translate(QStringLiteral("For office docs make sure to check SUPPORT OFFICE DOCS in search options"));
        platform::ui::message(text, QApplication::applicationName(), platform::ui::Icon::Information,
                              platform::ui::Buttons::Ok, platform::ui::Answer::Ok, this);
        return false;
    }
    dGrid->scrollToItem(dGrid->item(lines.topRow, 0), QAbstractItemView::PositionAtTop);
    // The mark goes to column 1 only if that is the current column; in other cases, including no
    // current cell (-1), it goes to column 0, where the text is.
    platform::ui::markHitCell(dGrid, lines.markedRow, dGrid->currentColumn() == 1 ? 1 : 0);
    return true;
}

// Makes rows taller where the text of useColumn is wider than the column. Rows that fit keep the
// height they have, so earlier heights are not reduced. Nothing is done for a column the grid
// doesn't have, or for a font sized in pixels, whose point size Qt reports as -1.
void frmFindTextInFiles::SizeRowsOfMSFlexGrid(QTableWidget* flx, int useColumn)
{
    if (flx->font().pointSizeF() <= 0 || useColumn >= flx->columnCount())
        return;
    flx->setUpdatesEnabled(false);
    const QFontMetrics metrics(flx->font());
    const int columnWidth = flx->columnWidth(useColumn);
    // The last row keeps its height.
    for (int i = 0; i < flx->rowCount() - 1; ++i) {
        const QTableWidgetItem* item = flx->item(i, useColumn);
        if (!item)
            continue;
        const int w = metrics.horizontalAdvance(item->text());
        if (w <= columnWidth)
            continue;
        const int k = findtext::RowTextLines(w, columnWidth);
        // RowTextLines gives the number of lines for the text width. Each line takes the font
        // height plus one pixel: at a height of 14 and 3 lines the row becomes 45 pixels.
        flx->setRowHeight(i, (metrics.height() + 1) * k);
    }
    flx->setUpdatesEnabled(true);
}

// With true the user picks a font first, and a cancelled choice leaves everything as it is; with
// false the current gridFont is simply applied again, as SetupGrids does. The layout is redone
// afterwards because the hit view's row heights depend on the font.
void frmFindTextInFiles::Change_Font(bool bShowDialog)
{
    if (bShowDialog) {
        QFont chosen = gridFont;
        // Stays false when no chooser is installed and the program runs without interaction, so no
        // dialog opens there and the font is kept.
        bool ok = false;
        if (fontChooser())
            ok = fontChooser()(chosen, this);
        else if (!platform::ui::isNonInteractive())
            chosen = QFontDialog::getFont(&ok, gridFont, this);
        if (!ok)
            return;
        gridFont = chosen;
    }
    for (QTableWidget* grid : {fgFileWithHit, fgFiles, fgErrorMessages}) {
        grid->setUpdatesEnabled(false);
        grid->setFont(gridFont);
        grid->setUpdatesEnabled(true);
    }
    Form_Resize();
}

// --- Symbol list, report and tab strip ----------------------------------------------

void frmFindTextInFiles::cmdRegularExpression_Click()
{
    lbRegular->raise();
    // The button's own coordinates within its row, applied on the window.
    lbRegular->move(cmdRegularExpression->x() - lbRegular->width(), cmdRegularExpression->y());
    lbRegular->show();
    lbRegular->setFocus();
}

// Puts the chosen symbol into the search text and turns regular expressions on, since the symbols
// would otherwise be searched for literally. The box's toggled signal passes the option on to the
// control.
void frmFindTextInFiles::lbRegular_Click()
{
    cbRegularExpression->setChecked(true);
    QString text = cbSearchFor->currentText();
    // The row numbers follow the order in which buildWindow fills the list, so both must change
    // together. The start anchor goes in front and the others at the end: "abc" becomes "^abc"
    // with row 3 and "abc[]" with row 2.
    switch (lbRegular->currentRow()) {
    case 0: text += QLatin1Char('?'); break;
    case 1: text += QLatin1Char('*'); break;
    case 2: text += QStringLiteral("[]"); break;
    case 3: text.prepend(QLatin1Char('^')); break;
    case 4: text += QLatin1Char('$'); break;
    case 5: text += QLatin1Char('\\'); break;
    default: break;
    }
    cbSearchFor->setEditText(text);
    lbRegular->hide();
    if (QLineEdit* edit = cbSearchFor->lineEdit()) {
        // Leaves the cursor after the last character with nothing selected, so that further typing
        // extends the text and doesn't replace it.
        edit->deselect();
        edit->setCursorPosition(int(text.size()));
    }
}

// The control writes the report from its own results, so it includes hits that are not in the grid
// yet. An installed viewer gets the path instead of the text editor.
void frmFindTextInFiles::mnuReportTabDelimitedFile_Click()
{
    const QString path = txtDefaultReportCSV->text();
    Seekloom1->SaveDataToTabFile(path);
    // The path goes to the editor as one argument, never through a shell.
    if (reportViewer())
        reportViewer()(path);
    else
        OpenInTextEditorOrTell(path, this);
}

void frmFindTextInFiles::cmdSelectReportFolderDefaultCSV_Click()
{
    int filterIndex = 1;
    const QString file = PickFile(this, Translate(QStringLiteral("Pick Find Text Report File")),
                                  Translate(QStringLiteral("Tab delimited")) + QStringLiteral("|*.CSV"), filterIndex);
    // Only the text box changes here; the path is stored when the window closes, and an empty
    // result from the picker keeps the old one.
    if (!file.isEmpty())
        txtDefaultReportCSV->setText(file);
}

void frmFindTextInFiles::ts_Click()
{
    lbRegular->hide();
}

// --- Layout ----------------------------------------------------------------------------

void frmFindTextInFiles::Form_Resize()
{
    if (isMinimized() || gbMainWindowClosing || !ts)
        return;
    findtext::LayoutInput in;
    in.scaleWidth = twips(width());
    in.scaleHeight = twips(height() - mnuBar->sizeHint().height());
    in.statusHeight = twips(sbStatus->sizeHint().height());
    in.tbMainHeight = twips(tbMain->height());
    in.tbMain2Height = twips(tbMain2->height());
    in.dividerHeight = twips(lblDividerPrimary->height());
    in.regularButtonWidth = twips(cmdRegularExpression->width());
    in.folderButtonWidth = twips(cmdSelectFolder->width());
    in.primaryRatio = dDividerPrimaryRatio;
    in.secondaryRatio = dDividerSecondaryRatio;
    const findtext::LayoutResult r = findtext::ComputeLayout(in);
    auto px = [this](const QRect& t) {
        return QRect(pixels(t.x()), pixels(t.y()), pixels(t.width()), pixels(t.height()));
    };
    tbMain->setGeometry(px(r.tbMain).adjusted(0, 0, 0, 0));
    tbMain2->setGeometry(px(r.tbMain2));
    cmdRegularExpression->move(pixels(r.regularButtonLeft), cmdRegularExpression->y());
    // A negative width means there is no room for the box, so it keeps its present size. Likewise,
    // grids and dividers missing from the result keep their present places.
    if (r.searchForWidth >= 0)
        cbSearchFor->resize(pixels(r.searchForWidth), pixels(345));
    cmdSelectFolder->move(pixels(r.folderButtonLeft), cmdSelectFolder->y());
    if (r.directoryWidth >= 0)
        cbDirectory->resize(pixels(r.directoryWidth), pixels(345));
    if (r.dividerPrimary)
        lblDividerPrimary->setGeometry(px(*r.dividerPrimary));
    if (r.dividerSecondary)
        lblDividerSecondary->setGeometry(px(*r.dividerSecondary));
    if (r.hitView) {
        fgFileWithHit->setGeometry(px(*r.hitView));
        fgFileWithHit->setColumnWidth(0, pixels(r.hitViewColumn0));
        fgFileWithHit->setColumnWidth(1, pixels(findtext::kHitViewFillerColumn));
        // The column width was just changed, and with it the number of lines long text needs, so
        // the row heights are worked out again.
        SizeRowsOfMSFlexGrid(fgFileWithHit, 0);
    }
    if (r.hitList)
        fgFiles->setGeometry(px(*r.hitList));
    if (r.errorList)
        fgErrorMessages->setGeometry(px(*r.errorList));
}

// Turns a divider dropped on a grid into new ratios. The divider is known by its object name, so
// the names given in buildWindow must match those here; an unknown divider or grid is ignored. y
// is in twips from the top of the target grid, like the heights passed along.
void frmFindTextInFiles::dividerDropped(QTableWidget* grid, const QString& sourceName, double y)
{
    findtext::DropInput in;
    if (sourceName == QLatin1String("lblDividerSecondary"))
        in.divider = findtext::Divider::Secondary;
    else if (sourceName == QLatin1String("lblDividerPrimary"))
        in.divider = findtext::Divider::Primary;
    else
        return;
    if (grid == fgFileWithHit)
        in.target = findtext::DropTarget::HitView;
    else if (grid == fgFiles)
        in.target = findtext::DropTarget::HitList;
    else if (grid == fgErrorMessages)
        in.target = findtext::DropTarget::ErrorList;
    else
        return;
    in.y = y;
    in.measuredHeight = findtext::MeasuredDropHeight(twips(height() - mnuBar->sizeHint().height()),
                                                     twips(sbStatus->sizeHint().height()), twips(tbMain->height()),
                                                     twips(tbMain2->height()));
    in.primaryRatio = dDividerPrimaryRatio;
    in.secondaryRatio = dDividerSecondaryRatio;
    in.hitViewHeight = twips(fgFileWithHit->height());
    in.dividerSecondaryHeight = twips(lblDividerSecondary->height());
    in.dividerPrimaryHeight = twips(lblDividerPrimary->height());
    const findtext::DropResult r = findtext::ApplyDividerDrop(in);
    dDividerPrimaryRatio = r.primaryRatio;
    dDividerSecondaryRatio = r.secondaryRatio;
    // The ratios are stored in either case, but the window is laid out again only if the drop asks
    // for it.
    if (r.layout)
        Form_Resize();
}

// --- Settings ----------------------------------------------------------------------------

void frmFindTextInFiles::ReadIniFile(bool bLoadFormState)
{
    const QString file = settingsFile();
    const QString& section = sDescription;
    auto text = [&](const QString& key, const QString& def) {
        return TrimAtNull(platform::ini::readString(file, section, key, def));
    };
    LoadFormPosition(this);
    if (bLoadFormState) {
        // Inside the main window, state and place belong to the surrounding subwindow. SaveIniFile
        // makes the same choice, so the saved numbers fit the widget they are applied to.
        QWidget* placed = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
        const double dpi = placed->logicalDpiX();
        const int state = platform::ini::readInt(file, section, QStringLiteral("WindowState"), 0);
        if (state == 1)
            placed->setWindowState(Qt::WindowMinimized);
        else if (state == 2)
            placed->setWindowState(Qt::WindowMaximized);
        // The saved place is applied only to a window in its normal state; setting a geometry on a
        // minimized or maximized one would clash with that state. The values are twips: the
        // default width of 6500 is about 433 pixels at 96 DPI.
        if (!(placed->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
            auto px = [&](const char* key, int def) {
                return platform::twipsToPixels(platform::ini::readInt(file, section, QLatin1String(key), def), dpi);
            };
            const int left = px("Left", 0);
            const int top = px("Top", 200);
            const int w = px("Width", 6500);
            const int h = px("Height", 6500);
            placed->setGeometry(left, top, w, h);
        }
    }
    // The window starts with the error list closed; the saved ratio goes into
    // dDividerPrimaryRatioLast and takes effect when showErrorGrid opens the list.
    dDividerPrimaryRatio = 1;
    dDividerPrimaryRatioLast =
        findtext::RatioFromText(text(QStringLiteral("dDividerPrimaryRatioLast"), findtext::kRatioUnset), 0.85);
    dDividerSecondaryRatio =
        findtext::RatioFromText(text(QStringLiteral("dDividerSecondaryRatio"), findtext::kRatioUnset), 0.5);
    const int fileDefaults[5] = {600, 5700, 700, 700, 8100};
    for (int c = 0; c < 5; ++c) {
        const int width = findtext::WholeNumberHalfEven(
            text(QStringLiteral("fgFiles.ColWidth(%1)").arg(c), QString::number(fileDefaults[c])), fileDefaults[c]);
        // A negative width in the file is treated as 0, which Qt can take as a column width.
        fgFiles->setColumnWidth(c, pixels(std::max(0, width)));
    }
    const int errorDefaults[2] = {600, 14000};
    for (int c = 0; c < 2; ++c) {
        const int width = findtext::WholeNumberHalfEven(
            text(QStringLiteral("fgErrorMessages.ColWidth(%1)").arg(c), QString::number(errorDefaults[c])),
            errorDefaults[c]);
        fgErrorMessages->setColumnWidth(c, pixels(std::max(0, width)));
    }
    cbDontStreamResults->setChecked(
        findtext::ReadUnlessFalse(text(QStringLiteral("cbDontStreamResults"), QStringLiteral("FALSE"))));
    cbBeepWhenDone->setChecked(findtext::ReadOnlyTrue(text(QStringLiteral("cbBeepWhenDone"), QStringLiteral("FALSE"))));
    findtext::ReadIniFileIntoCollection(file, QStringLiteral("SearchPath"), mclnSearchPath);
    findtext::ReadIniFileIntoCollection(file, QStringLiteral("FileExt"), mclnFileExt);
    findtext::ReadIniFileIntoCollection(file, QStringLiteral("SearchFor"), mclnSearchFor);
    txtDefaultReportCSV->setText(text(QStringLiteral("txtDefaultReportCSV"), reportDefault()));
    gridFont.setFamily(text(QStringLiteral("FontName"), QStringLiteral("Courier New")));
    const int size = findtext::WholeNumberHalfEven(text(QStringLiteral("FontSize"), QStringLiteral("8")), 8);
    // QFont accepts only point sizes above 0, so other values fall back to 8.
    gridFont.setPointSize(size > 0 ? size : 8);
    gridFont.setBold(findtext::ReadUnlessFalse(text(QStringLiteral("FontBold"), QStringLiteral("FALSE"))));
    gridFont.setItalic(findtext::ReadUnlessFalse(text(QStringLiteral("FontItalic"), QStringLiteral("FALSE"))));
    UpdateGUI();
}

// Writes what ReadIniFile reads from the window's own section, in the same units and under the
// same keys. The recent lists are not included because StartSearch stores them, and neither are
// the five search options held by the control.
void frmFindTextInFiles::SaveIniFile()
{
    QWidget* placed = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    const Qt::WindowStates states = placed->windowState();
    const int state = (states & Qt::WindowMinimized) ? 1 : (states & Qt::WindowMaximized) ? 2 : 0;
    QList<QPair<QString, QString>> values;
    values.append({QStringLiteral("WindowState"), QString::number(state)});
    // Left, Top, Width and Height are written only in the normal state. A window closed while
    // maximized leaves the earlier entries in the file, so its last normal place isn't replaced by
    // the full-screen one.
    if (state == 0) {
        const QRect g = placed->geometry();
        const double dpi = placed->logicalDpiX();
        values.append({QStringLiteral("Left"), QString::number(platform::pixelsToTwips(g.x(), dpi))});
        values.append({QStringLiteral("Top"), QString::number(platform::pixelsToTwips(g.y(), dpi))});
        values.append({QStringLiteral("Width"), QString::number(platform::pixelsToTwips(g.width(), dpi))});
        values.append({QStringLiteral("Height"), QString::number(platform::pixelsToTwips(g.height(), dpi))});
    }
    const QLocale locale;
    // While the error list is closed the ratio is just the marker 1, so the remembered one is
    // saved instead. With 0.7 remembered and the list closed, 0.7 is written.
    const double primary = dDividerPrimaryRatio != 1 ? dDividerPrimaryRatio : dDividerPrimaryRatioLast;
    values.append({QStringLiteral("dDividerPrimaryRatioLast"), locale.toString(primary, 'g', 15)});
    values.append({QStringLiteral("dDividerSecondaryRatio"), locale.toString(dDividerSecondaryRatio, 'g', 15)});
    for (int c = 0; c < 5; ++c)
        values.append({QStringLiteral("fgFiles.ColWidth(%1)").arg(c), QString::number(twips(fgFiles->columnWidth(c)))});
    for (int c = 0; c < 2; ++c)
        values.append({QStringLiteral("fgErrorMessages.ColWidth(%1)").arg(c),
                       QString::number(twips(fgErrorMessages->columnWidth(c)))});
    values.append({QStringLiteral("cbDontStreamResults"), boolText(cbDontStreamResults->isChecked())});
    values.append({QStringLiteral("cbBeepWhenDone"), boolText(cbBeepWhenDone->isChecked())});
    values.append({QStringLiteral("txtDefaultReportCSV"), txtDefaultReportCSV->text()});
    values.append({QStringLiteral("FontName"), gridFont.family()});
    values.append({QStringLiteral("FontSize"), locale.toString(gridFont.pointSizeF(), 'g', 15)});
    values.append({QStringLiteral("FontBold"), boolText(gridFont.bold())});
    values.append({QStringLiteral("FontItalic"), boolText(gridFont.italic())});
    platform::ini::writeStrings(settingsFile(), sDescription, values);
}

// --- Window life and events -------------------------------------------------------------

QString frmFindTextInFiles::panelText(int panel) const
{
    return panels[panel - 1]->text();
}

void frmFindTextInFiles::setPanel(int panel, const QString& text)
{
    panels[panel - 1]->setText(text);
}

void frmFindTextInFiles::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

bool frmFindTextInFiles::eventFilter(QObject* watched, QEvent* event)
{
    // The page can change size apart from the window, for instance when the tab strip's height
    // changes, and its contents are laid out again then.
    if (watched == frameCF[0] && event->type() == QEvent::Resize)
        Form_Resize();
    if (watched == lbRegular) {
        // A focus loss closes the symbol list. Esc does too, and through Form_KeyPress it also
        // aborts a running search. Returning true uses up the key, so it doesn't travel on to
        // keyPressEvent and get handled twice.
        if (event->type() == QEvent::FocusOut)
            lbRegular->hide();
        else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            Form_KeyPress(27);
            lbRegular->hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmFindTextInFiles::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Form_KeyPress(27);
        return;
    }
    QWidget::keyPressEvent(event);
}

// The closing work is done once, even if further close events arrive. m_closed is set first, as it
// also tells a batch waiting in processEvents to stop adding rows. The settings are saved only if
// Setup has given a section name; without one there is no place to store them.
void frmFindTextInFiles::closeEvent(QCloseEvent* event)
{
    if (!m_closed) {
        m_closed = true;
        Timer1->stop();
        if (!sDescription.isEmpty())
            SaveIniFile();
        setBusy(false);
    }
    event->accept();
}

// Lets the window registry create find-text windows on demand. The factory makes them without a
// parent and without calling Setup, so both are left to the code that asks for the window.
void RegisterFindTextWindow()
{
    DocumentWindowRegistry::setFactory(kTypeFindText, [] { return new frmFindTextInFiles; });
}
