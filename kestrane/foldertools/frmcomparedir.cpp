/*
 * Runs the compare-folders window: it takes two folders and a set of options, has a Matchloom
 * engine compare them, and shows the results as grid rows. RefreshDiffViewer() checks the input,
 * hands the options to the engine and starts it; Timer1 then polls the result source and
 * FillResultsGrid() turns new results into rows. That loop yields to the event loop, so commands
 * that would replace the grid or destroy the window first ask fillingRows(), and AbortedDirCompare
 * and m_closing tell the loop to stop. Setup() must run before a comparison, since it creates CDO
 * and the first grid.
 */
#include "kestrane/foldertools/frmcomparedir.h"

#include "kestrane/common/globals.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/common/modutilityfile.h"
#include "kestrane/common/modutilitystring.h"
#include "kestrane/mainwindow/documentwindowregistry.h"
#include "kestrane/mainwindow/frmmainmdi.h"
#include "kestrane/widgets/frmpromptwithdisableoption.h"
#include "kestrane/widgets/modpickfolder.h"
#include "kestrane/widgets/modutilityform.h"
#include "kestrane/widgets/translateform.h"
#include "matchloom/control/cmatchloomctrl.h"
#include "platform/core/folders.h"
#include "platform/core/ini.h"
#include "platform/core/twips.h"
#include "platform/core/ui.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The most rows one tick of Timer1 moves into the grid while the engine is still running, so that
// each tick stays short. The final fill passes 0 instead and takes everything.
const int kStreamLimit = 20;
// The tail of the window's settings section name. UpdateCaption() removes it, so the section
// "2_CompareDir" shows as "(2)" in the title.
const QString kSuffix = QStringLiteral("_CompareDir");

// The results of the window's own engine.
class EngineResultSource : public FolderResultSource
{
public:
    // Keeps a plain pointer and owns nothing: the engine is a child of the window and has to
    // outlive this object.
    explicit EngineResultSource(matchloom::CMatchloomCtrl* engine)
        : m_engine(engine)
    {}
    int count() const override { return m_engine->DirCompareResultsCount(); }
    bool get(int index, FolderResult& r) const override
    {
        return m_engine->DirCompareResultsGet(index, r.FileName, r.DirMaster, r.DirSource, r.IsFile, r.OnlyInSource,
                                              r.OnlyInMaster, r.SizeDifferent, r.DateDifferent, r.ContentDifferent);
    }
    bool active() const override { return m_engine->DirCompareActive(); }

private:
    matchloom::CMatchloomCtrl* m_engine;
};

// Sets the program-wide filling flag for a scope and gives back the old
// value on every way out.
class FillingGuard
{
public:
    FillingGuard()
        : m_saved(gbFillingGUI)
    {
        // The handlers of the option boxes return early while this flag is set, so filling the
        // boxes from the options does not write back into the options. The destructor restores the
        // saved value and not false, which lets guards nest.
        gbFillingGUI = true;
    }
    ~FillingGuard() { gbFillingGUI = m_saved; }

private:
    bool m_saved;
};

QString settingsFile()
{
    return gsIniFile;
}

QString readText(const QString& section, const QString& key, const QString& def)
{
    return TrimAtNull(platform::ini::readString(settingsFile(), section, key, def));
}

// The tab report's default path: the program folder's KestraneReport.CSV,
// unless a compare-files window writes its comma-separated report there
// (as it does by default): then KestraneFolderReport.CSV, so the two
// reports never overwrite each other.
QString defaultTabReportPath()
{
    const QString shared = platform::joinPath(platform::programDataFolder(), QStringLiteral("KestraneReport.CSV"));
    // Without any compare-files section the answer stays true and the folder report gets its own
    // name. With sections present, a single one that uses the shared path is enough. A section
    // that lacks the key counts as using it, because the shared path is the default of the read.
    bool collides = true; // a first compare-files window writes there
    for (const QString& section : platform::ini::sections(settingsFile())) {
        if (!section.endsWith(QLatin1String("_CompareFile"), Qt::CaseInsensitive))
            continue;
        collides = false;
        if (readText(section, QStringLiteral("msgReportFileCSV_MD"), shared) == shared) {
            collides = true;
            break;
        }
    }
    return collides ? platform::joinPath(platform::programDataFolder(), QStringLiteral("KestraneFolderReport.CSV"))
                    : shared;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// Reads a recent-folder list again with paths compared exactly: folders
// whose names differ only in case are different folders here.
void readFolderList(clsMRU& list, const QString& section)
{
    // The marker is the default of the read, so it comes back for a missing key. Such a number is
    // skipped and does not end the list, so gaps in the numbering do no harm.
    const QString noEntry = QStringLiteral("+-!#");
    list.clnMRU.clear();
    for (int n = 1; n <= 20; ++n) {
        const QString value =
            TrimAtNull(platform::ini::readString(settingsFile(), section, section + QString::number(n), noEntry, 500));
        if (value == noEntry || value.isEmpty())
            continue;
        // Removing before appending keeps one entry per folder, at its latest place: the keys A,
        // B, A give the list B, A.
        list.clnMRU.removeAll(value);
        list.clnMRU.append(value);
    }
}

// Inside the main window the form sits in an MDI sub-window, and that frame carries the position,
// size and minimised or maximised state. Reading and saving must both go through here, otherwise
// they would deal with different rectangles.
QWidget* placedWidget(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub;
    return window;
}

bool japaneseSystem()
{
    return gsLanguage != QLatin1String("English") && giUserLCID == 1041;
}

QString defaultFontName()
{
    // On a Japanese system with another language than English the grid
    // takes the Japanese interface font.
    if (japaneseSystem())
        return QStringLiteral("MS UI Gothic");
    return QStringLiteral("Courier New");
}

// The grid font in the Japanese character set. A Qt font has no character
// set; what it stands for is that Japanese names are drawn with Japanese
// glyphs. So when the chosen family does not write Japanese, an installed
// family that does is put behind it, instead of whatever fallback the
// system would pick (often a Chinese one). The chosen family stays first
// and is what the settings keep.
QFont withJapaneseCharset(QFont font)
{
    if (QFontDatabase::writingSystems(font.family()).contains(QFontDatabase::Japanese))
        return font;
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    if (japanese.isEmpty())
        return font;
    // A font made from one name may report an empty family list. The chosen family is then put in
    // first, since otherwise the Japanese one would become the first choice and not the fallback.
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    families << japanese.first();
    font.setFamilies(families);
    return font;
}

// The widgets are created without a parent; they get one from the widget that owns the layout,
// which then deletes them.
QLabel* legendKey(QHBoxLayout* layout, const QColor& colour, const QString& text)
{
    auto* box = new QLabel;
    box->setFixedSize(13, 13);
    box->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
    layout->addWidget(box);
    auto* label = new QLabel(text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    layout->addWidget(label);
    layout->addSpacing(16);
    return label;
}

} // namespace

// The controls are built before connectOptionHandlers(), which connects to them, and before
// TranslateForm(), which is given the finished form. CDO and the grid do not exist yet when the
// constructor ends: Setup() makes them.
frmCompareDir::frmCompareDir(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCompareDir"));
    setWindowTitle(QStringLiteral("Compare Folders"));
    Matchloom1 = new matchloom::CMatchloomCtrl(QStringLiteral("MVO_COMPARE_DIR_MLQ1"), this);
    m_engineSource = std::make_unique<EngineResultSource>(Matchloom1);
    // Rows are read through m_source and not from the engine directly, so another
    // FolderResultSource can take its place. Starting and aborting still go to Matchloom1.
    m_source = m_engineSource.get();
    const char* widthKeys[] = {"mlCol1Width_CD", "mlCol2Width_CD", "mlCol3Width_CD", "mlCol4Width_CD",
                               "mlCol5Width_CD"};
    // Every column gets its settings key and a default, both as text and as the current value, so
    // the widths can be used even before a settings file is read.
    for (size_t i = 0; i < m_colWidths.size(); ++i) {
        m_colWidths[i].Description = QLatin1String(widthKeys[i]);
        m_colWidths[i].Default = QString::number(m_dummyWidths[i]);
        m_colWidths[i].setData(m_dummyWidths[i]);
    }
    m_gridFont = QFont(defaultFontName(), 8);

    buildControls();
    buildPopup();
    connectOptionHandlers();
    // BuildFolderRow() calls this while a row is being built, and only for a differing pair with
    // text comparison on. The time it takes is therefore spent inside the fill loop.
    m_comparer = [this](const QString& original, const QString& modified, long& c, long& a, long& d) {
        return CompareTextualContentOfTwoFiles(original, modified, c, a, d);
    };
    connect(Matchloom1, &matchloom::CMatchloomCtrl::DirCompareStarted, this,
            &frmCompareDir::Matchloom1_DirCompareStarted);
    connect(Matchloom1, &matchloom::CMatchloomCtrl::OnError, this, &frmCompareDir::Matchloom1_OnError);
    connect(Matchloom1, &matchloom::CMatchloomCtrl::DirCompareCompleted, this,
            &frmCompareDir::Matchloom1_DirCompareCompleted);

    Timer1 = new QTimer(this);
    // Timer1 is only prepared here and starts with the engine's start event. timerGUI, by
    // contrast, runs for the whole life of the window.
    Timer1->setInterval(25);
    connect(Timer1, &QTimer::timeout, this, &frmCompareDir::Timer1_Timer);
    timerGUI = new QTimer(this);
    timerGUI->setInterval(1500);
    connect(timerGUI, &QTimer::timeout, this, &frmCompareDir::timerGUI_Timer);
    timerGUI->start();

    TranslateForm(this);
    resize(720, 520);
}

frmCompareDir::~frmCompareDir()
{
    // Override cursors belong to the whole application and are stacked. A window destroyed during
    // a run has to take its own one back, or the busy pointer would stay for good.
    if (m_waitCursor)
        QApplication::restoreOverrideCursor();
}

// --- Controls ----------------------------------------------------------------

void frmCompareDir::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("mnuBar"));
    buildMenus(menuBar);
    outer->setMenuBar(menuBar);

    ts = new QTabWidget(this);
    frameCF[0] = buildComparePage();
    frameCF[1] = buildOptionsPage();
    frameCF[2] = buildReportPage();
    ts->addTab(frameCF[0], QStringLiteral("Compare Folders"));
    ts->addTab(frameCF[1], QStringLiteral("Compare Options"));
    ts->addTab(frameCF[2], QStringLiteral("Report Options"));
    outer->addWidget(ts, 1);

    tbLegend = buildLegend();
    outer->addWidget(tbLegend);

    sbStatus = new QStatusBar(this);
    sbStatus->setSizeGripEnabled(false);
    const char* texts[] = {"Hits Found:", "", "Ready To Compare Folders!", "Total Time:", ""};
    const int stretch[] = {0, 1, 2, 0, 1};
    // Panels are numbered from 1 in their object names and in setPanel(), but from 0 in the array:
    // panel 3, the status text, is panels[2].
    for (size_t i = 0; i < panels.size(); ++i) {
        panels[i] = new QLabel(QLatin1String(texts[i]), sbStatus);
        panels[i]->setObjectName(QStringLiteral("sbStatusPanel%1").arg(i + 1));
        sbStatus->addWidget(panels[i], stretch[i]);
    }
    outer->addWidget(sbStatus);
}

QWidget* frmCompareDir::buildComparePage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    tbMain = new QToolBar(page);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    QStyle* st = style();
    tbRefresh = tbMain->addAction(st->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Refresh"));
    tbRefresh->setObjectName(QStringLiteral("tbRefresh"));
    tbRefresh->setToolTip(QStringLiteral("Refresh Display and show differences (F5)"));
    connect(tbRefresh, &QAction::triggered, this, [this] { RefreshDiffViewer(); });
    tbViewReport = tbMain->addAction(st->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Report"));
    tbViewReport->setObjectName(QStringLiteral("tbViewReport"));
    tbViewReport->setToolTip(QStringLiteral("Show differences in a report (F2)"));
    connect(tbViewReport, &QAction::triggered, this, &frmCompareDir::mnuReportTabDelimitedFile_Click);
    tbSwap = tbMain->addAction(st->standardIcon(QStyle::SP_ArrowRight), QStringLiteral("Swap"));
    tbSwap->setObjectName(QStringLiteral("tbSwap"));
    tbSwap->setToolTip(QStringLiteral("Swap the Original and Modified Documents (F9)"));
    connect(tbSwap, &QAction::triggered, this, &frmCompareDir::mnuSwap_Click);
    tbAbort = tbMain->addAction(st->standardIcon(QStyle::SP_BrowserStop), QStringLiteral("Abort"));
    tbAbort->setObjectName(QStringLiteral("tbAbort"));
    tbAbort->setToolTip(QStringLiteral("Abort Compare"));
    tbAbort->setVisible(false);
    connect(tbAbort, &QAction::triggered, this, &frmCompareDir::Abort);
    tbMain->addSeparator();
    cbFileExt = new QComboBox;
    cbFileExt->setObjectName(QStringLiteral("cbFileExt"));
    cbFileExt->setEditable(true);
    cbFileExt->setMinimumWidth(140);
    // The event filter is what makes Enter in this box start a comparison.
    cbFileExt->installEventFilter(this);
    tbMain->addWidget(cbFileExt);
    // The hint beside the file-type box, the patterns in bold.
    const struct
    {
        const char* name;
        const char* text;
        bool bold;
    } hint[] = {
        {"lblFileTypes", "File Types:", false},        {"lblFileTypesExample", "(i.e. ", false},
        {"lblFileTypesOne", "\"*.DOC\"", true},        {"lblFileTypesOr", "or multiple", false},
        {"lblFileTypesMany", "\"*.TXT *.XLS\"", true}, {"lblFileTypesEnd", ")", false},
    };
    for (const auto& piece : hint) {
        auto* label = new QLabel(QString::fromLatin1(piece.text));
        label->setObjectName(QString::fromLatin1(piece.name));
        if (piece.bold) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
        label->setContentsMargins(2, 0, 2, 0);
        tbMain->addWidget(label);
    }
    layout->addWidget(tbMain);

    auto* folderRow = new QWidget(page);
    folderRow->setObjectName(QStringLiteral("folderRow"));
    cmdBrowseOriginal = new QPushButton(QStringLiteral("Original"), folderRow);
    cmdBrowseOriginal->setObjectName(QStringLiteral("cmdBrowseOriginal"));
    cmdBrowseOriginal->setIcon(st->standardIcon(QStyle::SP_DirOpenIcon));
    cmdBrowseModified = new QPushButton(QStringLiteral("Modified"), folderRow);
    cmdBrowseModified->setObjectName(QStringLiteral("cmdBrowseModified"));
    cmdBrowseModified->setIcon(st->standardIcon(QStyle::SP_DirOpenIcon));
    cbSelectOriginal = new QComboBox(folderRow);
    cbSelectOriginal->setObjectName(QStringLiteral("cbSelectOriginal"));
    cbSelectOriginal->setEditable(true);
    cbSelectOriginal->setProperty("Tag", QStringLiteral("TranslateFalse"));
    cbSelectModified = new QComboBox(folderRow);
    cbSelectModified->setObjectName(QStringLiteral("cbSelectModified"));
    cbSelectModified->setEditable(true);
    cbSelectModified->setProperty("Tag", QStringLiteral("TranslateFalse"));
    // This row has no layout: layoutFolderRow() places its children by hand. The height is
    // therefore fixed here, from the taller of button and box plus a margin of two pixels above
    // and below, and the event filter reports each change of width.
    folderRow->setFixedHeight(qMax(cmdBrowseOriginal->sizeHint().height(), cbSelectOriginal->sizeHint().height()) + 4);
    folderRow->installEventFilter(this);
    layout->addWidget(folderRow);
    connect(cmdBrowseOriginal, &QPushButton::clicked, this, [this] { cmdBrowse_Click(cbSelectOriginal); });
    connect(cmdBrowseModified, &QPushButton::clicked, this, [this] { cmdBrowse_Click(cbSelectModified); });
    // The caption follows the text while it is being typed, so it can name a folder that has not
    // been checked or compared yet.
    connect(cbSelectOriginal, &QComboBox::editTextChanged, this, &frmCompareDir::UpdateCaption);
    connect(cbSelectModified, &QComboBox::editTextChanged, this, &frmCompareDir::UpdateCaption);

    auto* gridHolder = new QWidget(page);
    // ClearGridbox() finds this widget by its object name and casts its layout to QVBoxLayout, so
    // neither may change alone. The grid itself is missing here; it is inserted at position 0,
    // above the error list.
    gridHolder->setObjectName(QStringLiteral("gridHolder"));
    auto* gridLayout = new QVBoxLayout(gridHolder);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    lstErrorMessages = new QListWidget(gridHolder);
    lstErrorMessages->setObjectName(QStringLiteral("lstErrorMessages"));
    lstErrorMessages->setVisible(false);
    gridLayout->addWidget(lstErrorMessages);
    layout->addWidget(gridHolder, 1);
    return page;
}

QWidget* frmCompareDir::buildOptionsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // Makes a box with its object name, caption and optional tooltip; a null tip leaves the
    // tooltip out. The box has no parent until it is added to a layout.
    auto box = [](const char* name, const char* caption, const char* tip) {
        auto* b = new QCheckBox(QString::fromUtf8(caption));
        b->setObjectName(QLatin1String(name));
        if (tip)
            b->setToolTip(QString::fromUtf8(tip));
        return b;
    };
    cbShowOnlyInMaster = box("cbShowOnlyInMaster", "Show Files that are only in the &ORIGINAL Folder",
                             "If files only exist in the ORIGINAL directory, display them in the results");
    cbShowOnlyInSource = box("cbShowOnlyInSource", "Show Files that are only in the &MODIFIED Folder",
                             "If files only exist in the MODIFIED directory, display them in the results");
    cbCompareFileContents =
        box("cbCompareFileContents", "&Compare File Contents (Slower)",
            "If a file exists in both the ORIGINAL and MODIFIED directory, compare contents and display results.");
    cbLookInSubfolders = box("cbLookInSubfolders", "&Look in SubFolders",
                             "When comparing directories (folders), look in the sub-folders as well");
    cbDontStreamResults = box("cbDontStreamResults", "Show all findings at &END of search (Faster)",
                              "You can have the results stream out as they come, or all at the end of the comparison.");
    cbBeepWhenDone =
        box("cbBeepWhenDone", "&Beep When Done", "When comparison is complete, make a beep sound to notify you.");
    cbShowSameInBothPlaces =
        box("cbShowSameInBothPlaces", "Show Files whose Binary Con&tent are the SAME in both places",
            "If two files are shown to be the same, display this file in the results");
    cbIgnoreDateDifferences = box("cbIgnoreDateDifferences", "Ignore Date Differences", nullptr);
    cbShowDifferentInBothPlaces =
        box("cbShowDifferentInBothPlaces", "Show Files whose Binary Content are &DIFFERENT in both places",
            "If two files are shown to be different, show them in the results.");
    cbCompareFileTextualContents = box("cbCompareFileTextualContents",
                                       "Check Textual Content If Binary Content Is Shown To Differ (Slower)", nullptr);
    cbCreateReport = box("cbCreateReport", "Create REPORT When Textual Differences Found", nullptr);

    for (QCheckBox* b : {cbShowOnlyInMaster, cbShowOnlyInSource, cbCompareFileContents, cbLookInSubfolders,
                         cbDontStreamResults, cbBeepWhenDone})
        layout->addWidget(b);

    frameFileContent = new QGroupBox(QStringLiteral("File Content"));
    frameFileContent->setObjectName(QStringLiteral("frameFileContent"));
    auto* content = new QVBoxLayout(frameFileContent);
    for (QCheckBox* b : {cbShowSameInBothPlaces, cbIgnoreDateDifferences, cbShowDifferentInBothPlaces,
                         cbCompareFileTextualContents, cbCreateReport})
        content->addWidget(b);
    cmdTextCompareOptions = new QPushButton(QStringLiteral("Textual Compare Options"));
    cmdTextCompareOptions->setObjectName(QStringLiteral("cmdTextCompareOptions"));
    content->addWidget(cmdTextCompareOptions, 0, Qt::AlignLeft);
    auto* note = new QLabel(QStringLiteral("CONTENT includes File data, Size, and optionally Date"));
    QFont italic = note->font();
    italic.setItalic(true);
    note->setFont(italic);
    content->addWidget(note);

    // The report settings share one widget so that RefreshCompareOptionsGUI() can show or hide the
    // whole line with one call.
    frameReportOptions = new QWidget;
    frameReportOptions->setObjectName(QStringLiteral("frameReportOptions"));
    auto* report = new QHBoxLayout(frameReportOptions);
    report->setContentsMargins(0, 0, 0, 0);
    cmdReportOptions = new QPushButton(QStringLiteral("Report Options"));
    cmdReportOptions->setObjectName(QStringLiteral("cmdReportOptions"));
    report->addWidget(cmdReportOptions);
    report->addWidget(new QLabel(QStringLiteral("Report Folder")));
    txtReportFolder = new QLineEdit;
    txtReportFolder->setObjectName(QStringLiteral("txtReportFolder"));
    report->addWidget(txtReportFolder, 1);
    cmdSelectReportFolder = new QPushButton(QStringLiteral("..."));
    cmdSelectReportFolder->setObjectName(QStringLiteral("cmdSelectReportFolder"));
    cmdSelectReportFolder->setToolTip(QStringLiteral("Click On Me to browse for a file."));
    report->addWidget(cmdSelectReportFolder);
    content->addWidget(frameReportOptions);
    layout->addWidget(frameFileContent);
    layout->addStretch(1);
    return page;
}

QWidget* frmCompareDir::buildReportPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Default Report Path and Name:")));
    auto* row = new QHBoxLayout;
    txtDefaultReportCSV = new QLineEdit;
    txtDefaultReportCSV->setObjectName(QStringLiteral("txtDefaultReportCSV"));
    txtDefaultReportCSV->setProperty("Tag", QStringLiteral("TranslateFalse"));
    row->addWidget(txtDefaultReportCSV, 1);
    cmdSelectReportFolderDefaultCSV = new QPushButton(QStringLiteral("&..."));
    cmdSelectReportFolderDefaultCSV->setObjectName(QStringLiteral("cmdSelectReportFolderDefaultCSV"));
    row->addWidget(cmdSelectReportFolderDefaultCSV);
    layout->addLayout(row);
    layout->addStretch(1);
    return page;
}

QWidget* frmCompareDir::buildLegend()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("tbLegend"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(2, 2, 2, 2);
    barLayout->addStretch(1);
    frmLegend = new QWidget(bar);
    frmLegend->setObjectName(QStringLiteral("frmLegend"));
    auto* layout = new QHBoxLayout(frmLegend);
    layout->setContentsMargins(0, 0, 0, 0);
    cmdHideLegend = new QPushButton(QStringLiteral("&Hide"), frmLegend);
    cmdHideLegend->setObjectName(QStringLiteral("cmdHideLegend"));
    connect(cmdHideLegend, &QPushButton::clicked, this, &frmCompareDir::cmdHideLegend_Click);
    layout->addWidget(cmdHideLegend);
    layout->addSpacing(12);
    layout->addWidget(new QLabel(QStringLiteral("Legend:")));
    legendKey(layout, kOnlyInOriginalColour, QStringLiteral("= Only In Original Folder"));
    legendKey(layout, kOnlyInModifiedColour, QStringLiteral("= Only In Modified Folder"));
    legendKey(layout, kChangedColour, QStringLiteral("= File has changed"));
    barLayout->addWidget(frmLegend);
    barLayout->addStretch(1);
    return bar;
}

void frmCompareDir::connectOptionHandlers()
{
    // Connects a box to one option through a pointer to member. The option is changed only by a
    // user's click, since clicked() is not emitted by setChecked(). The inverted form serves the
    // box whose caption says the opposite of its option: ticking "Show all findings at END" sets
    // bStreamFindings to false.
    auto bind = [this](QCheckBox* box, clsVarBoolean clsCompareFolderOptions::*member, bool inverted) {
        connect(box, &QCheckBox::clicked, this, [this, member, inverted](bool ticked) {
            if (gbFillingGUI || !CDO)
                return;
            ((*CDO).*member).setData(inverted ? !ticked : ticked);
        });
    };
    bind(cbShowOnlyInMaster, &clsCompareFolderOptions::bShowOnlyInMaster, false);
    bind(cbShowOnlyInSource, &clsCompareFolderOptions::bShowOnlyInSource, false);
    bind(cbShowSameInBothPlaces, &clsCompareFolderOptions::bShowSameInBothPlaces, false);
    bind(cbIgnoreDateDifferences, &clsCompareFolderOptions::bIgnoreDateDifferences, false);
    bind(cbLookInSubfolders, &clsCompareFolderOptions::bDoSubDirectories, false);
    bind(cbBeepWhenDone, &clsCompareFolderOptions::bBeepWhenDone, false);
    bind(cbDontStreamResults, &clsCompareFolderOptions::bStreamFindings, true);
    // Has a handler of its own because it also shows or hides the group of options that matter
    // only while contents are compared.
    connect(cbCompareFileContents, &QCheckBox::clicked, this, [this](bool ticked) {
        if (gbFillingGUI || !CDO)
            return;
        CDO->bContentCompare.setData(ticked);
        frameFileContent->setVisible(ticked);
    });
    // These three boxes depend on one another. Their handlers change the options and then let
    // RefreshCompareOptionsGUI() redraw the whole chain, where bind() only stores a value.
    connect(cbShowDifferentInBothPlaces, &QCheckBox::clicked, this, &frmCompareDir::cbShowDifferentInBothPlaces_Click);
    connect(cbCompareFileTextualContents, &QCheckBox::clicked, this,
            &frmCompareDir::cbCompareFileTextualContents_Click);
    connect(cbCreateReport, &QCheckBox::clicked, this, &frmCompareDir::cbCreateReport_Click);
    connect(cmdTextCompareOptions, &QPushButton::clicked, this, [this] { ShowCompareFilesSettings(2); });
    connect(cmdReportOptions, &QPushButton::clicked, this, [this] { ShowCompareFilesSettings(3); });
    connect(cmdSelectReportFolder, &QPushButton::clicked, this, &frmCompareDir::cmdSelectReportFolder_Click);
    connect(cmdSelectReportFolderDefaultCSV, &QPushButton::clicked, this,
            &frmCompareDir::cmdSelectReportFolderDefaultCSV_Click);
}

// --- Set-up, settings --------------------------------------------------------

void frmCompareDir::Setup(const QString& description, bool bLoadFormState)
{
    // The order matters. The description names the settings section, so it is set before anything
    // is read; ClearGridbox() comes after the reading because it needs the loaded column widths
    // and the option that hides the date column.
    sDescription = description;
    ReadIniFile(bLoadFormState);
    ClearGridbox();
    lstErrorMessages->clear();
    lstErrorMessages->addItem(Translate(QStringLiteral("Error Event Messages Received")));
    if (cbFileExt->currentText().isEmpty())
        cbFileExt->setEditText(QStringLiteral("*.*"));
}

void frmCompareDir::ReadIniFile(bool bLoadFormState)
{
    const QString file = settingsFile();
    for (size_t i = 0; i < m_colWidths.size(); ++i) {
        m_colWidths[i].LoadStateFromFile(file, sDescription);
        // While there is no grid, columnWidthsTwips() returns these values, and ClearGridbox()
        // copies them back into m_colWidths. Without this line the loaded widths would be replaced
        // by the built-in ones at the first grid.
        m_dummyWidths[i] = m_colWidths[i].Data();
    }

    CDO = std::make_unique<clsCompareFolderOptions>();
    CDO->sDescription = sDescription;
    CDO->LoadStateFromFile(file);
    RefreshCompareOptionsGUI();

    if (bLoadFormState) {
        QWidget* w = placedWidget(this);
        const int state = platform::ini::readInt(file, sDescription, QStringLiteral("WindowState"), 0);
        if (state == 1)
            w->setWindowState(Qt::WindowMinimized);
        else if (state == 2)
            w->setWindowState(Qt::WindowMaximized);
        // A position is applied only to a window in its normal state; a state other than 1 or 2
        // counts as normal. The numbers are twips, 1440 to the inch, so at 96 dpi the default
        // width of 6500 comes to about 433 pixels.
        if (state != 1 && state != 2) {
            const double dpi = logicalDpiX();
            auto px = [&](const char* key, int def) {
                return platform::twipsToPixels(platform::ini::readInt(file, sDescription, QLatin1String(key), def),
                                               dpi);
            };
            const int left = px("Left", 0);
            const int top = px("Top", 200);
            const int width = px("Width", 6500);
            const int height = px("Height", 6500);
            w->setGeometry(left, top, width, height);
        }
    }

    mruOriginal.Setup(20, file, sDescription + QStringLiteral("mruOriginalFolder"));
    // Reads the list once more by exact comparison, so this has to follow Setup() and come before
    // the combo box is filled. The list of file types keeps what its Setup() gave it.
    readFolderList(mruOriginal, sDescription + QStringLiteral("mruOriginalFolder"));
    mruModified.Setup(20, file, sDescription + QStringLiteral("mruModifiedFolder"));
    readFolderList(mruModified, sDescription + QStringLiteral("mruModifiedFolder"));
    mruFileExt.Setup(20, file, sDescription + QStringLiteral("mruFileExt"));
    FillComboFromMRU(cbSelectOriginal, mruOriginal);
    FillComboFromMRU(cbSelectModified, mruModified);
    FillComboFromMRU(cbFileExt, mruFileExt);
    if (cbFileExt->currentText().isEmpty())
        cbFileExt->setEditText(QStringLiteral("*.*"));
    UpdateCaption();

    // Only the exact text "FALSE" hides the legend; a missing key or any other text shows it.
    const bool showLegend =
        readText(sDescription, QStringLiteral("ShowLegend"), QStringLiteral("TRUE")) != QLatin1String("FALSE");
    tbLegend->setVisible(showLegend);
    mnuViewLegend->setChecked(showLegend);

    txtDefaultReportCSV->setText(readText(sDescription, QStringLiteral("txtDefaultReportCSV"), defaultTabReportPath()));
    bNeverShowWhenCreateChecked =
        readText(sDescription, QStringLiteral("bNeverShowWhenCreateChecked"), QStringLiteral("FALSE")).toUpper()
        == QLatin1String("TRUE");
    const QString fontName = readText(sDescription, QStringLiteral("FontName"), defaultFontName());
    qint32 size = 8;
    // A text that is no number, zero and negative sizes all fall back to 8, because a QFont needs
    // a point size above zero.
    if (!clsVarLong::parseValue(readText(sDescription, QStringLiteral("FontSize"), QStringLiteral("8")), &size)
        || size <= 0)
        size = 8;
    m_gridFont = QFont(fontName, size);
    m_gridFont.setBold(readText(sDescription, QStringLiteral("FontBold"), QStringLiteral("FALSE"))
                       != QLatin1String("FALSE"));
    m_gridFont.setItalic(readText(sDescription, QStringLiteral("FontItalic"), QStringLiteral("FALSE"))
                         != QLatin1String("FALSE"));
}

// The current widths in twips, or the remembered ones while there is no grid. A hidden column
// counts as 0. This does not lose the date column's width, since ClearGridbox() always gives that
// column 900 twips and never reads its stored value.
std::array<int, 5> frmCompareDir::columnWidthsTwips() const
{
    std::array<int, 5> widths = m_dummyWidths;
    if (!fgFiles)
        return widths;
    const double dpi = logicalDpiX();
    for (int col = 0; col < 5; ++col)
        widths[size_t(col)] =
            fgFiles->isColumnHidden(col) ? 0 : platform::pixelsToTwips(fgFiles->columnWidth(col), dpi);
    return widths;
}

void frmCompareDir::SaveIniFile()
{
    // A window that never went through Setup() has neither a section to write to nor options to
    // save.
    if (sDescription.isEmpty() || !CDO)
        return;
    const QString file = settingsFile();
    const std::array<int, 5> widths = columnWidthsTwips();
    for (size_t i = 0; i < m_colWidths.size(); ++i) {
        m_colWidths[i].setData(widths[i]);
        m_colWidths[i].SaveStateToFile(file, sDescription);
    }
    CDO->SaveStateToFile(file);
    mruOriginal.ShutDown();
    mruModified.ShutDown();
    mruFileExt.ShutDown();

    QList<QPair<QString, QString>> values;
    // isHidden() tells whether the legend itself was switched off. isVisible() would also be false
    // whenever the window around it is not showing, and a wrong "FALSE" would be saved.
    values.append({QStringLiteral("ShowLegend"), boolText(!tbLegend->isHidden())});
    QWidget* w = placedWidget(this);
    const int state = w->isMinimized() ? 1 : w->isMaximized() ? 2 : 0;
    values.append({QStringLiteral("WindowState"), QString::number(state)});
    // The rectangle of a minimised or maximised window is not the one to come back to, so the four
    // position keys are left out of the write in those states.
    if (state == 0) {
        const double dpi = logicalDpiX();
        const QRect g = w->geometry();
        values.append({QStringLiteral("Left"), QString::number(platform::pixelsToTwips(g.x(), dpi))});
        values.append({QStringLiteral("Top"), QString::number(platform::pixelsToTwips(g.y(), dpi))});
        values.append({QStringLiteral("Width"), QString::number(platform::pixelsToTwips(g.width(), dpi))});
        values.append({QStringLiteral("Height"), QString::number(platform::pixelsToTwips(g.height(), dpi))});
    }
    values.append({QStringLiteral("txtDefaultReportCSV"), txtDefaultReportCSV->text()});
    values.append({QStringLiteral("bNeverShowWhenCreateChecked"), boolText(bNeverShowWhenCreateChecked)});
    values.append({QStringLiteral("FontName"), m_gridFont.family()});
    values.append({QStringLiteral("FontSize"), QString::number(m_gridFont.pointSizeF())});
    values.append({QStringLiteral("FontBold"), boolText(m_gridFont.bold())});
    values.append({QStringLiteral("FontItalic"), boolText(m_gridFont.italic())});
    platform::ini::writeStrings(file, sDescription, values);
}

void frmCompareDir::RefreshCompareOptionsGUI()
{
    if (!CDO)
        return;
    // Keeps handlers that check gbFillingGUI from taking these changes for the user's choices. The
    // guard lasts until the method returns, whichever way it does.
    FillingGuard filling;
    cbBeepWhenDone->setChecked(CDO->bBeepWhenDone);
    cbCompareFileContents->setChecked(CDO->bContentCompare);
    cbShowOnlyInMaster->setChecked(CDO->bShowOnlyInMaster);
    cbShowOnlyInSource->setChecked(CDO->bShowOnlyInSource);
    cbShowSameInBothPlaces->setChecked(CDO->bShowSameInBothPlaces);
    frameFileContent->setVisible(CDO->bContentCompare);

    // Everything that depends on another option is first switched off and then allowed again step
    // by step: different files, then text comparison, then reports. If bShowDifferentInBothPlaces
    // is false, the report box is shown unticked and disabled, even if bCreateReport were still
    // true.
    cbCompareFileTextualContents->setEnabled(false);
    cbCompareFileTextualContents->setChecked(false);
    cmdTextCompareOptions->setEnabled(false);
    cbShowDifferentInBothPlaces->setChecked(false);
    cbCreateReport->setEnabled(false);
    cbCreateReport->setChecked(false);
    frameReportOptions->setVisible(false);
    if (CDO->bShowDifferentInBothPlaces) {
        cbShowDifferentInBothPlaces->setChecked(true);
        cbCompareFileTextualContents->setEnabled(true);
        if (CDO->bContentCompareText) {
            cbCompareFileTextualContents->setChecked(true);
            cmdTextCompareOptions->setEnabled(true);
            cbCreateReport->setEnabled(true);
            if (CDO->bCreateReport) {
                cbCreateReport->setChecked(true);
                cmdReportOptions->setEnabled(true);
                frameReportOptions->setVisible(true);
            }
        }
    }
    cbLookInSubfolders->setChecked(CDO->bDoSubDirectories);
    cbIgnoreDateDifferences->setChecked(CDO->bIgnoreDateDifferences);
    cbDontStreamResults->setChecked(!CDO->bStreamFindings);
    txtReportFolder->setText(CDO->sReportFolder);
}

void frmCompareDir::cbShowDifferentInBothPlaces_Click()
{
    if (gbFillingGUI || !CDO)
        return;
    if (cbShowDifferentInBothPlaces->isChecked()) {
        CDO->bShowDifferentInBothPlaces.setData(true);
    } else {
        // The dependent options are cleared along with their parent, not just hidden.
        // FillResultsGrid() reads bContentCompareText directly and would otherwise go on comparing
        // texts for a setting the user can no longer see.
        CDO->bShowDifferentInBothPlaces.setData(false);
        CDO->bContentCompareText.setData(false);
        CDO->bCreateReport.setData(false);
    }
    RefreshCompareOptionsGUI();
}

void frmCompareDir::cbCompareFileTextualContents_Click()
{
    if (gbFillingGUI || !CDO)
        return;
    if (cbCompareFileTextualContents->isChecked()) {
        CDO->bContentCompareText.setData(true);
    } else {
        // Reports need the text comparison, so switching it off takes bCreateReport with it; the
        // refresh then hides the report line.
        CDO->bContentCompareText.setData(false);
        CDO->bCreateReport.setData(false);
    }
    RefreshCompareOptionsGUI();
}

void frmCompareDir::cbCreateReport_Click()
{
    if (gbFillingGUI || !CDO)
        return;
    CDO->bCreateReport.setData(cbCreateReport->isChecked());
    // The notice comes only when the box is being ticked and the user has not turned it off
    // before. The answer is read from the dialog before it is deleted, and SaveIniFile() carries
    // it to the next session.
    if (CDO->bCreateReport && !bNeverShowWhenCreateChecked) {
        auto* notice = new frmPromptWithDisableOption(this);
        notice->setWindowTitle(Translate(QStringLiteral("Create Report")));
        notice->lblNotification->setText(Translate(QString::fromUtf8(
            "When the 'Create REPORT' option is chosen, double clicking on a file name will open the report.  "
            "However, you may still open the files to be compared within \u2018Kestrane\u2019 by using the right "
            "mouse button.")));
        notice->cmdCancel->setVisible(false);
        notice->exec();
        bNeverShowWhenCreateChecked = notice->bClickedCheckBox;
        delete notice;
    }
    RefreshCompareOptionsGUI();
}

void frmCompareDir::cmdBrowse_Click(QComboBox* box)
{
    // An empty answer means that no folder was picked, and the text in the box stays.
    const QString folder = PickFolder(this, box->currentText());
    if (!folder.isEmpty())
        box->setEditText(folder);
}

void frmCompareDir::cmdSelectReportFolder_Click()
{
    const QString folder = PickFolder(this, txtReportFolder->text());
    if (!folder.isEmpty())
        txtReportFolder->setText(folder);
}

void frmCompareDir::cmdSelectReportFolderDefaultCSV_Click()
{
    // The report is written to this path, so it is picked as a file to
    // save (the dialog confirms replacing one), and Cancel keeps the path.
    int index = 1;
    const QString path = platform::ui::pickSaveFile(
        this, Translate(QStringLiteral("Pick Find CSV Report File")),
        Translate(QStringLiteral("Comma delimited")) + QStringLiteral("|*.CSV"), &index, txtDefaultReportCSV->text());
    if (!path.isEmpty())
        txtDefaultReportCSV->setText(path);
}

// --- The run -----------------------------------------------------------------

void frmCompareDir::addToRecent(clsMRU& list, QComboBox* box, const QString& value, bool caseSensitive)
{
    if (caseSensitive) {
        // Folder paths differ by case on this system: only an identical
        // entry moves up.
        list.AddExactItemToCollection(value);
    } else {
        list.AddUniqueItemToCollection(value);
    }
    FillComboFromMRU(box, list);
}

bool frmCompareDir::RefreshDiffViewer()
{
    // Rows being added yield to the event loop; a start in between would
    // replace the grid under them.
    if (fillingRows() || m_closing)
        return false;
    const QString title = Translate(QStringLiteral("Pick a different directory"));
    // Reports why the run cannot start and moves the focus to the box to correct. It always
    // returns false, so a check can leave with a single return statement. In batch mode the text
    // also goes to the log file.
    auto refuse = [&](const QString& text, QComboBox* focus) {
        if (gbBatchMode)
            LogMessage(text, gsLogFile, false);
        platform::ui::message(text, title, platform::ui::Icon::Information, platform::ui::Buttons::Ok,
                              platform::ui::Answer::Ok, this);
        focus->setFocus();
        return false;
    };
    const QString original = cbSelectOriginal->currentText();
    const QString modified = cbSelectModified->currentText();
    auto missing = [](const QString& folder) {
        return Translate(QStringLiteral("Folder")) + QStringLiteral(":\r\r") + folder + QStringLiteral("\r\r")
               + Translate(QStringLiteral("does not exist"));
    };
    if (!FolderExists(original))
        return refuse(missing(original), cbSelectOriginal);
    if (!FolderExists(modified))
        return refuse(missing(modified), cbSelectModified);
    if (original.trimmed() == modified.trimmed())
        return refuse(Translate(QStringLiteral("Original and Modified folders are the same")), cbSelectOriginal);

    // All options are handed over at every start, before DirCompareBegin(). Text comparison is
    // missing from the list because the engine does not do it: this window compares the texts
    // while it builds the rows.
    Matchloom1->SetDirContentCompare(CDO->bContentCompare);
    Matchloom1->SetDirShowOnlyInMaster(CDO->bShowOnlyInMaster);
    Matchloom1->SetDirShowOnlyInSource(CDO->bShowOnlyInSource);
    Matchloom1->SetDirShowSameInBothPlaces(CDO->bShowSameInBothPlaces);
    Matchloom1->SetDirShowDifferentInBothPlaces(CDO->bShowDifferentInBothPlaces);
    Matchloom1->SetDirIgnoreDateDifferences(CDO->bIgnoreDateDifferences);
    Matchloom1->SetDirDoSubDirectories(CDO->bDoSubDirectories);

    // Each value goes three ways: into the options to be saved, into its recent list and to the
    // engine. The texts were copied from the boxes beforehand, so refilling a combo box cannot
    // change what is compared.
    CDO->sFolderOriginal.setData(original);
    addToRecent(mruOriginal, cbSelectOriginal, original, true);
    Matchloom1->SetDirMaster(original);
    CDO->sFolderModified.setData(modified);
    addToRecent(mruModified, cbSelectModified, modified, true);
    Matchloom1->SetDirSource(modified);
    const QString types = cbFileExt->currentText();
    CDO->sExtension.setData(types);
    addToRecent(mruFileExt, cbFileExt, types, false);
    Matchloom1->SetDirFileTypes(types);

    CDO->sReportFolder.setData(txtReportFolder->text());
    CDO->bStreamFindings.setData(!cbDontStreamResults->isChecked());

    m_startTick.start();
    // Called after the checks, so a refused start leaves the old rows standing. The new grid takes
    // its date column from the current options, and the row counters go back to 0 before the
    // engine delivers its first result.
    ClearGridbox();
    lstErrorMessages->clear();
    // The flag pairs every pointer that is set with exactly one restore. A second start without
    // this test would put another cursor on the stack, and the single restore at the end would
    // leave the pointer busy.
    if (!m_waitCursor) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_waitCursor = true;
    }
    lstErrorMessages->addItem(Translate(QStringLiteral("Error Event Messages Received")));
    setPanel(5, QStringLiteral("..."));
    // The fill loop stops as long as this is set. It must be cleared before the engine starts, or
    // a run after an abort would show no rows.
    AbortedDirCompare = false;

    const bool started = Matchloom1->DirCompareBegin();
    // A refused start ends nothing that would give the pointer back.
    if (!started && m_waitCursor) {
        QApplication::restoreOverrideCursor();
        m_waitCursor = false;
    }
    // Lets events that are already waiting be handled before the caller goes on, so the window can
    // show its new state.
    QCoreApplication::processEvents();
    return started;
}

void frmCompareDir::showElapsedTime()
{
    // A clock that was never started counts as 0. Milliseconds are rounded to the nearest second:
    // 1499 gives 1 and 1500 gives 2.
    const qint64 elapsed = m_startTick.isValid() ? m_startTick.elapsed() : 0;
    setPanel(5, FormatElapsedTime(qint32(std::lround(double(elapsed) / 1000.0)), 1, panelText(5)));
}

void frmCompareDir::Matchloom1_DirCompareStarted()
{
    tbViewReport->setVisible(false);
    tbAbort->setVisible(true);
    lstErrorMessages->setVisible(false);
    // The polling starts here and not in RefreshDiffViewer(), so a start the engine refuses leaves
    // no timer running.
    Timer1->start();
    setPanel(3, Translate(QStringLiteral("Directory Compare In Process")) + QStringLiteral("..."));
    setPanel(5, QStringLiteral("00:00:00"));
}

void frmCompareDir::Matchloom1_OnError(int /*errorCode*/, const QString& errorString)
{
    lstErrorMessages->addItem(QStringLiteral("Error: ") + errorString);
}

// Timer1 is deliberately left running. Its next tick finds the engine inactive, moves the results
// that are still waiting and only then stops, so stopping it here would lose the last rows.
void frmCompareDir::Matchloom1_DirCompareCompleted()
{
    if (m_waitCursor) {
        QApplication::restoreOverrideCursor();
        m_waitCursor = false;
    }
    showElapsedTime();
    tbAbort->setVisible(false);
    tbViewReport->setVisible(true);
    setPanel(3, QStringLiteral("Directory Compare Completed"));
    if (CDO && CDO->bBeepWhenDone)
        QApplication::beep();
}

void frmCompareDir::Timer1_Timer()
{
    // A batch of rows already under way finishes its own work.
    if (fillingRows())
        return;
    const QString text = Translate(QStringLiteral("Comparing Folders"));
    setPanel(3, ProgressDots(text + QStringLiteral("............")));
    // The dots change with every tick, but the elapsed time is refreshed only at this one stage of
    // them, which spares the panel an update every 25 milliseconds.
    if (panelText(3) == text + QStringLiteral("..........."))
        showElapsedTime();
    // FillResultsGrid() lets other events run, and one of them may delete this window. The guarded
    // pointer is tested after the call, before any member is touched again.
    QPointer<frmCompareDir> self(this);
    // While the engine works, a tick adds at most kStreamLimit rows, or none if the findings are
    // to be shown at the end. The timer keeps running either way and looks again at the next tick.
    if (m_source->active()) {
        if (CDO->bStreamFindings)
            FillResultsGrid(kStreamLimit);
        return;
    }
    // The timer is stopped before the last fill, since that fill handles events and a tick must
    // not arrive in the middle of it. The limit 0 then moves everything that is left.
    Timer1->stop();
    FillResultsGrid(0);
    if (!self)
        return;
    // A pair that could not be read was not compared: the run is told as
    // the batch run tells it, not as a plain completion.
    bool unreadable = false;
    FolderResult result;
    // Uses the same rule as BuildFolderRow(): a content value other than 0 or 1 stands for an
    // error. The search ends at the first such record, and a record that cannot be fetched does
    // not count as one.
    for (int i = 0, n = m_source->count(); i < n && !unreadable; ++i)
        unreadable = m_source->get(i, result) && result.ContentDifferent != 0 && result.ContentDifferent != 1;
    setPanel(3, Translate(unreadable ? QStringLiteral("Compared with errors") : QStringLiteral("Compare Completed")));
}

void frmCompareDir::Abort()
{
    if (m_waitCursor) {
        QApplication::restoreOverrideCursor();
        m_waitCursor = false;
    }
    Matchloom1->DirCompareAbort();
    // A fill loop further up the call stack sees this at its next pass and stops. Rows that are
    // already in the grid stay there, and the flag holds until the next start clears it.
    AbortedDirCompare = true;
    Timer1->stop();
    tbAbort->setVisible(false);
    setPanel(3, Translate(QStringLiteral("Compare Aborted")));
}

void frmCompareDir::FinishRows()
{
    // Moves all remaining results in one go without waiting for the timer. If a fill is already
    // under way, the call does nothing and leaves the work to that one.
    if (fillingRows())
        return;
    Timer1->stop();
    FillResultsGrid(0);
}

void frmCompareDir::FillResultsGrid(long limit)
{
    // Moves the next results into the grid, from m_rowsMoved on; a limit below 1 means all that
    // are left. With 40 rows moved, 100 results and a limit of 20, rows 40 to 59 are added; with a
    // limit of 0, rows 40 to 99. If nothing is new, last ends up one below first and the loop does
    // not run.
    QPointer<frmCompareDir> self(this);
    QTableWidget* grid = fgFiles;
    // Raised before the first yield to the event loop and lowered at the end. closeEvent() relies
    // on it indirectly: a close during the loop is put off, and the check at the end makes up for
    // it.
    ++m_fillDepth;
    const long count = m_source->count();
    if (limit < 1)
        limit = count - m_rowsMoved;
    const long first = m_rowsMoved;
    const long last = qMin(first + limit - 1, count - 1);
    // Switching the redraw off and on pays only for more than one row, so a single row is drawn
    // directly.
    const bool redrawOff = last - first > 0;
    if (redrawOff)
        grid->setUpdatesEnabled(false);
    // Both options are read once for the batch. The user can click them while the loop yields, and
    // the rows of one batch should still follow the same rules.
    const bool ignoreDates = CDO->bIgnoreDateDifferences;
    const bool text = CDO->bContentCompareText;
    // The batch's rows are inserted at once: inserting them one by one
    // costs the grid's header a pass over every row so far, each time.
    // Rows the loop leaves unfilled (an unreadable result, an abort) are
    // taken away again below; until then the actions ignore them.
    if (last >= first && grid->rowCount() < last + 1)
        grid->setRowCount(int(last + 1));
    for (long i = first; i <= last && !AbortedDirCompare; ++i) {
        FolderResult result;
        if (!m_source->get(int(i), result))
            break;
        appendRow(int(i), BuildFolderRow(result, ignoreDates, text, m_comparer));
        // Counted right after the row is in place, so m_rowsMoved is at once the number of
        // finished rows and the index of the next result to fetch. The trimming below and the next
        // call depend on both meanings.
        ++m_rowsMoved;
        if (result.IsFile != 0)
            ++m_fileRows;
        else
            ++m_folderRows;
        // The running number is shown for every 25th row only, and it is the index of the row just
        // added: after row 50 the panel reads 50.
        if (i % 25 == 0) {
            setPanel(2, QString::number(m_rowsMoved - 1));
            QCoreApplication::processEvents();
            if (!self)
                return;
        }
        QCoreApplication::processEvents();
        // If the window is gone, the method has to leave at once: even lowering m_fillDepth or
        // switching the redraw back on would touch destroyed objects.
        if (!self)
            return;
    }
    if (grid->rowCount() > m_rowsMoved)
        grid->setRowCount(int(m_rowsMoved));
    setPanel(2, Translate(QStringLiteral("Files")) + QStringLiteral(": ") + QString::number(m_fileRows)
                    + QStringLiteral("  ") + Translate(QStringLiteral("Dirs")) + QStringLiteral(": ")
                    + QString::number(m_folderRows));
    if (redrawOff)
        grid->setUpdatesEnabled(true);
    --m_fillDepth;
    // A close that came in during the loop was refused and noted in m_closing. It is repeated
    // through a timer, so it runs only after this method and its callers have returned.
    if (m_closing && m_fillDepth == 0)
        QTimer::singleShot(0, this, &QWidget::close);
}

void frmCompareDir::appendRow(int index, const FolderRow& row)
{
    // FillResultsGrid() has normally made the row already; this keeps the method correct for an
    // index beyond the present end.
    if (fgFiles->rowCount() < index + 1)
        fgFiles->setRowCount(index + 1);
    if (m_textDiffers.size() < size_t(index) + 1)
        m_textDiffers.resize(size_t(index) + 1, false);
    // Any visible verdict counts as a difference: the change counts, "CHANGED" and the error text
    // alike. Only a blank cell gives false, and that includes a pair whose texts turned out to be
    // the same.
    m_textDiffers[size_t(index)] = !row.cells[2].trimmed().isEmpty();
    // The icons are fetched at the first row and kept for all later ones, which saves asking the
    // style again for each cell.
    static const QIcon fileIcon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    static const QIcon folderIcon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    for (int col = 0; col < 5; ++col) {
        auto* item = new QTableWidgetItem(row.cells[size_t(col)]);
        // There are pictures for the two name columns only, so the column has to be tested before
        // the array is read.
        if (col < 2 && row.pictures[size_t(col)] != FolderRow::NoPicture)
            item->setIcon(row.pictures[size_t(col)] == FolderRow::FilePicture ? fileIcon : folderIcon);
        if (row.marked[size_t(col)]) {
            item->setBackground(kMarkedBackground);
            if (row.textColour[size_t(col)].isValid())
                item->setForeground(row.textColour[size_t(col)]);
        }
        // The grid takes over the item and deletes it later, so it must not be deleted here.
        fgFiles->setItem(index, col, item);
    }
    // Moves the current cell to the newest row and keeps its column, or takes column 0 if there
    // was none. NoUpdate leaves the user's selection as it is.
    fgFiles->setCurrentCell(index, fgFiles->currentColumn() < 0 ? 0 : fgFiles->currentColumn(),
                            QItemSelectionModel::NoUpdate);
}

// --- Grid and layout ---------------------------------------------------------

void frmCompareDir::ClearGridbox()
{
    // The widths are taken from the old grid before it goes, so columns the user has dragged keep
    // their size in the new one.
    const std::array<int, 5> widths = columnWidthsTwips();
    for (size_t i = 0; i < m_colWidths.size(); ++i)
        m_colWidths[i].setData(widths[i]);
    QWidget* holder = frameCF[0]->findChild<QWidget*>(QStringLiteral("gridHolder"));
    auto* layout = static_cast<QVBoxLayout*>(holder->layout());
    if (fgFiles) {
        layout->removeWidget(fgFiles);
        // Deleted later and not at once, because events for the old grid may still be on their
        // way. Hiding it keeps it from showing beside its successor until then.
        fgFiles->deleteLater();
        fgFiles->hide();
    }
    fgFiles = new QTableWidget(0, 5, holder);
    fgFiles->setObjectName(QStringLiteral("fgFiles"));
    fgFiles->setShowGrid(false);
    fgFiles->verticalHeader()->setVisible(false);
    fgFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fgFiles->setSelectionBehavior(QAbstractItemView::SelectItems);
    fgFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fgFiles->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    fgFiles->horizontalHeader()->setSectionsClickable(false);
    fgFiles->horizontalHeader()->setMinimumSectionSize(1);
    fgFiles->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fgFiles->setHorizontalHeaderLabels(
        {Translate(QStringLiteral("[O] Original Folder")), Translate(QStringLiteral("[M] Modified Folder")),
         Translate(QStringLiteral("Contents")), Translate(QStringLiteral("Size")), Translate(QStringLiteral("Date"))});
    const double dpi = logicalDpiX();
    // Only the first four columns take their stored width. The date column has a fixed one and is
    // hidden when date differences are ignored.
    for (int col = 0; col < 4; ++col)
        fgFiles->setColumnWidth(col, platform::twipsToPixels(m_colWidths[size_t(col)].Data(), dpi));
    const bool ignoreDates = CDO && CDO->bIgnoreDateDifferences;
    fgFiles->setColumnWidth(4, platform::twipsToPixels(900, dpi));
    fgFiles->setColumnHidden(4, ignoreDates);
    layout->insertWidget(0, fgFiles, 1);
    // The filter and the connections belong to this one grid and vanish with it, so they have to
    // be set up again for every new grid.
    fgFiles->installEventFilter(this);
    fgFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fgFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (fgFiles->rowCount() < 1)
            return;
        // A right click does not need to hit the current cell, so the cell under the pointer is
        // made current before the menu opens. A click below the last row leaves the current cell
        // alone.
        const QModelIndex index = fgFiles->indexAt(at);
        if (index.isValid())
            fgFiles->setCurrentCell(index.row(), index.column());
        mnuPopup->popup(fgFiles->viewport()->mapToGlobal(at));
    });
    // Does the same as Enter in eventFilter(); the two must be changed together.
    connect(fgFiles, &QTableWidget::cellDoubleClicked, this, [this] {
        if (CDO->bCreateReport)
            LaunchReport();
        else
            CompareSelectedFiles(false);
    });
    // The edge of the first column decides where the Modified button and its box begin, so
    // dragging that edge moves them along.
    connect(fgFiles->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
        if (section == 0)
            layoutFolderRow();
    });
    applyGridFont();
    layoutFolderRow();
    // These counters and lists describe the rows of the present grid and are reset with it. If
    // m_rowsMoved kept its old value, the next run would skip its first results.
    m_rowsMoved = 0;
    m_fileRows = 0;
    m_folderRows = 0;
    m_textDiffers.clear();
    m_reportsWritten.clear();
}

void frmCompareDir::applyGridFont()
{
    if (!fgFiles)
        return;
    // The Japanese fallback goes only to the grid. m_gridFont stays as chosen, so SaveIniFile()
    // does not write the added family.
    const QFont font = japaneseSystem() ? withJapaneseCharset(m_gridFont) : m_gridFont;
    fgFiles->setFont(font);
    // The row height follows the font. It is set through the vertical header, which governs the
    // rows although it is hidden.
    fgFiles->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
}

void frmCompareDir::layoutFolderRow()
{
    if (gbMainWindowClosing || !cmdBrowseOriginal)
        return;
    QWidget* row = cmdBrowseOriginal->parentWidget();
    const double dpi = logicalDpiX();
    auto px = [dpi](int twips) { return platform::twipsToPixels(twips, dpi); };
    const int w = row->width();
    const int h = row->height();
    const int gap = px(20);
    const QSize original = cmdBrowseOriginal->sizeHint();
    cmdBrowseOriginal->setGeometry(px(72), 2, original.width(), h - 4);
    const int col0 = fgFiles ? fgFiles->columnWidth(0) : px(3800);
    const QSize modified = cmdBrowseModified->sizeHint();
    // The Modified button lines up with the end of the first column but never moves into the
    // Original button. If that button ends at pixel 90 and the column is 60 wide, the button's
    // edge decides, and the column takes over once it is wide enough.
    const int modifiedLeft = qMax(cmdBrowseOriginal->geometry().right() + gap * 2, col0 + px(24));
    cmdBrowseModified->setGeometry(modifiedLeft, 2, modified.width(), h - 4);
    // For a QRect, right() is the last pixel inside, so 1 is added to reach the first free one.
    const int originalBoxLeft = cmdBrowseOriginal->geometry().right() + 1 + gap;
    // In a narrow column or window the remaining width can come out negative; the box is then
    // given a width of 0.
    cbSelectOriginal->setGeometry(originalBoxLeft, 2, qMax(0, modifiedLeft - gap - originalBoxLeft), h - 4);
    const int modifiedBoxLeft = cmdBrowseModified->geometry().right() + 1 + gap;
    cbSelectModified->setGeometry(modifiedBoxLeft, 2, qMax(0, w - modifiedBoxLeft - 2), h - 4);
}

void frmCompareDir::timerGUI_Timer()
{
    // Puts the row in order again if the first column has grown past the Modified button without
    // the row having been laid out since.
    if (fgFiles && cmdBrowseModified->x() < fgFiles->columnWidth(0))
        layoutFolderRow();
}

void frmCompareDir::mnuViewLegend_Click()
{
    // Uses isHidden(), the legend's own switch, so the toggle also works while the window itself
    // is not showing. The menu's tick is then taken from the result.
    tbLegend->setVisible(tbLegend->isHidden());
    mnuViewLegend->setChecked(!tbLegend->isHidden());
}

void frmCompareDir::cmdHideLegend_Click()
{
    mnuViewLegend_Click();
}

void frmCompareDir::mnuSwap_Click()
{
    // RefreshDiffViewer() refuses during a fill as well, but by then the texts would already be
    // exchanged and no longer fit the rows on display.
    if (fillingRows())
        return;
    const QString original = cbSelectOriginal->currentText();
    cbSelectOriginal->setEditText(cbSelectModified->currentText());
    cbSelectModified->setEditText(original);
    RefreshDiffViewer();
}

void frmCompareDir::UpdateCaption()
{
    QString n = sDescription;
    // The section "2_CompareDir" with the folders /a and /b gives the title "(2) /a vs. /b". While
    // either box is empty, the general name of the window takes the place of the folders.
    n.remove(kSuffix);
    const QString original = cbSelectOriginal->currentText();
    const QString modified = cbSelectModified->currentText();
    if (!original.isEmpty() && !modified.isEmpty())
        setWindowTitle(QStringLiteral("(") + n + QStringLiteral(") ") + original + QStringLiteral(" vs. ") + modified);
    else
        setWindowTitle(QStringLiteral("(") + n + QStringLiteral(") ") + Translate(QStringLiteral("Compare Folders")));
}

void frmCompareDir::setPanel(int panel, const QString& text)
{
    // The panel number runs from 1 to 5 and is not checked here.
    panels[size_t(panel - 1)]->setText(text);
}

QString frmCompareDir::panelText(int panel) const
{
    return panels[size_t(panel - 1)]->text();
}

// --- Keys and closing --------------------------------------------------------

bool frmCompareDir::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cbFileExt && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            RefreshDiffViewer();
            // Returning true ends the handling of the key here, so Enter does nothing else in the
            // box.
            return true;
        }
    }
    if (fgFiles && watched == fgFiles) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Enter counts as a command only when the grid has rows; otherwise the key goes on to
            // the usual handling.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && fgFiles->rowCount() > 0) {
                if (CDO->bCreateReport)
                    LaunchReport();
                else
                    CompareSelectedFiles(false);
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            DeleteSelection();
            return true;
        }
    }
    // The widgets in the folder row have no layout, so a resize of the row has to trigger their
    // placement here. The event itself is passed on.
    if (event->type() == QEvent::Resize && cmdBrowseOriginal && watched == cmdBrowseOriginal->parentWidget())
        layoutFolderRow();
    return QWidget::eventFilter(watched, event);
}

void frmCompareDir::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Abort();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmCompareDir::QueryUnload()
{
    // The order protects the steps after it: the engine's work is aborted and the timer stopped
    // first, so that handling the waiting events cannot begin another fill. The settings are saved
    // last, while the grid is still there to give its column widths.
    Matchloom1->DirCompareAbort();
    Matchloom1->FileCompareAbort();
    Timer1->stop();
    // What is already queued (the engine's last events among it) is handled
    // while the window still stands; user input waits, so no command starts
    // now. Then a short pause for the engine's workers to leave.
    m_unloading = true;
    QPointer<frmCompareDir> self(this);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!self)
        return;
    QThread::msleep(50);
    SaveIniFile();
}

void frmCompareDir::closeEvent(QCloseEvent* event)
{
    // A close passes through several states. An ordinary one unloads, saves and sets m_closed, so
    // a later close event is accepted without doing that work again.
    if (m_closed) {
        event->accept();
        return;
    }
    if (m_unloading) {
        // A second close while the first one unloads: the first one closes.
        event->ignore();
        return;
    }
    if (fillingRows()) {
        // The row loop still uses the grid: stop it and close once it has
        // returned.
        AbortedDirCompare = true;
        // Besides asking for the later close, this flag makes RefreshDiffViewer() refuse, so no
        // new run can slip in before the window goes.
        m_closing = true;
        event->ignore();
        return;
    }
    QPointer<frmCompareDir> self(this);
    QueryUnload();
    // QueryUnload() handles events, and the window may be gone when it returns; m_closed must not
    // be set then.
    if (!self)
        return;
    m_closed = true;
    event->accept();
}

void RegisterCompareFoldersWindow()
{
    // Each call of the factory makes a new window without a parent. It is not ready for a
    // comparison until Setup() has been called with its description.
    DocumentWindowRegistry::setFactory(kTypeCompareDir, [] { return new frmCompareDir; });
}
