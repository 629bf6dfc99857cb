// The compare-folders window's menus and pop-up menu, the text comparison
// of changed pairs with their reports, the tab report, and the actions on
// the files of the selected rows.
#include "kestrane/common/globals.h"
#include "kestrane/common/modstartnewbrowser.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/common/modutilitystring.h"
#include "kestrane/comparefiles/comparefilescommands.h"
#include "kestrane/comparefiles/comparefilesdialogs.h"
#include "kestrane/comparefiles/comparefilesloading.h"
#include "kestrane/comparefiles/compareoptionspanel.h"
#include "kestrane/comparefiles/createreport.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/comparefiles/frmcomparefilesreportoptions.h"
#include "kestrane/comparefiles/windowsettings.h"
#include "kestrane/foldertools/folderreports.h"
#include "kestrane/foldertools/frmcomparedir.h"
#include "kestrane/mainwindow/commandkeys.h"
#include "kestrane/mainwindow/frmmainmdi.h"
#include "matchloom/control/cmatchloomctrl.h"
#include "platform/core/filecopy.h"
#include "platform/core/ini.h"
#include "platform/core/launcher.h"
#include "platform/core/safesave.h"
#include "platform/core/twips.h"
#include "platform/core/ui.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <cerrno>
#include <cmath>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Sets the batch flag for a scope and gives back its former value on every
// way out.
class BatchGuard
{
public:
    // The former value is kept instead of assuming false, so guards can nest: an inner one started
    // while the flag is true puts true back, and only the outer one returns it to false.
    BatchGuard()
        : m_saved(gbBatchMode)
    {
        gbBatchMode = true;
    }
    ~BatchGuard() { gbBatchMode = m_saved; }

private:
    bool m_saved;
};

// The shortcut context limits a key to the widgets that own the action, so two document windows
// with the same menu do not compete for it. The menu alone is not enough for that: buildMenus also
// adds the actions with a key to the window itself. An empty key leaves the action without a
// shortcut.
QAction* add(QMenu* menu, const QString& caption, QKeySequence key = {})
{
    QAction* action = menu->addAction(caption);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    return action;
}

// Looked up at the moment a command runs, not stored when the menus are built. The callers use the
// result unchecked, so the main window must exist whenever a command can be triggered.
frmMainMDI* mainWindow()
{
    return frmMainMDI::instance();
}

} // namespace

// --- Menus -----------------------------------------------------------------

void frmCompareDir::buildMenus(QMenuBar* bar)
{
    // The connections in this method name this window as their context even where the lambda
    // captures nothing, so they end when the window is destroyed.
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    connect(add(file, QStringLiteral("Compare &Files"), CommandKey(u"mnuCompareFiles")), &QAction::triggered, this,
            [] { mainWindow()->mnuCompareFiles_Click(); });
    connect(add(file, QStringLiteral("Compare Folders"), CommandKey(u"mnuCompareFolders")), &QAction::triggered, this,
            [] { mainWindow()->mnuCompareFolders_Click(); });
    connect(add(file, QStringLiteral("Find Text In Files"), CommandKey(u"mnuFindTextInFiles")), &QAction::triggered,
            this, [] { mainWindow()->mnuFindTextInFiles_Click(); });
    QMenu* newMenu = file->addMenu(QStringLiteral("&New"));
    connect(add(newMenu, QStringLiteral("Compare Files Viewer")), &QAction::triggered, this,
            [] { mainWindow()->mnuNewCompareFiles_Click(); });
    connect(add(newMenu, QStringLiteral("Compare Folders Viewer")), &QAction::triggered, this,
            [] { mainWindow()->mnuNewCompareFolders_Click(); });
    connect(add(newMenu, QStringLiteral("Find Text In Files Viewer")), &QAction::triggered, this,
            [] { mainWindow()->mnuNewFindTextInFiles_Click(); });
    file->addSeparator();
    mnuClose = add(file, QStringLiteral("&Close"));
    // Inside the MDI area the form sits in a QMdiSubWindow, and that frame has to be closed;
    // closing only the form would leave the frame to itself. Without such a parent the form is a
    // window of its own and closes directly.
    connect(mnuClose, &QAction::triggered, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    file->addSeparator();
    connect(add(file, QStringLiteral("E&xit")), &QAction::triggered, this, [] { mainWindow()->mnuExit_Click(); });

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    mnuRefresh = add(view, QStringLiteral("Refres&h Difference Viewer"), CommandKey(u"mnuRefresh"));
    connect(mnuRefresh, &QAction::triggered, this, [this] { RefreshDiffViewer(); });
    mnuFont = add(view, QStringLiteral("Change &Font"));
    connect(mnuFont, &QAction::triggered, this, [this] { Change_Font(true); });
    mnuViewLegend = add(view, QStringLiteral("Show &Legend"));
    mnuViewLegend->setCheckable(true);
    // setChecked does not emit triggered, so this sets the tick without running
    // mnuViewLegend_Click. The legend's first state therefore has to agree with it by other means.
    mnuViewLegend->setChecked(true);
    connect(mnuViewLegend, &QAction::triggered, this, &frmCompareDir::mnuViewLegend_Click);
    mnuSwap = add(view, QStringLiteral("&Swap Original And Modified Folders"), CommandKey(u"mnuSwap"));
    connect(mnuSwap, &QAction::triggered, this, &frmCompareDir::mnuSwap_Click);
    mnuReport = add(view, QStringLiteral("&Report"), CommandKey(u"mnuReport"));
    connect(mnuReport, &QAction::triggered, this, &frmCompareDir::mnuReportTabDelimitedFile_Click);
    view->addSeparator();
    connect(add(view, QStringLiteral("Lan&guage")), &QAction::triggered, this,
            [] { mainWindow()->mnuLanguage_Click(); });

    QMenu* window = bar->addMenu(QStringLiteral("&Window"));
    connect(add(window, QStringLiteral("&Cascade")), &QAction::triggered, this,
            [] { mainWindow()->mnuWindowCascase_Click(); });
    connect(add(window, QStringLiteral("Tile &Horizontal")), &QAction::triggered, this,
            [] { mainWindow()->mnuWindowTileHorizontal_Click(); });
    connect(add(window, QStringLiteral("&Tile Vertical")), &QAction::triggered, this,
            [] { mainWindow()->mnuWindowTileVertical_Click(); });
    window->addSeparator();
    QMenu* list = window->addMenu(QStringLiteral("Open &Windows"));
    // Filled anew each time the submenu is about to open, so the list shows the windows open at
    // that moment and needs no update when one opens or closes.
    connect(list, &QMenu::aboutToShow, this, [list] { mainWindow()->fillOpenWindowsMenu(list); });

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    connect(add(help, QStringLiteral("&Help File"), CommandKey(u"mnuHelpFile")), &QAction::triggered, this,
            [] { mainWindow()->mnuHelpFile_Click(); });
    connect(add(help, QStringLiteral("&About")), &QAction::triggered, this, [] { mainWindow()->mnuAbout_Click(); });
    help->addSeparator();
    connect(add(help, QStringLiteral("Product Home Page")), &QAction::triggered, this,
            [] { mainWindow()->mnuProductHomePage_Click(); });
    connect(add(help, QStringLiteral("Product &Updates")), &QAction::triggered, this,
            [] { mainWindow()->mnuProductUpdates_Click(); });
    connect(add(help, QStringLiteral("Brevant, Inc. Home page")), &QAction::triggered, this,
            [this] { OpenPageOrTell(CompareFilesCommands::makerHomePageAddress(), this); });

    // Shortcuts work while focus is anywhere in the window.
    for (QMenu* menu : {file, newMenu, view, window, help})
        for (QAction* action : menu->actions())
            if (!action->shortcut().isEmpty())
                addAction(action);
}

// Builds the pop-up menu of the grid. The keys in its captions, such as F5 and F2, are plain text:
// the actions here carry no shortcut, and the working keys belong to the menu bar's actions, which
// take them from CommandKey. A changed key must therefore be changed in these captions by hand.
// The menu is a child of the window and is destroyed with it.
void frmCompareDir::buildPopup()
{
    mnuPopup = new QMenu(QStringLiteral("Popup"), this);
    mnuPopupCompareSelectedFiles = mnuPopup->addAction(QStringLiteral("Compare Files (Double Click)"));
    connect(mnuPopupCompareSelectedFiles, &QAction::triggered, this, [this] { CompareSelectedFiles(false); });
    mnuPopupCompareSelectedFilesNew = mnuPopup->addAction(QStringLiteral("Compare Files, Open New Window"));
    connect(mnuPopupCompareSelectedFilesNew, &QAction::triggered, this, [this] { CompareSelectedFiles(true); });
    mnuPopup->addSeparator();
    mnuPopupRefresh = mnuPopup->addAction(QStringLiteral("Refresh (F5)"));
    connect(mnuPopupRefresh, &QAction::triggered, this, [this] { RefreshDiffViewer(); });
    mnuPopupReport = mnuPopup->addAction(QStringLiteral("Report (F2)"));
    connect(mnuPopupReport, &QAction::triggered, this, &frmCompareDir::mnuReportTabDelimitedFile_Click);
    mnuPopupFont = mnuPopup->addAction(QStringLiteral("Change Font"));
    connect(mnuPopupFont, &QAction::triggered, this, [this] { Change_Font(true); });
    mnuPopupLaunch = mnuPopup->addAction(QStringLiteral("Launch Selected File"));
    connect(mnuPopupLaunch, &QAction::triggered, this, &frmCompareDir::mnuPopupLaunch_Click);
    mnuPopupRecycleDelete = mnuPopup->addAction(QStringLiteral("Delete File to Recycle Bin"));
    connect(mnuPopupRecycleDelete, &QAction::triggered, this, &frmCompareDir::mnuPopupRecycleDelete_Click);
    mnuPopupPermanentDelete = mnuPopup->addAction(QStringLiteral("Delete File Permanently"));
    connect(mnuPopupPermanentDelete, &QAction::triggered, this, &frmCompareDir::mnuPopupPermanentDelete_Click);
    mnuPopupCopyToFolder = mnuPopup->addAction(QStringLiteral("Copy File to Other Folder"));
    connect(mnuPopupCopyToFolder, &QAction::triggered, this, &frmCompareDir::mnuPopupCopyToFolder_Click);
    mnuPopupMoveToFolder = mnuPopup->addAction(QStringLiteral("Move File to Other Folder"));
    connect(mnuPopupMoveToFolder, &QAction::triggered, this, &frmCompareDir::mnuPopupMoveToFolder_Click);
}

namespace {

// One chooser shared by the windows of this class, made on first use and empty until
// setFontChooser fills it. While it is empty Change_Font turns to the Qt font dialog.
frmCompareDir::FontChooser& fontChooser()
{
    static frmCompareDir::FontChooser chooser;
    return chooser;
}

} // namespace

void frmCompareDir::setFontChooser(FontChooser chooser)
{
    fontChooser() = std::move(chooser);
}

// With bShowDialog false nothing is asked and the present font is applied again. With true the
// font is chosen first, and a cancelled choice returns before the grid is touched.
void frmCompareDir::Change_Font(bool bShowDialog)
{
    if (bShowDialog) {
        // The choice is made on a copy, so m_gridFont stays as it was until ok is true. In a
        // non-interactive run without a chooser neither branch below is taken, ok stays false and
        // the font does not change.
        QFont chosen = m_gridFont;
        bool ok = false;
        if (fontChooser())
            ok = fontChooser()(chosen, this);
        else if (!platform::ui::isNonInteractive())
            chosen = QFontDialog::getFont(&ok, m_gridFont, this);
        if (!ok)
            return;
        m_gridFont = chosen;
    }
    applyGridFont();
    layoutFolderRow();
}

// --- Text comparison of pairs ------------------------------------------------

long frmCompareDir::CompareTextualContentOfTwoFiles(const QString& sMasterFile, const QString& sSourceFile,
                                                    long& num_changes, long& num_additions, long& num_deletions)
{
    // Cleared before the first return, so a caller that gets -1 finds three zeros and not the
    // counts of the pair before. The result is -1 for a pair not compared, 0 for no differences
    // found and otherwise the engine's number of differences.
    num_changes = num_additions = num_deletions = 0;
    // Either file may have gone since the engine listed it: the pair is
    // then not compared, which is no verdict of "same text".
    if (!QFileInfo(sMasterFile).isFile() || !QFileInfo(sSourceFile).isFile())
        return -1;
    // processEvents below can deliver events that destroy this window while the pair is being
    // worked on. self is then null, and the conditions that read CDO test it first.
    QPointer<frmCompareDir> self(this);
    long count = 0;
    {
        // Asks nothing while it works, its report included.
        BatchGuard batch;
        // Made without a parent, so nothing else deletes it: this function has to reach the delete
        // at the end of the block. A new window for the pair also means that no paths or results
        // of an earlier pair are left in it.
        auto* window = new frmCompareFiles;
        window->Setup(QStringLiteral("1_CompareFile"), true);
        QCoreApplication::processEvents();
        // The paths have to be in the two boxes before RefreshDisplay, which takes the pair from
        // the window and fills the engine whose results are read below.
        window->cbSelectOriginal->setEditText(sMasterFile);
        window->cbSelectModified->setEditText(sSourceFile);
        const int reportType = reportSettings(*window).rbDefaultReport;
        window->bUpdateGUIAfterComparison = self && CDO->bCreateReport && reportType == 4;
        window->RefreshDisplay(true, false);
        matchloom::CMatchloomCtrl* engine = window->MLQMacroDiff;
        const int n = engine->FileCompareResultsCount();
        // The results are only tallied, so the direction of the loop does not matter. Types a, a,
        // c, d give 2 additions, 1 change and 1 deletion. If a result cannot be read the loop
        // stops, and the three tallies may then add up to less than the returned count.
        for (int i = n - 1; i >= 0; --i) {
            int type = 0, ms = 0, me = 0, ss = 0, se = 0;
            if (!engine->FileCompareResultsGet(i, type, ms, me, ss, se))
                break;
            if (type == 'a')
                ++num_additions;
            else if (type == 'd')
                ++num_deletions;
            else if (type == 'c')
                ++num_changes;
        }
        if (self && CDO->bCreateReport && n > 0) {
            // Kept in the member because LaunchReport needs it later to work out the name of a
            // report that is not in m_reportsWritten. No report is made for a pair without
            // differences, since n must be above 0.
            msReportExtension = GetReportExtension(reportType);
            QString path = GetReportFileName(CDO->sFolderOriginal, sMasterFile, CDO->sReportFolder, msReportExtension);
            if (!path.isEmpty()) {
                // The window may write somewhere else than asked (a
                // temporary file when the report could not be replaced).
                if (CreateReportGUI(*window, false, path) == 0 && QFileInfo(path).isFile())
                    m_reportsWritten.insert(sMasterFile, path);
                else
                    LogMessage(Translate(QStringLiteral("The report could not be written:")) + QStringLiteral(" ")
                                   + path,
                               gsLogFile, false);
            }
        }
        // Read while the window still exists, since the engine is reached through it. Closing and
        // deleting also come before the end of the block, so batch mode is still on if closing
        // would ask something.
        count = engine->FileCompareResultsCount();
        window->close();
        delete window;
    }
    return count;
}

// Opens a compare-files window reduced to one of its option pages. The window deletes itself when
// it is closed, so a caller must not delete the returned pointer, nor use it after the user may
// have closed the window.
QWidget* frmCompareDir::ShowCompareFilesSettings(int tab)
{
    auto* page = new frmCompareFiles;
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->Setup(QStringLiteral("1_CompareFile"), true);
    if (page->tabPages) {
        // Tab 2 is the window's compare options, tab 3 its report options
        // (the report format and the button to the report options dialog).
        QWidget* shown = nullptr;
        // Only 3 selects the report page; any other number gets the compare options, provided
        // loading() has its panel. If neither is found the tab that Setup left in front stays.
        if (tab == 3)
            shown = reportOptionsPage(*page);
        else if (page->loading())
            shown = page->loading()->panel;
        if (shown && page->tabPages->indexOf(shown) >= 0)
            page->tabPages->setCurrentWidget(shown);
        // Without the tab bar the user cannot leave the chosen page for the others, which still
        // exist behind it.
        page->tabPages->tabBar()->hide();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{page->rbShowAll, page->rbShowChanges, page->rbShowDeletions,
                                                      page->rbShowAdditions, page->sbStatus})
        if (w)
            w->hide();
    page->setWindowTitle(Translate(QStringLiteral("Report Options")));
    const double dpi = logicalDpiX();
    // A twip is 1/1440 inch, so at 96 dpi 8800 by 6600 twips come to about 587 by 440 pixels, and
    // the size grows with the screen's resolution.
    page->resize(platform::twipsToPixels(8800, dpi), platform::twipsToPixels(6600, dpi));
    // Centres the page over this window from left to right only; its height on the screen is left
    // alone. With a width of 1200 here and 586 for the page the offset is 307. A page as wide as
    // this window or wider gives 0 or less and is not moved. The page has no parent, so its
    // position is in screen coordinates and mapToGlobal is needed.
    const int offset = int(std::lround((width() - page->width()) / 2.0));
    if (offset > 0)
        page->move(mapToGlobal(QPoint(0, 0)).x() + offset, page->y());
    page->show();
    if (page->cmdClickHereToContinue) {
        // Done after show so that the button lies above the other controls of the page that is now
        // on the screen.
        page->cmdClickHereToContinue->raise();
        page->cmdClickHereToContinue->setVisible(true);
    }
    return page;
}

// --- Tab report ----------------------------------------------------------------

bool frmCompareDir::WriteTabDelimitedReport(const QString& path)
{
    auto fail = [&](const QString& description) {
        // Shown in a box in interactive use, whatever /V says; a batch run
        // only logs it.
        LogMessage(Translate(QStringLiteral("Error")) + QStringLiteral(" # 1 ") + description, gsLogFile, !gbBatchMode);
        return false;
    };
    // Tested before the rows are gathered, so a blank or unwritable path fails at once and does
    // not cost a pass over the results.
    if (path.trimmed().isEmpty() || !platform::safesave::isWritableTarget(path))
        return fail(Translate(QStringLiteral("The report could not be written:")) + QStringLiteral(" ") + path);
    // The whole report is collected in memory as UTF-8 with CR LF line ends and handed over in a
    // single call, so a row that cannot be read is known before the target is touched. Such a row
    // ends the report there.
    QByteArray text = TabReportHeader().toUtf8() + "\r\n";
    const int count = m_source->count();
    for (int i = 0; i < count; ++i) {
        FolderResult result;
        if (!m_source->get(i, result))
            break;
        // m_textDiffers can be shorter than the list of results. A row without an entry counts as
        // different: with 5 results and 3 entries, rows 3 and 4 get true. This way a pair whose
        // text was not compared is not reported as having the same text.
        const bool differs = size_t(i) < m_textDiffers.size() ? m_textDiffers[size_t(i)] : true;
        text += TabReportLine(i, result, CDO->bContentCompareText, differs).toUtf8() + "\r\n";
    }
    if (!platform::safesave::saveWhole(path, text))
        return fail(Translate(QStringLiteral("The report could not be written:")) + QStringLiteral(" ") + path);
    return true;
}

void frmCompareDir::mnuReportTabDelimitedFile_Click()
{
    const QString path = txtDefaultReportCSV->text();
    // Nothing is opened in place of a report that was not written.
    if (WriteTabDelimitedReport(path))
        OpenInTextEditorOrTell(path, this);
}

// --- Actions on rows -----------------------------------------------------------

bool frmCompareDir::currentResult(FolderResult& result) const
{
    // Rows of a batch still being filled have no result yet.
    const int row = fgFiles ? fgFiles->currentRow() : -1;
    // Without a grid or a current row, row is -1 and the answer is false. With m_rowsMoved at 50,
    // rows 0 to 49 qualify. The bound is tested before the source is asked, and result is of use
    // only when true comes back.
    return row >= 0 && row < m_rowsMoved && m_source->get(row, result);
}

// Gives the file on the side of the current cell as path and the one on the other side as
// counterpart. The actions on a single file build on this, so folders are turned away here.
// Neither path is tested for existence: either may be gone, and the callers check what they need.
bool frmCompareDir::currentPaths(FolderResult& result, QString& path, QString& counterpart) const
{
    if (!currentResult(result) || result.IsFile != 1)
        return false;
    const QString original = FolderSidePath(result.DirMaster, result.FileName);
    const QString modified = FolderSidePath(result.DirSource, result.FileName);
    // Column 0 stands for the original; any other column, verdict cells included, counts as the
    // modified side.
    const bool originalSide = fgFiles->currentColumn() == 0;
    path = originalSide ? original : modified;
    counterpart = originalSide ? modified : original;
    return true;
}

// No is passed as the preset answer and only Yes gives true, so anything else leaves the files
// untouched.
bool frmCompareDir::confirm(const QString& text, const QString& title)
{
    return platform::ui::message(text, title, platform::ui::Icon::Question, platform::ui::Buttons::YesNo,
                                 platform::ui::Answer::No, this)
           == platform::ui::Answer::Yes;
}

void frmCompareDir::fileMissing(const QString& path, bool translateTitle)
{
    platform::ui::message(Translate(QStringLiteral("File does not exist")) + QStringLiteral(":\r\n\r\n") + path,
                          translateTitle ? Translate(QStringLiteral("Error")) : QStringLiteral("Error"),
                          platform::ui::Icon::Information, platform::ui::Buttons::Ok, platform::ui::Answer::Ok, this);
}

bool frmCompareDir::insideComparedTrees(const QString& path) const
{
    // A link is followed only when it stays within one of the two trees.
    const QString target = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist and for a link that leads nowhere,
    // so both count as outside.
    if (target.isEmpty())
        return false;
    for (const QString& root : {CDO->sFolderOriginal.Data(), CDO->sFolderModified.Data()}) {
        const QString base = QFileInfo(root.trimmed()).canonicalFilePath();
        // The slash ends the comparison at a whole folder name: with the base "/data/a" the file
        // "/data/a/x" is inside, while "/data/ab/x" is not. A root that cannot be resolved gives
        // an empty base and is skipped, as otherwise the prefix would be a lone slash and fit any
        // absolute path.
        if (!base.isEmpty() && target.startsWith(base + QLatin1Char('/')))
            return true;
    }
    return false;
}

void frmCompareDir::CompareSelectedFiles(bool bOpenNewCF)
{
    FolderResult result;
    // Rows of folders pass this test as well; they end at the isFile checks below, which tell the
    // user that the file does not exist.
    if (!currentResult(result))
        return;
    QWidget* target = bOpenNewCF ? mainWindow()->CreateNewCompareFilesForm() : mainWindow()->frmGetCFNumber(1);
    auto* window = qobject_cast<frmCompareFiles*>(target);
    const QString original = FolderSidePath(result.DirMaster, result.FileName);
    const QString modified = FolderSidePath(result.DirSource, result.FileName);
    if (!QFileInfo(original).isFile())
        return fileMissing(original);
    if (!QFileInfo(modified).isFile())
        return fileMissing(modified);
    if (!window)
        return;
    // Both boxes are set before UpdateCaption and RefreshDisplay, which work on the pair named in
    // them. The first tab is brought forward so that the window does not open on a page the user
    // left there.
    window->cbSelectOriginal->setEditText(original);
    window->cbSelectModified->setEditText(modified);
    if (window->tabPages)
        window->tabPages->setCurrentIndex(0);
    mainWindow()->activateDocumentWindow(window);
    // Named before the loading asks anything about the new pair.
    window->UpdateCaption();
    window->RefreshDisplay(true, true);
}

void frmCompareDir::LaunchReport()
{
    FolderResult result;
    if (!currentResult(result))
        return;
    const QString original = FolderSidePath(result.DirMaster, result.FileName);
    const QString modified = FolderSidePath(result.DirSource, result.FileName);
    // value gives an empty text for a pair without an entry. The name is then worked out as the
    // comparison would have done it, with the extension of the last report, so a report from an
    // earlier run can still be found. The stored path comes first because the report may have been
    // written elsewhere.
    QString report = m_reportsWritten.value(original);
    if (report.isEmpty())
        report = GetReportFileName(CDO->sFolderOriginal, original, CDO->sReportFolder, msReportExtension);
    if (!QFileInfo(original).isFile())
        return fileMissing(original);
    if (!QFileInfo(modified).isFile())
        return fileMissing(modified);
    QString reason;
    // The tests run from left to right: a report without a name or without a file is passed over
    // in silence, and the message appears only when opening was tried and failed.
    if (!report.isEmpty() && QFileInfo(report).isFile() && !platform::openFile(report, &reason))
        TellNotOpened(report, this, reason);
}

void frmCompareDir::mnuPopupLaunch_Click()
{
    FolderResult result;
    QString path, counterpart;
    if (!currentPaths(result, path, counterpart))
        return;
    QString reason;
    // Only the file of the clicked side has to exist, since the counterpart plays no part in
    // launching.
    if (!QFileInfo(path).isFile())
        fileMissing(path);
    else if (!platform::openFile(path, &reason))
        TellNotOpened(path, this, reason);
}

namespace {

// Gives target the modification time of source, so that the pair
// compares equal next time.
bool keepDate(const QString& target, const struct timespec& modified)
{
    // The first entry is the access time, which UTIME_OMIT leaves as it is; the second is the
    // modification time, passed on with its nanoseconds so that no rounding makes the pair look
    // different.
    const struct timespec times[2] = {{0, UTIME_OMIT}, modified};
    return ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0) == 0;
}

bool modificationTime(const QString& path, struct timespec* modified)
{
    struct stat info
    {};
    // stat follows links, so for a link this is the time of the file it names, which is also the
    // file whose content gets copied.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    *modified = info.st_mtim;
    return true;
}

// Copies source over target and gives the copy the source's modification
// time. The copy is made whole beside the target under a short name (so
// that a target whose name is as long as a name may be still gets its
// copy) and then put in the target's place in one step; neither step
// writes over a file this run reads.
bool copyKeepingDate(const QString& source, const QString& target)
{
    struct timespec modified
    {};
    // Read before the copy, so that a source that cannot be examined ends the work before a file
    // is made.
    if (!modificationTime(source, &modified))
        return false;
    // The temporary file lies in the target's own folder because a rename works only within one
    // file system. The process number keeps two running programs apart: process 4711 uses
    // ".kestrane-copy-4711".
    const QString temporary = QFileInfo(target).absolutePath() + QStringLiteral("/.kestrane-copy-")
                              + QString::number(QCoreApplication::applicationPid());
    // The order matters: content first, then the date, then the rename, so the target's name never
    // stands for a half-written or undated copy. The first step that fails skips the rest, the
    // temporary file is removed and an existing target keeps its content. copyFileOver reports
    // success as 0.
    if (platform::copyFileOver(source, temporary) != 0 || !keepDate(temporary, modified)
        || !platform::safesave::renameFile(temporary, target)) {
        platform::safesave::removeFile(temporary);
        return false;
    }
    return true;
}

// Moves source to target, replacing it: a rename within one file system,
// else a whole copy and the source removed; either way with the source's
// date, and never over or away from a file this run reads. A link is not
// moved as a link (where a relative one points would change): the file it
// names is copied and the link removed.
bool moveKeepingDate(const QString& source, const QString& target)
{
    // The link is removed only after the copy succeeded, so a failed copy leaves the source side
    // as it was.
    if (QFileInfo(source).isSymLink())
        return copyKeepingDate(source, target) && platform::safesave::removeFile(source);
    struct timespec modified
    {};
    // The time has to be taken before the rename, because afterwards nothing is left under the
    // source's name to read it from.
    if (!modificationTime(source, &modified) || !platform::safesave::renameFile(source, target))
        return false;
    // The outcome is not passed on: the file is already at its new place, and a date that could
    // not be set must not be reported as a failed move.
    keepDate(target, modified);
    return true;
}

} // namespace

// Shared by copying and moving, and called before either asks the user anything. It shows its own
// message for each refusal, so the callers simply return on false. The target is tested with
// isSymLink because a link that leads nowhere does not count as existing, and the callers'
// question about replacing a file would not appear for it.
bool frmCompareDir::mayTransfer(const QString& source, const QString& target, int column, const QString& title,
                                bool moving)
{
    if (!QFileInfo(source).isFile()) {
        fileMissing(source, column == 0);
        return false;
    }
    // Neither end may lead out of the compared trees through a link: the
    // file read must be one of theirs, and a link in the target's place
    // would have the file written wherever it points.
    if (!insideComparedTrees(source) || QFileInfo(target).isSymLink()) {
        const QString refusal = moving ? QStringLiteral("A linked file outside the compared folders is not moved:")
                                       : QStringLiteral("A linked file outside the compared folders is not copied:");
        platform::ui::message(Translate(refusal) + QStringLiteral("\r\n\r\n") + source, title,
                              platform::ui::Icon::Warning, platform::ui::Buttons::Ok, platform::ui::Answer::Ok, this);
        return false;
    }
    return true;
}

// Shows the file on the side it was sent to and makes that cell the current one; 1 - column turns
// 0 into 1 and 1 into 0. An invalid colour stands for black, used after a copy, when both sides
// have the file. Moving the current cell changes what currentPaths returns next, so callers must
// have their paths before this call.
void frmCompareDir::showTransferredFile(const FolderResult& result, int column, const QColor& colour)
{
    const int row = fgFiles->currentRow();
    fgFiles->setCurrentCell(row, 1 - column);
    if (QTableWidgetItem* item = fgFiles->item(row, 1 - column)) {
        item->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon));
        item->setText(QStringLiteral("       ") + result.FileName);
        item->setBackground(Qt::white);
        item->setForeground(colour.isValid() ? colour : QColor(Qt::black));
    }
}

void frmCompareDir::mnuPopupCopyToFolder_Click()
{
    FolderResult result;
    QString source, target;
    if (!currentPaths(result, source, target))
        return;
    // Brought down to 0 or 1 with the same rule as in currentPaths, so that 1 - column below is a
    // name column even when a verdict cell is current.
    const int column = fgFiles->currentColumn() == 0 ? 0 : 1;
    const QString title = Translate(QStringLiteral("Copy File to Other Folder"));
    if (!mayTransfer(source, target, column, title, false))
        return;
    // A copy into an empty place is not asked about, since nothing is lost by it; only replacing a
    // file needs a yes.
    if (QFileInfo::exists(target)
        && !confirm(Translate(QStringLiteral("Replace the file")) + QStringLiteral("\r\n\r\n") + target
                        + QStringLiteral("\r\n\r\n") + Translate(QStringLiteral("with")) + QStringLiteral("\r\n\r\n")
                        + source + QStringLiteral("?"),
                    title))
        return;
    if (!copyKeepingDate(source, target)) {
        platform::ui::message(
            Translate(QStringLiteral("The file could not be copied:")) + QStringLiteral("\r\n\r\n") + target, title,
            platform::ui::Icon::Warning, platform::ui::Buttons::Ok, platform::ui::Answer::Ok, this);
        return;
    }
    // After the copy both sides hold the same content and date, so the colours that marked a
    // difference are taken off this cell, and showTransferredFile does the same for the other.
    if (QTableWidgetItem* item = fgFiles->item(fgFiles->currentRow(), column)) {
        item->setBackground(Qt::white);
        item->setForeground(Qt::black);
    }
    showTransferredFile(result, column, QColor());
}

void frmCompareDir::mnuPopupMoveToFolder_Click()
{
    FolderResult result;
    QString source, target;
    if (!currentPaths(result, source, target))
        return;
    const int column = fgFiles->currentColumn() == 0 ? 0 : 1;
    const QString title = Translate(QStringLiteral("Move File to Other Folder"));
    if (!mayTransfer(source, target, column, title, true))
        return;
    // Always asked, since the file leaves its folder; the question says
    // when a file of the other folder is replaced.
    QString question = Translate(QStringLiteral("Move the file")) + QStringLiteral("\r\n\r\n") + source
                       + QStringLiteral("\r\n\r\n") + Translate(QStringLiteral("to")) + QStringLiteral("\r\n\r\n")
                       + target + QStringLiteral("?");
    if (QFileInfo::exists(target))
        question += QStringLiteral("\r\n\r\n") + Translate(QStringLiteral("The file there is replaced."));
    // Asked after mayTransfer, so the user does not confirm a move that would then be refused.
    if (!confirm(question, title))
        return;
    if (!moveKeepingDate(source, target)) {
        platform::ui::message(
            Translate(QStringLiteral("The file could not be moved:")) + QStringLiteral("\r\n\r\n") + source, title,
            platform::ui::Icon::Warning, platform::ui::Buttons::Ok, platform::ui::Answer::Ok, this);
        return;
    }
    // The file is gone from its side and now only on the other one.
    if (QTableWidgetItem* item = fgFiles->item(fgFiles->currentRow(), column))
        item->setForeground(palette().button().color());
    // A file moved from column 0 now exists only on the modified side and gets that side's colour;
    // from column 1 it is the other way round.
    showTransferredFile(result, column, column == 0 ? kOnlyInModifiedColour : kOnlyInOriginalColour);
}

void frmCompareDir::mnuPopupPermanentDelete_Click()
{
    deleteCurrentFile(false);
}

void frmCompareDir::mnuPopupRecycleDelete_Click()
{
    deleteCurrentFile(true);
}

// Deletes the file of the current cell, to the trash or for good, after a question. The row stays
// in the grid and its result in m_source, so only the colours show what happened. A second attempt
// on the same cell is caught by the isFile test, which reports the file as missing.
void frmCompareDir::deleteCurrentFile(bool toTrash)
{
    FolderResult result;
    QString path, counterpart;
    if (!currentPaths(result, path, counterpart))
        return;
    if (!QFileInfo(path).isFile())
        return fileMissing(path);
    const QString text = toTrash ? Translate(QStringLiteral("Are you sure you want to send to the Recycle Bin"))
                                 : Translate(QStringLiteral("Are you sure you want to Permanently Delete"));
    const QString title = toTrash ? Translate(QStringLiteral("Recycle Bin Confirmation"))
                                  : Translate(QStringLiteral("Permanent Delete Confirmation"));
    if (!confirm(text + QStringLiteral(" \r\n\r\n") + path, title))
        return;
    QString why;
    const bool deleted =
        toTrash ? platform::safesave::moveToTrash(path, &why) : platform::safesave::removeFile(path, &why);
    if (!deleted) {
        // The cells keep their colours: the file is still there.
        platform::ui::message(Translate(QStringLiteral("The file could not be deleted:")) + QStringLiteral("\r\n\r\n")
                                  + path + (why.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + why),
                              title, platform::ui::Icon::Warning, platform::ui::Buttons::Ok, platform::ui::Answer::Ok,
                              this);
        return;
    }
    const int row = fgFiles->currentRow();
    const int column = fgFiles->currentColumn() == 0 ? 0 : 1;
    if (QTableWidgetItem* item = fgFiles->item(row, fgFiles->currentColumn()))
        item->setForeground(palette().button().color());
    // The colour for a file on one side only is given just when the counterpart is really there;
    // with both files gone, the other cell keeps the look it had.
    if (QFileInfo(counterpart).isFile()) {
        fgFiles->setCurrentCell(row, 1 - column);
        if (QTableWidgetItem* item = fgFiles->item(row, 1 - column))
            item->setForeground(column == 0 ? kOnlyInModifiedColour : kOnlyInOriginalColour);
    }
}

void frmCompareDir::DeleteSelection()
{
    const QList<QTableWidgetSelectionRange> ranges = fgFiles->selectedRanges();
    if (ranges.isEmpty())
        return;
    // Only the name columns inside the selection name files: a selection of
    // verdict cells deletes nothing.
    QList<QPair<int, QString>> files; // column, path
    QStringList shown;
    // The name columns are taken one after the other, so the files of the original side come
    // before those of the modified side in the list. The loop after the question relies on this
    // order when both cells of a row are selected.
    for (const int column : {0, 1}) {
        for (const QTableWidgetSelectionRange& range : ranges) {
            if (column < range.leftColumn() || column > range.rightColumn())
                continue;
            for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
                FolderResult result;
                if (row >= m_rowsMoved || !m_source->get(row, result) || result.IsFile != 1)
                    continue;
                const QString path = FolderSidePath(column == 0 ? result.DirMaster : result.DirSource, result.FileName);
                // isFile follows links and is false for one that leads nowhere; the second test
                // lets such a link be deleted too.
                if (QFileInfo(path).isFile() || QFileInfo(path).isSymLink()) {
                    // The number packs row and column together: row 7, column 1 is stored as 15,
                    // and the loop below gets back 15 / 2 = 7 and 15 % 2 = 1.
                    files.append({row * 2 + column, path});
                    shown << path;
                }
            }
        }
    }
    if (files.isEmpty())
        return;
    QString text =
        QStringLiteral("Are you sure you want to Permanently Delete All Selected Files?") + QStringLiteral("\r\n\r\n");
    // The count covers the whole list but at most 20 paths are shown, to keep the box on the
    // screen: 25 files give "25", 20 paths and a line of dots.
    text += QString::number(files.size()) + QStringLiteral(" ") + Translate(QStringLiteral("file(s)"))
            + QStringLiteral(":\r\n") + shown.mid(0, 20).join(QStringLiteral("\r\n"));
    if (shown.size() > 20)
        text += QStringLiteral("\r\n...");
    if (!confirm(text, QStringLiteral("Permanent Delete Confirmation")))
        return;
    QStringList failed;
    // Works on the list gathered before the question, so exactly the files that were counted are
    // deleted, even if the selection has changed since.
    for (const auto& [key, path] : files) {
        const int row = key / 2;
        const int column = key % 2;
        QString why;
        if (!platform::safesave::removeFile(path, &why)) {
            // One failure does not stop the rest. The path is kept with its reason for a single
            // message at the end, and its cell keeps its colour because the file is still there.
            failed << (why.isEmpty() ? path : path + QStringLiteral(" (") + why + QStringLiteral(")"));
            continue;
        }
        if (QTableWidgetItem* item = fgFiles->item(row, column))
            item->setForeground(palette().button().color());
        FolderResult result;
        if (!m_source->get(row, result))
            continue;
        const QString counterpart = FolderSidePath(column == 0 ? result.DirSource : result.DirMaster, result.FileName);
        // With both cells of row 3 selected, key 6 comes first: its counterpart still exists and
        // is coloured as the only one left. Key 7 then fades that cell, and as the original is
        // gone by now, column 0 stays faded.
        if (QFileInfo(counterpart).isFile())
            if (QTableWidgetItem* item = fgFiles->item(row, 1 - column))
                item->setForeground(column == 0 ? kOnlyInModifiedColour : kOnlyInOriginalColour);
    }
    if (!failed.isEmpty())
        platform::ui::message(Translate(QStringLiteral("These files could not be deleted:"))
                                  + QStringLiteral("\r\n\r\n") + failed.join(QStringLiteral("\r\n")),
                              QStringLiteral("Permanent Delete Confirmation"), platform::ui::Icon::Warning,
                              platform::ui::Buttons::Ok, platform::ui::Answer::Ok, this);
}
