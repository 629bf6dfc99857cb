/*
 * Carries the settings of a folder comparison between the compare window, its engine and a set of
 * controls, and starts the run. The constructor builds the controls and Form_Load fills them from
 * the window and the engine; closing the dialog merely sets bCancelled on the way out through its
 * buttons or Escape. The window then calls Form_Unload, which writes the choices back, resets the
 * window's run state and begins the comparison. Because that step does not depend on the dialog
 * having been shown, the window also uses it to repeat a comparison.
 */
#include "mvo/foldertools/frmcomparediroptions.h"

#include "mvo/common/globals.h"
#include "mvo/common/modutility.h"
#include "mvo/foldertools/foldertoolscommon.h"
#include "mvo/foldertools/frmcomparedirclassic.h"
#include "mvo/widgets/modutilityform.h"
#include "platform/core/ini.h"
#include "platform/core/workerclock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Static, so its value outlasts the dialog that set it. A caller that skips the dialog must set it
// to false before Form_Unload.
bool frmCompareDirOptions::bCancelled = false;

namespace {

const char* kFolderTip = "Either type the name of a folder/directory or click the \"...\" button to the right to "
                         "select one.";

// This helper and comboBox create their controls without a parent; the dialog becomes the parent
// when its layout takes them in.
QCheckBox* checkBox(const char* name, const char* caption, const char* tip)
{
    auto* box = new QCheckBox(QString::fromLatin1(caption));
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(QString::fromLatin1(tip));
    return box;
}

QComboBox* comboBox(const char* name, const char* tip)
{
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    // Pressing Enter after typing does not add the text to the drop-down list. Form_Unload puts it
    // into the recent list when a run really starts.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setToolTip(QString::fromLatin1(tip));
    return box;
}

// The list newest first, the newest selected; empty stays empty.
void fillBox(QComboBox* box, const QStringList& list)
{
    box->clear();
    // The lists keep the newest entry last, so {A, B, C} is shown as C, B, A. The signed index
    // lets the loop end below 0, and an empty list starts at -1 and adds nothing.
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        box->addItem(list.at(i));
    if (box->count() > 0)
        box->setCurrentIndex(0);
}

} // namespace

// The dialog keeps a reference to the compare window, which must outlive it. The controls have to
// be built before Form_Load can set them.
frmCompareDirOptions::frmCompareDirOptions(frmCompareDirClassic& window, QWidget* owner)
    : QDialog(owner)
    , m_window(window)
{
    setObjectName(QStringLiteral("frmCompareDirOptions"));
    setWindowTitle(QStringLiteral("Compare Directories"));
    build();
    Form_Load();
}

void frmCompareDirOptions::build()
{
    auto* grid = new QGridLayout;
    cbMasterDirectory = comboBox("cbMasterDirectory", kFolderTip);
    cmdSelectFolderMaster = new QPushButton(QStringLiteral("&..."));
    cmdSelectFolderMaster->setObjectName(QStringLiteral("cmdSelectFolderMaster"));
    cmdSelectFolderMaster->setToolTip(QStringLiteral("Click On Me to browse for a Master Directory"));
    cbSourceDirectory = comboBox("cbSourceDirectory", kFolderTip);
    cmdSelectFolderSource = new QPushButton(QStringLiteral("&..."));
    cmdSelectFolderSource->setObjectName(QStringLiteral("cmdSelectFolderSource"));
    cmdSelectFolderSource->setToolTip(QStringLiteral("Click On Me to browse for a Source Directory"));
    cbFileExt =
        comboBox("cbFileExt", "What file types do you want to compare?  Type in \"*.DOC\" or *.XLS\" for example.");
    grid->addWidget(new QLabel(QStringLiteral("MASTER Directory:")), 0, 0);
    grid->addWidget(cbMasterDirectory, 0, 1);
    grid->addWidget(cmdSelectFolderMaster, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("SOURCE Directory:")), 1, 0);
    grid->addWidget(cbSourceDirectory, 1, 1);
    grid->addWidget(cmdSelectFolderSource, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("File Types:")), 2, 0);
    grid->addWidget(cbFileExt, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("I.E. \"*.Doc\" or multiple: \"*.txt *.csv\"")), 3, 1);
    grid->setColumnStretch(1, 1);

    cbShowOnlyInMaster = checkBox("cbShowOnlyInMaster", "Show Files that are only in the &MASTER Directory",
                                  "If files only exist in the MASTER directory, display them in the results");
    cbShowOnlyInSource = checkBox("cbShowOnlyInSource", "Show Files that are only in the &SOURCE Directory",
                                  "If files only exist in the SOURCE directory, display them in the results");
    cbCompareFileContents =
        checkBox("cbCompareFileContents", "&Compare File Contents (Slower)",
                 "If a file exists in both the MASTER and SOURCE directory, compare contents and display results.");
    frameFileContent = new QGroupBox(QStringLiteral("File Content"));
    frameFileContent->setObjectName(QStringLiteral("frameFileContent"));
    cbShowSameInBothPlaces = checkBox("cbShowSameInBothPlaces", "Show Files whose CON&TENT are the SAME in both places",
                                      "If two files are shown to be the same, display this file in the results");
    cbShowDifferentInBothPlaces =
        checkBox("cbShowDifferentInBothPlaces", "Show Files whose CONTENT is  &DIFFERENT in both places",
                 "If two files are shown to be different, show them in the results.");
    auto* content = new QVBoxLayout(frameFileContent);
    content->addWidget(cbShowSameInBothPlaces);
    content->addWidget(cbShowDifferentInBothPlaces);
    // Hidden to match the unchecked box above it; the two choices inside have a meaning only when
    // contents are compared.
    frameFileContent->setVisible(false);
    cbLookInSubfolders = checkBox("cbLookInSubfolders", "&Look in SUBDIRECTORIES",
                                  "When comparing directories (folders), look in the sub-folders as well");
    cbDontStreamResults =
        checkBox("cbDontStreamResults", "Show all findings at &END of search (Faster)",
                 "You can have the results stream out as they come, or all at the end of the comparison.");
    cbBeepWhenDone =
        checkBox("cbBeepWhenDone", "&Beep When Done", "When comparison is complete, make a beep sound to notify you.");

    cmdCompareDirectories = new QPushButton(QStringLiteral("&Compare Directories"));
    cmdCompareDirectories->setObjectName(QStringLiteral("cmdCompareDirectories"));
    cmdCompareDirectories->setToolTip(QStringLiteral("Begin the comparing of directories"));
    cmdCompareDirectories->setDefault(true);
    cbCancel = new QPushButton(QStringLiteral("Cancel"));
    cbCancel->setObjectName(QStringLiteral("cbCancel"));
    cbCancel->setToolTip(QStringLiteral("Close this dialog and do not compare directories"));
    // A dialog's buttons are auto-default unless told otherwise, so Cancel would take over the
    // default role when it has the focus.
    cbCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCompareDirectories);
    buttons->addWidget(cbCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    for (QWidget* w :
         std::initializer_list<QWidget*>{cbShowOnlyInMaster, cbShowOnlyInSource, cbCompareFileContents,
                                         frameFileContent, cbLookInSubfolders, cbDontStreamResults, cbBeepWhenDone})
        layout->addWidget(w);
    layout->addLayout(buttons);

    // Shows and hides the content choices as the box is switched.
    connect(cbCompareFileContents, &QCheckBox::toggled, frameFileContent, &QWidget::setVisible);
    connect(cmdSelectFolderMaster, &QPushButton::clicked, this, [this] { pickFolder(cbMasterDirectory); });
    connect(cmdSelectFolderSource, &QPushButton::clicked, this, [this] { pickFolder(cbSourceDirectory); });
    // The flag is set before the dialog closes, because Form_Unload reads it in place of the
    // dialog's result.
    connect(cmdCompareDirectories, &QPushButton::clicked, this, [this] {
        bCancelled = false;
        accept();
    });
    connect(cbCancel, &QPushButton::clicked, this, [this] {
        bCancelled = true;
        reject();
    });
}

// Run options come from the engine's current properties, while beep, streaming and the recent
// lists come from the window. Opening the dialog therefore shows what the last run used.
void frmCompareDirOptions::Form_Load()
{
    DirCompareEngineClassic* engine = m_window.Matchloom1;
    cbBeepWhenDone->setChecked(m_window.gbBeepWhenDone_CD);
    cbCompareFileContents->setChecked(engine->DirContentCompare());
    // Setting the box emits toggled just when its state changes, so an unchecked box that stays
    // unchecked would not update the frame; this call makes the two agree in either case.
    frameFileContent->setVisible(cbCompareFileContents->isChecked());
    cbShowOnlyInMaster->setChecked(engine->DirShowOnlyInMaster());
    cbShowOnlyInSource->setChecked(engine->DirShowOnlyInSource());
    cbShowSameInBothPlaces->setChecked(engine->DirShowSameInBothPlaces());
    cbShowDifferentInBothPlaces->setChecked(engine->DirShowDifferentInBothPlaces());
    cbLookInSubfolders->setChecked(engine->DirDoSubDirectories());
    // The box asks the opposite question of the flag: streaming on means unchecked. Form_Unload
    // inverts it back.
    cbDontStreamResults->setChecked(!m_window.gbStreamFindings_CD);
    fillBox(cbMasterDirectory, m_window.gclnMasterSearchPath);
    fillBox(cbSourceDirectory, m_window.gclnSourceSearchPath);
    fillBox(cbFileExt, m_window.gclnFileExt);
}

// Must be called while the dialog's controls exist, after exec or without it. A cancelled dialog
// leaves the window, the engine and the settings file as they were.
void frmCompareDirOptions::Form_Unload()
{
    if (bCancelled)
        return;
    frmCompareDirClassic& w = m_window;
    DirCompareEngineClassic* engine = w.Matchloom1;
    w.gbBeepWhenDone_CD = cbBeepWhenDone->isChecked();
    // The engine has to have all its options, folders and file types before DirCompareBegin at the
    // end.
    engine->SetDirContentCompare(cbCompareFileContents->isChecked());
    engine->SetDirShowOnlyInMaster(cbShowOnlyInMaster->isChecked());
    engine->SetDirShowOnlyInSource(cbShowOnlyInSource->isChecked());
    engine->SetDirShowSameInBothPlaces(cbShowSameInBothPlaces->isChecked());
    engine->SetDirShowDifferentInBothPlaces(cbShowDifferentInBothPlaces->isChecked());
    engine->SetDirDoSubDirectories(cbLookInSubfolders->isChecked());

    // Each of the three texts goes to three places: the engine for this run, the window's list for
    // the next dialog, and the settings file for the next session.
    engine->SetDirMaster(cbMasterDirectory->currentText());
    AddToMRU(w.gclnMasterSearchPath, cbMasterDirectory->currentText());
    SaveMRUToIni(QStringLiteral("MasterSearchPath"), {cbMasterDirectory->currentText()});
    engine->SetDirSource(cbSourceDirectory->currentText());
    AddToMRU(w.gclnSourceSearchPath, cbSourceDirectory->currentText());
    SaveMRUToIni(QStringLiteral("SourceSearchPath"), {cbSourceDirectory->currentText()});
    engine->SetDirFileTypes(cbFileExt->currentText());
    AddToMRU(w.gclnFileExt, cbFileExt->currentText());
    SaveMRUToIni(QStringLiteral("FileExt"), {cbFileExt->currentText()});

    w.gbStreamFindings_CD = !cbDontStreamResults->isChecked();
    // Written at once, since the window's SaveIniFile leaves this key out. A checked box means no
    // streaming and is stored as FALSE, the text that ReadIniFile takes as false.
    platform::ini::writeString(gsIniFileClassic, QStringLiteral("CompareDir"), QStringLiteral("StreamFindings"),
                               cbDontStreamResults->isChecked() ? QStringLiteral("FALSE") : QStringLiteral("TRUE"));
    // The start of the measured time; Timer1_Timer replaces it with the duration when the run
    // ends.
    w.glCompareStartTicks_CD = platform::wrappedTickCount();

    // Comes before the engine starts: it makes an empty grid, zeroes the row counters and marks a
    // fill still under way as outdated, so old records do not end up in the new result.
    w.ClearGridbox();
    w.lstErrorMessages->clear();
    w.Form_Resize();
    w.lstErrorMessages->addItem(QStringLiteral("Error Event Messages Received"));
    // The array counts from 0, so index 4 is the panel that setPanel calls 5. The dots stand there
    // until the elapsed time is known.
    w.panels[4]->setText(QStringLiteral("..."));
    // Has to be cleared before the start. If it stayed true from an earlier abort, FillResultsGrid
    // would add no rows in the new run.
    w.AbortedDirCompare = false;
    engine->DirCompareBegin();
    QCoreApplication::processEvents();
}

// QDialog closes on Escape by itself but would leave bCancelled unchanged, and a value of false
// would let Form_Unload start a run. The flag is therefore set here first.
void frmCompareDirOptions::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        bCancelled = true;
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Serves both folder boxes, passing the present text to the picker. An empty result leaves the box
// alone; a chosen folder replaces the edit text without entering the drop-down list.
void frmCompareDirOptions::pickFolder(QComboBox* box)
{
    const QString chosen = PickFolder(this, box->currentText());
    if (!chosen.isEmpty())
        box->setEditText(chosen);
}
