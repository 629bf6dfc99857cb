#include "kestrane/comparefiles/comparefilescommands.h"

#include "kestrane/common/clsmru.h"
#include "kestrane/common/globals.h"
#include "kestrane/common/modhelp.h"
#include "kestrane/common/modstartnewbrowser.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/common/modutilityfile.h"
#include "kestrane/comparefiles/comparefileslayout.h"
#include "kestrane/comparefiles/comparefilesloading.h"
#include "kestrane/comparefiles/compareoptionspanel.h"
#include "kestrane/comparefiles/createreport.h"
#include "kestrane/comparefiles/dividerlabel.h"
#include "kestrane/comparefiles/editorcommands.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/comparefiles/frmcomparefilesfindreplace.h"
#include "kestrane/comparefiles/modprintrtf.h"
#include "kestrane/comparefiles/modsetdefaultprinter.h"
#include "kestrane/comparefiles/navigationcontrols.h"
#include "kestrane/comparefiles/scrollsynchronizer.h"
#include "kestrane/comparefiles/spinscrollbox.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/documents/componentconverters.h"
#include "kestrane/mainwindow/commandkeys.h"
#include "kestrane/mainwindow/frmmainmdi.h"
#include "kestrane/widgets/modpickfile.h"
#include "kestrane/widgets/modutilityform.h"
#include "platform/com/com.h"
#include "platform/core/commandline.h"
#include "platform/core/ini.h"
#include "platform/core/launcher.h"
#include "platform/core/safesave.h"
#include "platform/core/tempnames.h"
#include "platform/core/ui.h"
#include "platform/ui/richedit.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include <sys/stat.h>

namespace {

CompareFilesCommands::FontAnswer gFontAnswer;
CompareFilesCommands::PrintAnswer gPrintAnswer;

QMenu* namedMenu(QMenuBar* bar, const char* name, const QString& caption, QAction* before)
{
    if (auto* menu = bar->findChild<QMenu*>(QLatin1String(name)))
        return menu;
    auto* menu = new QMenu(caption, bar);
    menu->setObjectName(QLatin1String(name));
    if (before)
        bar->insertMenu(before, menu);
    else
        bar->addMenu(menu);
    return menu;
}

// Removes a temporary file however the command ends.
class TempFile
{
public:
    explicit TempFile(QString path)
        : m_path(std::move(path))
    {}
    ~TempFile()
    {
        if (!m_path.isEmpty())
            DeleteFileWithRetry(m_path);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

void tell(QWidget* parent, const QString& text)
{
    platform::ui::message(text, QStringLiteral("Kestrane"), platform::ui::Icon::Warning, platform::ui::Buttons::Ok,
                          platform::ui::Answer::Ok, parent);
}

// The permissions of a saved file: a file it replaced keeps its own (given
// as earlier); a new one gets what any new file of the user gets, rw for
// everybody less the user's file-creation mask (read from the process's
// status, as asking for the mask changes it for every thread for a moment).
void giveSavedFilePermissions(const QString& path, std::optional<mode_t> earlier)
{
    if (earlier) {
        ::chmod(QFile::encodeName(path).constData(), *earlier & 07777);
        return;
    }
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    mask = mode_t(value);
                break;
            }
        }
    }
    ::chmod(QFile::encodeName(path).constData(), 0666 & ~mask);
}

} // namespace

void attachCommands(frmCompareFiles& window)
{
    if (!CompareFilesCommands::of(&window))
        new CompareFilesCommands(&window);
}

CompareFilesCommands* CompareFilesCommands::of(const frmCompareFiles* window)
{
    return window->findChild<CompareFilesCommands*>(QStringLiteral("CompareFilesCommands"), Qt::FindDirectChildrenOnly);
}

void CompareFilesCommands::setFontAnswer(FontAnswer answer)
{
    gFontAnswer = std::move(answer);
}

void CompareFilesCommands::setPrintAnswer(PrintAnswer answer)
{
    gPrintAnswer = std::move(answer);
}

CompareFilesCommands::CompareFilesCommands(frmCompareFiles* window)
    : QObject(window)
    , w(window)
{
    setObjectName(QStringLiteral("CompareFilesCommands"));
    m_synchronizer = new ScrollSynchronizer(
        {w->rtbOriginal, w->rtbModified, w->rtbOriginalDiffFinal, w->rtbModifiedDiffFinal, w->rtbAIODiff},
        &w->bSynchronizing, this);
    createMenus();
    createButtons();
    createPopupItems();
    createLayout();

    for (RichEdit* editor :
         {w->rtbOriginal, w->rtbModified, w->rtbOriginalDiffFinal, w->rtbModifiedDiffFinal, w->rtbAIODiff})
        editor->installEventFilter(this);
    connect(w->rtbOriginal, &RichEdit::Change, this, [this] { documentChanged(true); });
    connect(w->rtbModified, &RichEdit::Change, this, [this] { documentChanged(false); });

    // The settings reader shows word wrap and the scroll locks through
    // these, and reads them back when it saves.
    if (CompareFilesLoading* loading = w->loading()) {
        loading->host.SetWordWrap = [this](bool on) { SetWordWrap(on); };
        loading->host.wordWrap = [this] { return wordWrap(); };
        loading->host.SetSynchType = [this](qint16 value) { setSynchType(value); };
        loading->host.synchType = [this] { return lSynchType(); };
        if (m_layout) {
            loading->host.Form_Resize = [this, loading] {
                m_layout->layout.dRatioTopEditor = loading->settings.dRatioTopEditor;
                m_layout->Form_Resize();
            };
            loading->host.centreVerticalDivider = [this] { m_layout->layout.centreVerticalDivider(); };
        }
    }
    SetWordWrap(true);
    SetSynchType();
}

CompareFilesCommands::~CompareFilesCommands()
{
    // Leaving, the window takes its editors out of the find dialog's reach.
    if (frmCompareFilesFindReplace::loaded())
        frmCompareFilesFindReplace::unload();
}

QAction* CompareFilesCommands::addCommand(QMenu* menu, const char* name, const QString& caption,
                                          const QKeySequence& key, std::function<void()> handler)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    // The keys every window shares come from one table.
    const QKeySequence shortcut = key.isEmpty() ? CommandKey(action->objectName()) : key;
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        w->addAction(action);
    }
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    return action;
}

void CompareFilesCommands::createMenus()
{
    QMenuBar* bar = NavigationControls::menuBarOf(w);
    QMenu* view = bar->findChild<QMenu*>(QStringLiteral("mnuView"));
    QAction* first = bar->actions().isEmpty() ? nullptr : bar->actions().first();
    mnuFile = namedMenu(bar, "mnuFile", Translate(QStringLiteral("&File")), first);
    mnuEdit = namedMenu(bar, "mnuEdit", Translate(QStringLiteral("&Edit")), view ? view->menuAction() : nullptr);
    if (!view)
        view = namedMenu(bar, "mnuView", Translate(QStringLiteral("&View")), nullptr);
    mnuWindow = namedMenu(bar, "mnuWindow", Translate(QStringLiteral("&Window")), nullptr);
    mnuHelp = namedMenu(bar, "mnuHelp", Translate(QStringLiteral("&Help")), nullptr);
    const auto main = [] { return frmMainMDI::instance(); };
    // An item of the main window's, run on it from this window's menus.
    const auto forward = [main](void (frmMainMDI::*handler)()) {
        return [main, handler] {
            if (frmMainMDI* window = main())
                (window->*handler)();
        };
    };

    // File. Ctrl+F, Ctrl+D, Ctrl+I and F1 are bound here as in every window:
    // while this window is active its menus replace the main window's own,
    // whose keys then reach nothing.
    addCommand(mnuFile, "mnuCompareFiles", Translate(QStringLiteral("Compare Files")), {},
               forward(&frmMainMDI::mnuCompareFiles_Click));
    addCommand(mnuFile, "mnuCompareFolders", Translate(QStringLiteral("Compare &Folders")), {},
               forward(&frmMainMDI::mnuCompareFolders_Click));
    addCommand(mnuFile, "mnuFindTextInFiles", Translate(QStringLiteral("Find Text In Files")), {},
               forward(&frmMainMDI::mnuFindTextInFiles_Click));
    QMenu* mnuNew = mnuFile->addMenu(Translate(QStringLiteral("&New")));
    mnuNew->setObjectName(QStringLiteral("mnuNew"));
    addCommand(mnuNew, "mnuNewCompareFiles", Translate(QStringLiteral("Compare Files Viewer")), {},
               forward(&frmMainMDI::mnuNewCompareFiles_Click));
    addCommand(mnuNew, "mnuNewCompareFolders", Translate(QStringLiteral("Compare Folders Viewer")), {},
               forward(&frmMainMDI::mnuNewCompareFolders_Click));
    addCommand(mnuNew, "mnuNewFindTextInFiles", Translate(QStringLiteral("Find Text In Files Viewer")), {},
               forward(&frmMainMDI::mnuNewFindTextInFiles_Click));
    QMenu* mnuLoad = mnuFile->addMenu(Translate(QStringLiteral("&Load Editor")));
    mnuLoad->setObjectName(QStringLiteral("mnuLoad"));
    addCommand(mnuLoad, "mnuLoadOriginal", Translate(QStringLiteral("Load Original Document")), {},
               [this] { loadIntoEditor(4); });
    addCommand(mnuLoad, "mnuLoadModified", Translate(QStringLiteral("Load Modified Document")), {},
               [this] { loadIntoEditor(5); });
    mnuSaveActiveEditorAs =
        addCommand(mnuFile, "mnuSaveActiveEditorAs", Translate(QStringLiteral("Save Active Editor &As")),
                   QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveActiveEditorAs(); });
    mnuPrintActiveEditor =
        addCommand(mnuFile, "mnuPrintActiveEditor", Translate(QStringLiteral("&Print Active Editor")),
                   QKeySequence(Qt::CTRL | Qt::Key_P), [this] { PrintActiveEditor(); });
    // As the frame's close button: inside the main window the sub-window
    // closes, frame and all, not only the window in it.
    addCommand(mnuFile, "mnuClose", Translate(QStringLiteral("&Close")), {}, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            sub->close();
        else
            w->close();
    });
    addCommand(mnuFile, "mnuExit", Translate(QStringLiteral("E&xit")), {}, forward(&frmMainMDI::mnuExit_Click));

    // Edit. F3 repeats the search; the menu item opens the dialog.
    mnuFindAndReplace = addCommand(mnuEdit, "mnuFindAndReplace", Translate(QStringLiteral("Find and/or Replace (F3)")),
                                   {}, [this] { mnuFindAndReplace_Click(); });
    // A key of the window, in no menu (a hidden item's key would not work).
    auto* repeat = new QAction(this);
    repeat->setObjectName(QStringLiteral("repeatFind"));
    repeat->setShortcut(QKeySequence(Qt::Key_F3));
    repeat->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    w->addAction(repeat);
    connect(repeat, &QAction::triggered, this, &CompareFilesCommands::repeatFind);
    mnuUndo = addCommand(mnuEdit, "mnuUndo", Translate(QStringLiteral("Undo")),
                         QKeySequence(Qt::ALT | Qt::Key_Backspace), [this] { editCommand(&clsRTBDocument::Undo); });
    mnuCut = addCommand(mnuEdit, "mnuCut", Translate(QStringLiteral("Cut     (Use Ctrl-X)")), {},
                        [this] { editCommand(&clsRTBDocument::Cut); });
    mnuCopy = addCommand(mnuEdit, "mnuCopy", Translate(QStringLiteral("Copy  (Use Ctrl-C)")), {},
                         [this] { editCommand(&clsRTBDocument::Copy); });
    mnuPaste = addCommand(mnuEdit, "mnuPaste", Translate(QStringLiteral("Paste (Use Ctrl-V)")), {},
                          [this] { editCommand(&clsRTBDocument::Paste); });
    mnuSelectAll = addCommand(mnuEdit, "mnuSelectAll", Translate(QStringLiteral("Select All (Use Ctrl-A)")), {},
                              [this] { editCommand(&clsRTBDocument::SelectAll); });

    // View (the navigation items are there already).
    view->addSeparator();
    addCommand(view, "mnuRefresh", Translate(QStringLiteral("Refresh &Difference Viewer")), {}, [this] {
        if (w->tbRefresh)
            w->tbRefresh->click();
    });
    mnuSwap = addCommand(view, "mnuSwap", Translate(QStringLiteral("&Swap Master and Source Text")), {},
                         [this] { SwapDocuments(); });
    mnuReport = addCommand(view, "mnuReport", Translate(QStringLiteral("&Report")), {}, [this] {
        QString file;
        CreateReportGUI(*w, true, file);
    });
    mnuWordWrap = addCommand(view, "mnuWordWrap", Translate(QStringLiteral("&Word Wrap")), {},
                             // Qt has already turned the check mark over.
                             [this] { SetWordWrap(mnuWordWrap->isChecked()); });
    mnuWordWrap->setCheckable(true);
    // The check marks follow lSynchType, never a click on their own.
    mnuScrollLockVertical = addCommand(view, "mnuScrollLockVertical", Translate(QStringLiteral("Vertical Scroll Lock")),
                                       QKeySequence(Qt::Key_F11), [this] { mnuScrollLockVertical_Click(); });
    mnuScrollLockHorizontal =
        addCommand(view, "mnuScrollLockHorizontal", Translate(QStringLiteral("Horizontal Scroll Lock")),
                   QKeySequence(Qt::SHIFT | Qt::Key_F11), [this] { mnuScrollLockHorizontal_Click(); });
    for (QAction* item : {mnuWordWrap, mnuScrollLockVertical, mnuScrollLockHorizontal}) {
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, item] {
            // Undo Qt's own toggle: the handlers set the marks.
            item->blockSignals(true);
            if (item == mnuWordWrap)
                item->setChecked(wordWrap());
            else
                SetSynchType();
            item->blockSignals(false);
        });
    }
    mnuHideShowOriginalAndModified = addCommand(
        view, "mnuHideShowOriginalAndModified", Translate(QStringLiteral("&Hide/Show Original and Modified Documents")),
        QKeySequence(Qt::Key_F8), [this] { mnuHideShowOriginalAndModified_Click(); });
    mnuFontOfEditors = addCommand(view, "mnuFontOfEditors", Translate(QStringLiteral("&Font")), {},
                                  [this] { mnuFontOfEditors_Click(); });
    QMenu* language = view->addMenu(Translate(QStringLiteral("Lan&guage")));
    language->setObjectName(QStringLiteral("mnuLanguageMenu"));
    addCommand(language, "mnuLanguage", Translate(QStringLiteral("Lan&guage")), {},
               forward(&frmMainMDI::mnuLanguage_Click));

    // Window and Help.
    addCommand(mnuWindow, "mnuWindowCascase", Translate(QStringLiteral("&Cascade")), {},
               forward(&frmMainMDI::mnuWindowCascase_Click));
    addCommand(mnuWindow, "mnuWindowTileHorizontal", Translate(QStringLiteral("Tile &Horizontal")), {},
               forward(&frmMainMDI::mnuWindowTileHorizontal_Click));
    addCommand(mnuWindow, "mnuWindowTileVertical", Translate(QStringLiteral("&Tile Vertical")), {},
               forward(&frmMainMDI::mnuWindowTileVertical_Click));
    mnuOpenWindows = mnuWindow->addMenu(Translate(QStringLiteral("Open &Windows")));
    mnuOpenWindows->setObjectName(QStringLiteral("mnuOpenWindows"));
    connect(mnuOpenWindows, &QMenu::aboutToShow, this, [this, main] {
        if (main())
            main()->fillOpenWindowsMenu(mnuOpenWindows);
        else
            mnuOpenWindows->clear();
    });
    addCommand(mnuHelp, "mnuHelpFile", Translate(QStringLiteral("Help &File")), {},
               forward(&frmMainMDI::mnuHelpFile_Click));
    addCommand(mnuHelp, "mnuHelpOnLine", Translate(QStringLiteral("Web Help (Most up to date)")), {},
               forward(&frmMainMDI::mnuHelpOnLine_Click));
    addCommand(mnuHelp, "mnuAbout", Translate(QStringLiteral("&About")), {}, forward(&frmMainMDI::mnuAbout_Click));
    addCommand(mnuHelp, "mnuProductHomePage", Translate(QStringLiteral("Product Home Page")), {},
               forward(&frmMainMDI::mnuProductHomePage_Click));
    addCommand(mnuHelp, "mnuProductUpdates", Translate(QStringLiteral("Product &Updates")), {},
               forward(&frmMainMDI::mnuProductUpdates_Click));
    mnuBrevantHomePage = addCommand(mnuHelp, "mnuBrevantHomePage", Translate(QStringLiteral("Brevant Home Page")), {},
                                    [this] { mnuBrevantHomePage_Click(); });
}

QString CompareFilesCommands::defaultMakerHomePage()
{
    // Until the product has a site of its own, the local help's start page.
    return HelpAddress(kHelpContextNone);
}

QString CompareFilesCommands::makerHomePageAddress()
{
    const QString address =
        platform::ini::readString(gsIniFile, QStringLiteral("Main"), QStringLiteral("MakerHomePage"), QString())
            .trimmed();
    return address.isEmpty() ? defaultMakerHomePage() : address;
}

void CompareFilesCommands::mnuBrevantHomePage_Click()
{
    const QString address = makerHomePageAddress();
    OpenPageOrTell(address, w);
}

void CompareFilesCommands::createButtons()
{
    NavigationControls* navigation = NavigationControls::of(w);
    QWidget* row = navigation ? navigation->toolbar() : nullptr;
    const auto make = [this, row](const char* name, const QString& text, const QString& tip) {
        auto* button = new QToolButton(row ? row : static_cast<QWidget*>(w));
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setToolTip(tip);
        if (row && row->layout())
            row->layout()->addWidget(button);
        return button;
    };
    tbFindAndReplace = make("tbFindAndReplace", Translate(QStringLiteral("Find")),
                            Translate(QStringLiteral("Find and/or Replace Text (F3)")));
    tbSwap = make("tbSwap", Translate(QStringLiteral("Swap")),
                  Translate(QStringLiteral("Swap the Original and Modified Documents (F9)")));
    cmdViewReport = make("cmdViewReport", Translate(QStringLiteral("Report")),
                         Translate(QStringLiteral("Show differences in a report (F2)")));
    connect(tbFindAndReplace, &QToolButton::clicked, this, &CompareFilesCommands::mnuFindAndReplace_Click);
    connect(tbSwap, &QToolButton::clicked, this, [this] {
        SwapDocuments();
        w->rtbOriginal->setFocus();
    });
    connect(cmdViewReport, &QToolButton::clicked, mnuReport, &QAction::trigger);
}

void CompareFilesCommands::createPopupItems()
{
    EditorCommands* editorCommands = EditorCommands::of(w);
    if (!editorCommands || !editorCommands->mnuPopup)
        return;
    QMenu* popup = editorCommands->mnuPopup;
    QAction* before = editorCommands->mnuPopupCompareSelectedText;
    const auto item = [this, popup, before](const char* name, const QString& caption, std::function<void()> handler) {
        auto* action = new QAction(caption, popup);
        action->setObjectName(QLatin1String(name));
        popup->insertAction(before, action);
        connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
        return action;
    };
    mnuPopupLoadFileIntoActiveEditor =
        item("mnuPopupLoadFileIntoActiveEditor", Translate(QStringLiteral("Load File Into This Editor")),
             [this] { loadIntoEditor(w->lActiveEditor); });
    mnuPopupSaveFileAs =
        item("mnuPopupSaveFileAs", Translate(QStringLiteral("Save This Editor As")), [this] { SaveActiveEditorAs(); });
    mnuPopupPrintActiveEditor = item("mnuPopupPrintActiveEditor", Translate(QStringLiteral("Print This Editor")),
                                     [this] { PrintActiveEditor(); });
}

void CompareFilesCommands::createLayout()
{
    QWidget* page = w->rtbOriginal->parentWidget();
    auto* stack = qobject_cast<QStackedWidget*>(w->rtbAIODiff->parentWidget());
    if (!page || qobject_cast<QSplitter*>(page) || !stack || stack->parentWidget() != page)
        return;
    m_layout = new CompareFilesLayout(page);
    // The toolbar, the load buttons and the status bar lie outside this
    // page, so the page starts where they end.
    WindowLayout& l = m_layout->layout;
    l.tabHeaderHeight = 0;
    l.setHeight(WindowLayout::tbMain, 0);
    l.setHeight(WindowLayout::cmdBrowseOriginal, 0);
    l.setHeight(WindowLayout::sbStatus, 0);
    m_layout->place(WindowLayout::rtbOriginal, w->rtbOriginal);
    m_layout->place(WindowLayout::rtbModified, w->rtbModified);
    // The dividers lie under the editors, which cover their ends.
    m_layout->lblDividerH->lower();
    m_layout->lblDividerV->lower();
    m_layout->frozen = [] { return gbMainWindowClosing; };
    // The views share one stack: it takes the lower part, and the Side By
    // Side pair splits where the layout puts its two views.
    auto* sideBySide = qobject_cast<QSplitter*>(w->rtbOriginalDiffFinal->parentWidget());
    m_layout->applied = [this, page, stack, sideBySide] {
        const WindowLayout& lay = m_layout->layout;
        // Narrower than its file rows need, the window would lay the load
        // buttons over the file boxes: it keeps the width they need (each
        // box at least kFileBoxMinimum pixels), however it is tiled.
        constexpr int kFileBoxMinimum = 60;
        if (w->isVisible() && page->width() > 0) {
            const int rows = m_layout->toPixels(
                lay.minimumRowsWidth(m_layout->toTwips(kFileBoxMinimum, Qt::Horizontal)), Qt::Horizontal);
            // The window's own margins either side of the page.
            const int minimum = rows + 2 * page->mapTo(w, QPoint()).x();
            w->setMinimumWidth(minimum);
            // Inside the main window its frame keeps that width too.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                sub->setMinimumWidth(minimum
                                     + 2 * sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub));
        }
        const WindowLayout::Box& aio = lay.box(WindowLayout::rtbAIODiff);
        const WindowLayout::Box& left = lay.box(WindowLayout::rtbOriginalDiffFinal);
        const WindowLayout::Box& right = lay.box(WindowLayout::rtbModifiedDiffFinal);
        stack->setGeometry(m_layout->toPixels(aio.Left, Qt::Horizontal), m_layout->toPixels(left.Top, Qt::Vertical),
                           m_layout->toPixels(aio.Width, Qt::Horizontal),
                           m_layout->toPixels(right.Height, Qt::Vertical));
        if (sideBySide)
            sideBySide->setSizes(
                {m_layout->toPixels(left.Width, Qt::Horizontal), m_layout->toPixels(right.Width, Qt::Horizontal)});
        if (CompareFilesLoading* loading = w->loading())
            loading->settings.dRatioTopEditor = lay.dRatioTopEditor;
    };
    // Drops on the views land on the stack's pages.
    m_layout->nameDropTarget(WindowLayout::rtbOriginalDiffFinal, w->rtbOriginalDiffFinal);
    m_layout->nameDropTarget(WindowLayout::rtbModifiedDiffFinal, w->rtbModifiedDiffFinal);
    m_layout->nameDropTarget(WindowLayout::rtbAIODiff, w->rtbAIODiff);
    m_layout->nameDropTarget(WindowLayout::rtbAdditions, w->rtbAdditions);
    m_layout->nameDropTarget(WindowLayout::rtbDeletions, w->rtbDeletions);
    m_layout->nameDropTarget(WindowLayout::rtbChanges, w->rtbChanges);
    placeToolbar();
    placeFileRows();
}

// The command rows (comparison, view, difference list and filters over the
// navigation and editing buttons) form the page's toolbar, across the top of
// the documents page; the other pages do without them.
void CompareFilesCommands::placeToolbar()
{
    auto* windowRows = qobject_cast<QBoxLayout*>(w->layout());
    NavigationControls* navigation = NavigationControls::of(w);
    QWidget* navigationRow = navigation ? navigation->toolbar() : nullptr;
    if (!windowRows)
        return;
    QLayout* commandRow = nullptr;
    for (int i = 0; i < windowRows->count(); ++i) {
        QLayout* row = windowRows->itemAt(i)->layout();
        if (row && row->indexOf(w->tbRefresh) >= 0) {
            commandRow = row;
            break;
        }
    }
    if (!commandRow)
        return;
    QWidget* page = w->rtbOriginal->parentWidget();
    auto* toolbar = new QWidget(page);
    toolbar->setObjectName(QStringLiteral("tbMain"));
    auto* rows = new QVBoxLayout(toolbar);
    rows->setContentsMargins(0, 2, 0, 0);
    rows->setSpacing(2);
    // The filter buttons ride on the status bar's strip, after the caret and
    // progress panels and before the messages.
    if (w->sbStatus && w->frameFilterButtons)
        w->sbStatus->insertWidget(2, w->frameFilterButtons);
    windowRows->removeItem(commandRow);
    rows->addLayout(commandRow); // its buttons move onto the toolbar
    if (navigationRow)
        rows->addWidget(navigationRow);
    toolbar->show();

    WindowLayout& l = m_layout->layout;
    l.setHeight(WindowLayout::tbMain, m_layout->toTwips(toolbar->sizeHint().height(), Qt::Vertical));
    m_layout->place(WindowLayout::tbMain, toolbar);
    m_layout->Form_Resize();
}

// Each side's load button, file box and reload/open pair sit on the page
// above their editor, so they follow the vertical divider.
void CompareFilesCommands::placeFileRows()
{
    CompareFilesLoading* loading = w->loading();
    if (!loading || !loading->cmdBrowseOriginal || !loading->cmdBrowseModified)
        return;
    const CompareFilesHost& host = loading->host;
    QWidget* page = w->rtbOriginal->parentWidget();
    const auto group = [page](const char* name, QAbstractButton* first, QAbstractButton* second) {
        auto* box = new QWidget(page);
        box->setObjectName(QLatin1String(name));
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        for (QAbstractButton* button : {first, second}) {
            if (button)
                row->addWidget(button); // leaves the window's own row
        }
        return box;
    };
    QWidget* toolbarOriginal = group("picToolbarOriginal", host.cmdReLoadOriginal, host.cmdLaunchOriginal);
    QWidget* toolbarModified = group("picToolbarModified", host.cmdReLoadModified, host.cmdLaunchModified);
    // The file-type options stay within reach on the command row.
    NavigationControls* navigation = NavigationControls::of(w);
    QWidget* commandRow = navigation ? navigation->toolbar() : nullptr;
    if (host.cmdOptionsForFileType && commandRow && commandRow->layout())
        commandRow->layout()->addWidget(host.cmdOptionsForFileType);

    WindowLayout& l = m_layout->layout;
    const auto fixedSize = [this, &l](WindowLayout::Control control, QWidget* widget) {
        const QSize size = widget->sizeHint().expandedTo(widget->minimumSizeHint());
        l.setWidth(control, m_layout->toTwips(size.width(), Qt::Horizontal));
        l.setHeight(control, m_layout->toTwips(size.height(), Qt::Vertical));
    };
    const struct
    {
        WindowLayout::Control control;
        QWidget* widget;
        bool fixedWidth;
    } rows[] = {
        {WindowLayout::cmdBrowseOriginal, loading->cmdBrowseOriginal, true},
        {WindowLayout::cmdBrowseModified, loading->cmdBrowseModified, true},
        {WindowLayout::picToolbarOriginal, toolbarOriginal, true},
        {WindowLayout::picToolbarModified, toolbarModified, true},
        {WindowLayout::cbSelectOriginal, w->cbSelectOriginal, false},
        {WindowLayout::cbSelectModified, w->cbSelectModified, false},
    };
    for (const auto& row : rows) {
        row.widget->setParent(page);
        if (row.fixedWidth) {
            fixedSize(row.control, row.widget);
        } else {
            // The layout gives the file boxes their widths.
            l.setHeight(row.control, m_layout->toTwips(row.widget->sizeHint().height(), Qt::Vertical));
        }
        m_layout->place(row.control, row.widget);
        row.widget->show();
    }
    // The line spinner follows the original side's buttons.
    if (EditorCommands* editing = EditorCommands::of(w); editing && editing->SpinScroll) {
        QWidget* spin = editing->SpinScroll;
        spin->setParent(page);
        l.setWidth(WindowLayout::SpinScroll, m_layout->toTwips(spin->width(), Qt::Horizontal));
        l.setHeight(WindowLayout::SpinScroll, m_layout->toTwips(spin->height(), Qt::Vertical));
        m_layout->place(WindowLayout::SpinScroll, spin);
        spin->show();
    }
    // The editors begin under the bottom of the load buttons, and the file
    // boxes sit a little lower than the buttons' top: the buttons are made
    // tall enough that neither a box nor the spinner reaches into an editor.
    constexpr int kFileBoxDrop = 24;
    l.setHeight(WindowLayout::cmdBrowseOriginal, std::max({l.box(WindowLayout::cmdBrowseOriginal).Height,
                                                           l.box(WindowLayout::cbSelectOriginal).Height + kFileBoxDrop,
                                                           l.box(WindowLayout::SpinScroll).Height}));
    m_layout->Form_Resize();
}

bool CompareFilesCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* editor = qobject_cast<RichEdit*>(watched))
            frmCompareFilesFindReplace::setOwnerTxtBox(editor);
    }
    return QObject::eventFilter(watched, event);
}

void CompareFilesCommands::documentChanged(bool original)
{
    // The comparison's own work on the documents is no edit by the user.
    if (w->isComparing())
        return;
    (original ? w->bReindexOriginal : w->bReindexModified) = true;
    (original ? w->bReloadOriginal : w->bReloadModified) = true;
    w->setPanelText(3, Translate(QStringLiteral("Diff View not fresh")));
}

RichEdit* CompareFilesCommands::activeEditor() const
{
    switch (w->lActiveEditor) {
    case 1: return w->rtbAIODiff;
    case 2: return w->rtbOriginalDiffFinal;
    case 3: return w->rtbModifiedDiffFinal;
    case 4: return w->rtbOriginal;
    case 5: return w->rtbModified;
    default: return nullptr;
    }
}

clsRTBDocument* CompareFilesCommands::activeDocument() const
{
    switch (w->lActiveEditor) {
    case 1: return &w->crtbAIODiff;
    case 2: return &w->crtbOriginalDiffFinal;
    case 3: return &w->crtbModifiedDiffFinal;
    case 4: return &w->crtbOriginal;
    case 5: return &w->crtbModified;
    default: return nullptr;
    }
}

QString CompareFilesCommands::editorLabel(qint32 code)
{
    switch (code) {
    case 1: return QStringLiteral("ALL IN ONE DIFF");
    case 2: return QStringLiteral("ORIGINAL DIFF");
    case 3: return QStringLiteral("MODIFIED DIFF");
    case 4: return QStringLiteral("ORIGINAL");
    case 5: return QStringLiteral("MODIFIED");
    default: return QString();
    }
}

void CompareFilesCommands::editCommand(void (clsRTBDocument::*command)())
{
    if (clsRTBDocument* document = activeDocument())
        (document->*command)();
}

void CompareFilesCommands::refillFileBox(qint32 code)
{
    CompareFilesLoading* loading = w->loading();
    if (!loading)
        return;
    if (code == 4 && loading->settings.mruOriginal)
        FillComboFromMRU(w->cbSelectOriginal, *loading->settings.mruOriginal);
    if (code == 5 && loading->settings.mruModified)
        FillComboFromMRU(w->cbSelectModified, *loading->settings.mruModified);
}

void CompareFilesCommands::loadIntoEditor(qint32 code)
{
    CompareFilesLoading* loading = w->loading();
    if (!loading)
        return;
    loading->loader.ShowLoadFileDialog(code);
    refillFileBox(code);
    w->UpdateCaption();
}

void CompareFilesCommands::SwapDocuments()
{
    if (w->isComparing())
        return;
    // The All In One view serves as the scratch copy; the refresh below
    // builds it again.
    w->rtbAIODiff->setTextRTF(w->rtbOriginal->TextRTF());
    w->rtbOriginal->setTextRTF(w->rtbModified->TextRTF());
    w->rtbModified->setTextRTF(w->rtbAIODiff->TextRTF());
    const QString original = w->cbSelectOriginal->currentText();
    w->cbSelectOriginal->setEditText(w->cbSelectModified->currentText());
    w->cbSelectModified->setEditText(original);
    if (CompareFilesLoading* loading = w->loading()) {
        const QString newOriginal = w->cbSelectOriginal->currentText();
        const QString newModified = w->cbSelectModified->currentText();
        if (loading->settings.mruOriginal && !newOriginal.isEmpty()) {
            loading->settings.mruOriginal->AddUniqueItemToCollection(newOriginal);
            FillComboFromMRU(w->cbSelectOriginal, *loading->settings.mruOriginal);
            w->cbSelectOriginal->setEditText(newOriginal);
        }
        if (loading->settings.mruModified && !newModified.isEmpty()) {
            loading->settings.mruModified->AddUniqueItemToCollection(newModified);
            FillComboFromMRU(w->cbSelectModified, *loading->settings.mruModified);
            w->cbSelectModified->setEditText(newModified);
        }
    }
    w->UpdateCaption();
    w->RefreshDisplay(w->CFO && w->CFO->bReloadOnRefresh, true);
}

void CompareFilesCommands::SetWordWrap(bool bSetWordWrap)
{
    mnuWordWrap->setChecked(bSetWordWrap);
    for (RichEdit* editor :
         {w->rtbOriginal, w->rtbModified, w->rtbOriginalDiffFinal, w->rtbModifiedDiffFinal, w->rtbAIODiff})
        editor->setRightMargin(bSetWordWrap ? 0 : 1000000);
    w->placeCurrentDifferenceLater();
}

bool CompareFilesCommands::wordWrap() const
{
    return mnuWordWrap->isChecked();
}

qint16 CompareFilesCommands::lSynchType() const
{
    return m_synchronizer->lSynchType;
}

void CompareFilesCommands::setSynchType(qint16 value)
{
    m_synchronizer->lSynchType = value;
    SetSynchType();
}

void CompareFilesCommands::SetSynchType()
{
    const qint16 mode = lSynchType();
    mnuScrollLockVertical->setChecked(mode == 1 || mode == 3);
    mnuScrollLockHorizontal->setChecked(mode == 2 || mode == 3);
    // The next scroll is measured from where the editors are now.
    m_synchronizer->recordBaselines();
}

void CompareFilesCommands::mnuScrollLockVertical_Click()
{
    setSynchType(qint16(lSynchType() ^ 1));
}

void CompareFilesCommands::mnuScrollLockHorizontal_Click()
{
    setSynchType(qint16(lSynchType() ^ 2));
}

void CompareFilesCommands::mnuFontOfEditors_Click()
{
    QFont initial(w->rtbOriginal->fontName());
    initial.setPointSizeF(w->rtbOriginal->fontSize() > 0 ? w->rtbOriginal->fontSize() : 10);
    std::optional<QFont> chosen;
    if (gFontAnswer) {
        chosen = gFontAnswer(initial);
    } else if (!platform::ui::isNonInteractive()) {
        bool ok = false;
        const QFont font =
            QFontDialog::getFont(&ok, initial, w, QString(), QFontDialog::MonospacedFonts | QFontDialog::ScalableFonts);
        if (ok)
            chosen = font;
    }
    if (!chosen)
        return;
    const QString name = chosen->family();
    const double size = chosen->pointSizeF() > 0 ? chosen->pointSizeF() : 10;
    if (CompareFilesLoading* loading = w->loading()) {
        loading->settings.sFontName = name;
        loading->settings.dFontSize = size;
    }
    for (clsRTBDocument* document :
         {&w->crtbOriginal, &w->crtbModified, &w->crtbOriginalDiffFinal, &w->crtbModifiedDiffFinal, &w->crtbAIODiff})
        document->ChangeFontAll(name, size);
}

void CompareFilesCommands::SaveActiveEditorAs()
{
    RichEdit* editor = activeEditor();
    if (!editor)
        return;
    const qint32 code = w->lActiveEditor;
    const QString title = Translate(QStringLiteral("Save")) + QLatin1Char(' ') + editorLabel(code) + QLatin1Char(' ')
                          + Translate(QStringLiteral("Editor As"));
    const QString filter =
        Translate(QStringLiteral("Rich Text Format")) + QStringLiteral("(*.RTF)|*.RTF|")
        + Translate(QStringLiteral("Text")) + QStringLiteral("(*.txt;*.C;*.cpp etc)|*.txt;*.C;*.cpp;*.frm|")
        + QStringLiteral("MS Word (*.doc)|*.doc|") + QStringLiteral("HTML (*.htm;*.html)|*.htm;*.html");
    CompareFilesLoading* loading = w->loading();
    int localIndex = 1;
    int& filterIndex = loading ? loading->settings.lLastSelectedFileFilterIndex : localIndex;
    QString target = PickFile(w, title, filter, filterIndex);
    if (target.isEmpty())
        return;
    // A name without an extension gets the chosen type's, so the file is
    // known for what it is when it is loaded again. The dialog asked about
    // the name without it; a file under the longer name is not replaced
    // unasked.
    static const char* const extensions[] = {".RTF", ".txt", ".doc", ".htm"};
    if (filterIndex >= 1 && filterIndex <= 4 && !QFileInfo(target).fileName().contains(QLatin1Char('.'))) {
        target += QLatin1String(extensions[filterIndex - 1]);
        if (QFileInfo::exists(target)
            && platform::ui::message(target + QStringLiteral("\r\n\r\n")
                                         + Translate(QStringLiteral("This file already exists. Replace it?")),
                                     QStringLiteral("Kestrane"), platform::ui::Icon::Question,
                                     platform::ui::Buttons::YesNo, platform::ui::Answer::No, w)
                   != platform::ui::Answer::Yes) {
            w->UpdateCaption();
            return;
        }
    }

    // The document a side compares is replaced only when the user says so,
    // whatever the dialog asked about the name: its text is then the
    // editor's, and the comparison is of something else.
    if (w->CFO) {
        const QString documents[] = {w->CFO->sFileOriginal.Data(), w->CFO->sFileModified.Data()};
        for (int side = 0; side < 2; ++side) {
            const QString& document = documents[side];
            if (document.isEmpty() || !platform::safesave::isSameFile(target, platform::reachablePath(document)))
                continue;
            const QString question =
                target + QStringLiteral("\r\n\r\n")
                + Translate(side == 0 ? QStringLiteral("This file is the original document being compared.")
                                      : QStringLiteral("This file is the modified document being compared."))
                + QStringLiteral("\r\n") + Translate(QStringLiteral("Replace it with the text of this editor?"));
            if (platform::ui::message(question, QStringLiteral("Kestrane"), platform::ui::Icon::Question,
                                      platform::ui::Buttons::YesNo, platform::ui::Answer::No, w)
                != platform::ui::Answer::Yes) {
                w->UpdateCaption();
                return;
            }
            break;
        }
    }

    std::optional<mode_t> earlierMode;
    struct stat earlier
    {};
    if (::stat(QFile::encodeName(target).constData(), &earlier) == 0)
        earlierMode = earlier.st_mode;

    // A file of its own for every save, gone when the command ends: two
    // windows saving at once never share it, and no copy of the document
    // stays behind.
    TempFile temp(platform::createTempFile(QStringLiteral("rtb"), QStringLiteral(".RTF")));
    bool saved = false;
    if (temp.path().isEmpty() || editor->SaveFile(temp.path(), RichEdit::rtfRTF) != 0) {
        tell(w, Translate(QStringLiteral("The editor could not be saved to a temporary file.")));
    } else if (filterIndex == 1) {
        short error = 0;
        saved = CopyFileSafe(temp.path(), target, error);
        if (!saved)
            tell(w, Translate(QStringLiteral("The file could not be saved:")) + QLatin1Char(' ') + target);
    } else if (filterIndex >= 2 && filterIndex <= 4) {
        const int type = filterIndex == 2 ? 2 : filterIndex == 3 ? 0 : 8;
        if (!w->Textmorph1) {
            tell(w,
                 Translate(QStringLiteral(
                     "Saving in this format needs the word-processor conversion component, which is not available.")));
        } else {
            int result = -1;
            QString reason;
            try {
                result = platform::com::invoke(w->Textmorph1, QStringLiteral("OpenWordSaveAs"),
                                               QVariantList{temp.path(), target, type})
                             .toInt();
                // The control's texts: a few results have one, -10 is the
                // control's own message, the others say nothing.
                reason = result == -10
                             ? platform::com::getProperty(w->Textmorph1, QStringLiteral("ErrorString")).toString()
                             : ComponentConverters::ReportTextmorphError(result);
            } catch (const platform::com::AutomationError& e) {
                reason = e.description();
            }
            saved = result == 0;
            if (!saved && !reason.isEmpty())
                tell(w, reason);
        }
    }
    if (saved) {
        // The temporary copy and the office process make their files
        // private; a saved document gets what any new file of the user gets,
        // or keeps those of the file it replaced.
        giveSavedFilePermissions(target, earlierMode);
        // A document editor's edits are in a file now: closing or
        // reloading no longer asks about them.
        if (loading && (code == 4 || code == 5))
            loading->loader.markSaved(code == 4, target);
    }
    if (saved && loading && (code == 4 || code == 5)) {
        clsMRU* mru = code == 4 ? loading->settings.mruOriginal.get() : loading->settings.mruModified.get();
        if (mru) {
            // The saved file joins the list; the box keeps naming the file
            // the editor was loaded from, so the next refresh compares the
            // text the editor holds rather than loading the saved copy.
            QComboBox* box = code == 4 ? w->cbSelectOriginal : w->cbSelectModified;
            const QString shown = box ? box->currentText() : QString();
            mru->AddUniqueItemToCollection(target);
            refillFileBox(code);
            if (box) {
                const bool filling = gbFillingGUI;
                gbFillingGUI = true;
                box->setCurrentText(shown);
                gbFillingGUI = filling;
            }
        }
    }
    w->UpdateCaption();
}

double CompareFilesCommands::marginTwips(int which)
{
    CompareFilesLoading* loading = w->loading();
    CompareOptionsPanel* panel = loading ? loading->panel : nullptr;
    QLineEdit* box = nullptr;
    if (panel) {
        QLineEdit* boxes[] = {panel->txtLeftMargin, panel->txtTopMargin, panel->txtRightMargin, panel->txtBottomMargin};
        box = boxes[which];
    }
    if (!box)
        return 720;
    bool numeric = false;
    const double inches = box->text().trimmed().toDouble(&numeric);
    if (!numeric) {
        box->setText(QStringLiteral("0.5"));
        return 720;
    }
    return inches * 1440.0;
}

void CompareFilesCommands::PrintActiveEditor()
{
    RichEdit* editor = activeEditor();
    if (!editor)
        return;
    const bool selection = editor->SelLength() > 0;
    const double left = marginTwips(0);
    const double top = marginTwips(1);
    const double right = marginTwips(2);
    const double bottom = marginTwips(3);

    // The default printer comes back however the command ends.
    DefaultPrinterSwitch printerSwitch;
    QPrinter printer(QPrinter::HighResolution);
    CompareFilesCommands::PrintChoice choice;
    if (gPrintAnswer) {
        choice = gPrintAnswer(printer, selection);
    } else if (!platform::ui::isNonInteractive()) {
        QPrintDialog dialog(&printer, w);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, selection);
        if (selection)
            printer.setPrintRange(QPrinter::Selection);
        choice.confirmed = dialog.exec() == QDialog::Accepted;
        if (printer.outputFormat() == QPrinter::NativeFormat)
            choice.printerName = printer.printerName();
    }
    if (!choice.confirmed)
        return;
    // The printer picked becomes the system default while it prints (a
    // file output switches nothing).
    if (!choice.printerName.isEmpty())
        modSetDefaultPrinter::SetTheDefaultPrinter(choice.printerName);
    const modPrintRTF::PrintResult result = modPrintRTF::PrintRTF(
        *editor, printer, int(std::lround(left)), std::round(top), std::round(right), std::round(bottom));
    if (result == modPrintRTF::PrintResult::NoRoom)
        tell(w, Translate(QStringLiteral("The page margins leave no room to print.")));
    else if (result == modPrintRTF::PrintResult::Failed)
        tell(w, Translate(QStringLiteral("The editor could not be printed.")));
}

void CompareFilesCommands::mnuFindAndReplace_Click()
{
    frmCompareFilesFindReplace* dialog = frmCompareFilesFindReplace::instance();
    dialog->setParent(w, dialog->windowFlags());
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void CompareFilesCommands::repeatFind()
{
    RichEdit* owner = frmCompareFilesFindReplace::OwnerTxtBox();
    // With no earlier search (or nothing to search in), F3 does what its
    // menu item says: it opens the dialog.
    if (!owner || owner->textLength() == 0 || frmCompareFilesFindReplace::state().sFindText.isEmpty()) {
        mnuFindAndReplace_Click();
        return;
    }
    frmCompareFilesFindReplace::NoShow();
}

void CompareFilesCommands::mnuHideShowOriginalAndModified_Click()
{
    if (m_layout)
        m_layout->mnuHideShowOriginalAndModified_Click();
}
