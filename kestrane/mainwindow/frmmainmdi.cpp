#include "kestrane/mainwindow/frmmainmdi.h"

#include "kestrane/common/globals.h"
#include "kestrane/common/modhelp.h"
#include "kestrane/common/modstartnewbrowser.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/common/modutilitystring.h"
#include "kestrane/mainwindow/commandkeys.h"
#include "kestrane/mainwindow/documentwindowregistry.h"
#include "kestrane/widgets/hookedwindows.h"
#include "kestrane/widgets/modutilityform.h"
#include "kestrane/widgets/translateform.h"
#include "platform/core/ini.h"
#include "platform/core/launcher.h"
#include "platform/ui/frmabout.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>
#include <utility>

bool gbMainWindowClosing = false;

// Until the product has a site of its own, its web pages are the pages of
// the local help, which ship with the program.
QString frmMainMDI::webHelpAddress()
{
    return HelpAddress(kHelpContextNone);
}

QString frmMainMDI::homePageAddress()
{
    return HelpAddress(kHelpContextNone);
}

QString frmMainMDI::updatesAddress()
{
    return HelpAddress(kHelpContextNone);
}

namespace {

frmMainMDI* g_instance = nullptr;

const QString kMain = QStringLiteral("Main");

// The dialogs that close with the main window.
const char* const kDialogs[] = {"frmPleaseWait", "frmAbout", "frmCompareFilesAdvanced", "frmCompareFilesFindReplace",
                                "frmCompareFilesGoTo"};

QMdiSubWindow* subWindowOf(QWidget* window)
{
    return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
}

// The windows Cascade and Tile move: those on show and not minimised.
QList<QMdiSubWindow*> arrangedWindows(const QMdiArea& area, QMdiArea::WindowOrder order)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : area.subWindowList(order)) {
        if (sub->isVisible() && !sub->isMinimized())
            windows << sub;
    }
    return windows;
}

} // namespace

frmMainMDI* frmMainMDI::instance()
{
    if (!g_instance) {
        g_instance = new frmMainMDI;
        g_instance->load();
    }
    return g_instance;
}

bool frmMainMDI::exists()
{
    return g_instance != nullptr;
}

frmMainMDI::frmMainMDI(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMainMDI"));
    setWindowTitle(QStringLiteral("'Kestrane'"));
    // The program's icon for every window, the document windows' title bars
    // included (without it they show the toolkit's logo).
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/kestrane/kestrane.svg")));
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MDIClient"));
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    // Windows kept wider or taller than the area allows stay within reach.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    m_mdiArea->viewport()->installEventFilter(this);
    buildMenus();
    m_ownMenus = menuBar()->actions();
    // A document window's menus replace the main window's own while it is
    // active, on the one menu bar.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &frmMainMDI::showMenusOf);
}

void frmMainMDI::showMenusOf(QMdiSubWindow* sub)
{
    QWidget* window = sub ? sub->widget() : nullptr;
    QMenuBar* bar = window ? window->findChild<QMenuBar*>(QStringLiteral("mnuBar")) : nullptr;
    if (bar && bar->actions().isEmpty())
        bar = nullptr;
    // With no active window, or one without menus, the main window's own.
    const QList<QAction*> wanted = bar ? bar->actions() : m_ownMenus;
    if (bar)
        bar->hide();
    if (menuBar()->actions() == wanted)
        return;
    for (QAction* action : menuBar()->actions())
        menuBar()->removeAction(action);
    menuBar()->addActions(wanted);
}

frmMainMDI::~frmMainMDI()
{
    // Closing children while the window goes must not swap menus on a bar
    // that is being destroyed.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    if (g_instance == this)
        g_instance = nullptr;
}

void frmMainMDI::buildMenus()
{
    // An item's key, if any, is the one the shared key table gives it.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, void (frmMainMDI::*slot)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        const QKeySequence key = CommandKey(action->objectName());
        if (!key.isEmpty())
            action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };

    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuCompareFolders =
        item(mnuFile, "mnuCompareFolders", QStringLiteral("Compare Fol&ders"), &frmMainMDI::mnuCompareFolders_Click);
    mnuCompareFiles =
        item(mnuFile, "mnuCompareFiles", QStringLiteral("Compare &Files"), &frmMainMDI::mnuCompareFiles_Click);
    mnuFindTextInFiles = item(mnuFile, "mnuFindTextInFiles", QStringLiteral("Find &Text In Files"),
                              &frmMainMDI::mnuFindTextInFiles_Click);
    mnuNew = mnuFile->addMenu(QStringLiteral("&New"));
    mnuNew->setObjectName(QStringLiteral("mnuNew"));
    mnuNewCompareFiles = item(mnuNew, "mnuNewCompareFiles", QStringLiteral("Compare Files Viewer"),
                              &frmMainMDI::mnuNewCompareFiles_Click);
    mnuNewCompareFolders = item(mnuNew, "mnuNewCompareFolders", QStringLiteral("Compare Folders Viewer"),
                                &frmMainMDI::mnuNewCompareFolders_Click);
    mnuNewFindTextInFiles = item(mnuNew, "mnuNewFindTextInFiles", QStringLiteral("Find Text In Files Viewer"),
                                 &frmMainMDI::mnuNewFindTextInFiles_Click);
    mnuFile->addSeparator();
    mnuExit = item(mnuFile, "mnuExit", QStringLiteral("E&xit"), &frmMainMDI::mnuExit_Click);

    mnuView = menuBar()->addMenu(QStringLiteral("&View"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuLanguage = item(mnuView, "mnuLanguage", QStringLiteral("Lan&guage"), &frmMainMDI::mnuLanguage_Click);

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpFile = item(mnuHelp, "mnuHelpFile", QStringLiteral("&Help File"), &frmMainMDI::mnuHelpFile_Click);
    mnuHelpOnLine =
        item(mnuHelp, "mnuHelpOnLine", QStringLiteral("Web Help (Most up to date)"), &frmMainMDI::mnuHelpOnLine_Click);
    mnuAbout = item(mnuHelp, "mnuAbout", QStringLiteral("&About"), &frmMainMDI::mnuAbout_Click);
    mnuHelp->addSeparator();
    mnuProductHomePage =
        item(mnuHelp, "mnuProductHomePage", QStringLiteral("Product Home Page"), &frmMainMDI::mnuProductHomePage_Click);
    mnuProductUpdates =
        item(mnuHelp, "mnuProductUpdates", QStringLiteral("Product &Updates"), &frmMainMDI::mnuProductUpdates_Click);
}

void frmMainMDI::load()
{
    gbMainWindowClosing = false;
    TranslateForm(this);
    gclnHookedWindows = std::make_unique<HookedWindows>();
    if (gbBatchMode) {
        setWindowState(Qt::WindowMinimized);
        return;
    }
    ReadIniFile();
}

QWidget* frmMainMDI::openWindow(const QString& typeName, const QString& description)
{
    QWidget* window = DocumentWindowRegistry::create(typeName);
    if (!window)
        return nullptr;
    DocumentWindowRegistry::add(window, typeName);
    m_mdiArea->addSubWindow(window);
    // Inside the main window a document window's menus show on the main
    // menu bar (while it is active), never on a bar of their own.
    if (auto* bar = window->findChild<QMenuBar*>(QStringLiteral("mnuBar")))
        bar->hide();
    DocumentWindowRegistry::setup(window, description, true);
    return window;
}

void frmMainMDI::showDocumentWindow(QWidget* window)
{
    // show() keeps the state the window's settings gave it at Setup
    // (minimised or maximised); a fresh window opens normal.
    if (QMdiSubWindow* sub = subWindowOf(window)) {
        keepInView(sub);
        sub->show();
        window->show();
        return;
    }
    window->show();
}

void frmMainMDI::keepInView(QMdiSubWindow* sub)
{
    QWidget* view = m_mdiArea->viewport();
    if (!view->isVisible()) {
        if (!m_waitingForView.contains(sub))
            m_waitingForView.append(sub);
        return;
    }
    if (sub->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        return;
    const QRect area = view->rect();
    if (area.isEmpty() || sub->geometry().intersects(area))
        return;
    const QSize size = sub->size().boundedTo(area.size());
    sub->setGeometry(
        QRect(area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size));
}

bool frmMainMDI::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mdiArea->viewport() && event->type() == QEvent::Resize && !m_waitingForView.isEmpty()
        && m_mdiArea->viewport()->isVisible()) {
        const QList<QPointer<QMdiSubWindow>> waiting = std::exchange(m_waitingForView, {});
        for (const QPointer<QMdiSubWindow>& sub : waiting) {
            if (sub)
                keepInView(sub);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMainMDI::bringToFront(QWidget* window)
{
    if (!window)
        return;
    QMdiSubWindow* sub = subWindowOf(window);
    if (sub) {
        sub->show();
        window->show();
        sub->raise();
        m_mdiArea->setActiveSubWindow(sub);
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

QList<QWidget*> frmMainMDI::openDocumentWindows() const
{
    QList<QWidget*> windows;
    const QList<QMdiSubWindow*> all = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* sub : all) {
        QWidget* window = sub->widget();
        // isHidden, not isVisible: the list is also asked for while the
        // main window itself is not on screen (batch runs, start-up).
        if (window && !sub->isHidden() && DocumentWindowRegistry::contains(window))
            windows << window;
    }
    return windows;
}

QWidget* frmMainMDI::activeDocumentWindow() const
{
    QMdiSubWindow* sub = m_mdiArea->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

void frmMainMDI::activateDocumentWindow(QWidget* window)
{
    if (window && DocumentWindowRegistry::contains(window))
        bringToFront(window);
}

void frmMainMDI::fillOpenWindowsMenu(QMenu* menu)
{
    menu->clear();
    const QList<QWidget*> windows = openDocumentWindows();
    QWidget* active = activeDocumentWindow();
    int number = 0;
    for (QWidget* window : windows) {
        ++number;
        QString caption = window->windowTitle();
        if (caption.isEmpty())
            DocumentWindowRegistry::readDescription(window, &caption);
        // Access keys for the first nine, as the usual window lists give.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        const QString text = number <= 9 ? QStringLiteral("&%1 %2").arg(number).arg(caption)
                                         : QStringLiteral("%1 %2").arg(number).arg(caption);
        QAction* item = menu->addAction(text);
        item->setCheckable(true);
        item->setChecked(window == active);
        // The window may close while the menu is open.
        QPointer<QWidget> target(window);
        connect(item, &QAction::triggered, this, [this, target] {
            if (target)
                activateDocumentWindow(target);
        });
    }
}

void frmMainMDI::ReadIniFile()
{
    LoadFormPosition(this);
    struct Kind
    {
        const char* key;
        const char* def;
        const QString& typeName;
        const QString& suffix;
    };
    const Kind kinds[] = {{"numCFForms", "1", kTypeCompareFiles, kSuffixCompareFile},
                          {"numCDForms", "0", kTypeCompareDir, kSuffixCompareDir},
                          {"numFTForms", "0", kTypeFindText, kSuffixFindText}};
    for (const Kind& kind : kinds) {
        // A count that is not a whole number opens no window of its kind.
        const int count = platform::ini::readInt(gsIniFile, kMain, QString::fromLatin1(kind.key),
                                                 QString::fromLatin1(kind.def).toInt());
        for (int i = 1; i <= count; ++i) {
            QWidget* window = openWindow(kind.typeName, QString::number(i) + kind.suffix);
            if (window)
                showDocumentWindow(window);
        }
    }

    const QString active = TextBeforeNull(
        platform::ini::readString(gsIniFile, kMain, QStringLiteral("ActiveForm"), QStringLiteral("None")));
    const QList<QWidget*> windows = DocumentWindowRegistry::newestFirst();
    for (QWidget* window : windows) {
        QString description;
        if (!DocumentWindowRegistry::readDescription(window, &description) || description != active)
            continue;
        if (QMdiSubWindow* sub = subWindowOf(window))
            m_mdiArea->setActiveSubWindow(sub);
        window->setFocus();
    }
}

QWidget* frmMainMDI::createNew(const QString& typeName, const QString& suffix)
{
    // Hidden windows count too, so the number can repeat an open window's.
    const int n = 1 + DocumentWindowRegistry::countOfType(typeName);
    QWidget* window = openWindow(typeName, QString::number(n) + suffix);
    if (window)
        showDocumentWindow(window);
    return window;
}

QWidget* frmMainMDI::CreateNewCompareFilesForm()
{
    return createNew(kTypeCompareFiles, kSuffixCompareFile);
}

QWidget* frmMainMDI::CreateNewCompareFoldersForm()
{
    return createNew(kTypeCompareDir, kSuffixCompareDir);
}

QWidget* frmMainMDI::CreateNewFindTextForm()
{
    return createNew(kTypeFindText, kSuffixFindText);
}

QWidget* frmMainMDI::getNumber(long lNum, const QString& typeName, const QString& suffix)
{
    const QString key = QString::number(lNum) + suffix;
    const QList<QWidget*> windows = DocumentWindowRegistry::newestFirst();
    for (QWidget* window : windows) {
        QString description;
        if (DocumentWindowRegistry::readDescription(window, &description) && description == key)
            return window;
    }
    return createNew(typeName, suffix);
}

QWidget* frmMainMDI::frmGetCFNumber(long lNum)
{
    return getNumber(lNum, kTypeCompareFiles, kSuffixCompareFile);
}

QWidget* frmMainMDI::frmGetCDNumber(long lNum)
{
    return getNumber(lNum, kTypeCompareDir, kSuffixCompareDir);
}

QWidget* frmMainMDI::frmGetFTNumber(long lNum)
{
    return getNumber(lNum, kTypeFindText, kSuffixFindText);
}

void frmMainMDI::closeEvent(QCloseEvent* event)
{
    gbMainWindowClosing = true;
    {
        // The windows and their controls read and save their settings one
        // value at a time: each file is read once and stored once.
        platform::ini::Session settings;
        SaveIniFile();
    }
    event->accept();
    if (!gbBatchMode)
        EndProgram(0);
}

// The window manager activates the frame as it shows, but a focus set
// before the frame was shown can be lost on the way (a restored window
// activated while nothing was on screen): Qt's focus is then nowhere and
// no key acts until a click. The active document window takes it.
void frmMainMDI::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused))
        return;
    QMdiSubWindow* sub = m_mdiArea->activeSubWindow();
    if (!sub)
        sub = m_mdiArea->currentSubWindow();
    QWidget* window = sub ? sub->widget() : nullptr;
    if (!window || sub->isHidden())
        return;
    if (!m_mdiArea->activeSubWindow())
        m_mdiArea->setActiveSubWindow(sub);
    QWidget* target = window->focusWidget();
    if (!target) {
        // The first control of the window that takes the keyboard.
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
            if (window->isAncestorOf(w) && w->isVisibleTo(window) && w->isEnabled()
                && (w->focusPolicy() & Qt::TabFocus)) {
                target = w;
                break;
            }
        }
    }
    (target ? target : window)->setFocus(Qt::ActiveWindowFocusReason);
}

void frmMainMDI::SaveIniFile()
{
    SaveFormPosition(this);
    saveActiveForm();
    unloadAllWindows();
}

void frmMainMDI::saveActiveForm()
{
    QString value = QStringLiteral("None");
    if (QMdiSubWindow* sub = m_mdiArea->currentSubWindow()) {
        QWidget* window = sub->widget();
        // A hidden active window leaves the saved value as it was.
        if (!sub->isVisible() || !window || window->isHidden())
            return;
        if (!DocumentWindowRegistry::readDescription(window, &value))
            value = QStringLiteral("None");
    }
    platform::ini::writeString(gsIniFile, kMain, QStringLiteral("ActiveForm"), value);
}

void frmMainMDI::unloadAllWindows()
{
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget* widget : topLevels) {
        for (const char* dialog : kDialogs) {
            if (qstrcmp(widget->metaObject()->className(), dialog) == 0 && widget->isVisible())
                widget->close();
        }
    }

    int compareFiles = 0;
    int compareDirs = 0;
    int findTexts = 0;
    const QList<QWidget*> windows = DocumentWindowRegistry::newestFirst();
    for (QWidget* window : windows) {
        QString description;
        if (!DocumentWindowRegistry::readDescription(window, &description))
            continue;
        int* counter = nullptr;
        if (description.contains(kSuffixCompareFile))
            counter = &compareFiles;
        else if (description.contains(kSuffixCompareDir))
            counter = &compareDirs;
        else if (description.contains(kSuffixFindText))
            counter = &findTexts;
        if (!counter)
            continue;
        DocumentWindowRegistry::unload(window);
        ++*counter;
    }
    platform::ini::writeString(gsIniFile, kMain, QStringLiteral("numCFForms"), QString::number(compareFiles));
    platform::ini::writeString(gsIniFile, kMain, QStringLiteral("numCDForms"), QString::number(compareDirs));
    platform::ini::writeString(gsIniFile, kMain, QStringLiteral("numFTForms"), QString::number(findTexts));
}

void frmMainMDI::UnloadDocumentWindows()
{
    const QList<QWidget*> windows = DocumentWindowRegistry::newestFirst();
    for (QWidget* window : windows)
        DocumentWindowRegistry::unload(window);
}

void frmMainMDI::mnuCompareFolders_Click()
{
    bringToFront(frmGetCDNumber(1));
}

void frmMainMDI::mnuCompareFiles_Click()
{
    bringToFront(frmGetCFNumber(1));
}

void frmMainMDI::mnuFindTextInFiles_Click()
{
    bringToFront(frmGetFTNumber(1));
}

void frmMainMDI::mnuNewCompareFiles_Click()
{
    CreateNewCompareFilesForm();
}

void frmMainMDI::mnuNewCompareFolders_Click()
{
    CreateNewCompareFoldersForm();
}

void frmMainMDI::mnuNewFindTextInFiles_Click()
{
    CreateNewFindTextForm();
}

void frmMainMDI::mnuExit_Click()
{
    // Deferred: the item may sit on the menu of a document window that the
    // close is about to unload.
    QTimer::singleShot(0, this, &QWidget::close);
}

void frmMainMDI::mnuLanguage_Click()
{
    bool notice = true;
    ChooseLanguage(notice);
}

void frmMainMDI::mnuHelpFile_Click()
{
    ShowHelp(this, kHelpContextNone, 1);
}

void frmMainMDI::openWebPage(const QString& address)
{
    OpenPageOrTell(address, this);
}

void frmMainMDI::mnuHelpOnLine_Click()
{
    openWebPage(webHelpAddress());
}

void frmMainMDI::mnuAbout_Click()
{
    frmAbout about(this);
    about.exec();
}

void frmMainMDI::mnuProductHomePage_Click()
{
    openWebPage(homePageAddress());
}

void frmMainMDI::mnuProductUpdates_Click()
{
    openWebPage(updatesAddress());
}

// Each window steps down and right by a title bar's height from the one
// before and is as large as the area leaves after the steps of the whole
// stack. The area's own cascade gives each its size hint instead, which
// for a window laid out by hand (Find Text) is little more than its tabs.
void frmMainMDI::mnuWindowCascase_Click()
{
    const QList<QMdiSubWindow*> windows = arrangedWindows(*m_mdiArea, QMdiArea::StackingOrder);
    if (windows.isEmpty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    QStyleOptionTitleBar option;
    option.initFrom(windows.first());
    const int step =
        std::max(windows.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, windows.first()),
                 windows.first()->fontMetrics().height() + 4);
    const int n = int(windows.size());
    const QSize share(area.width() - (n - 1) * step, area.height() - (n - 1) * step);
    // The window at the back is the first of the cascade, the active one
    // ends in front at the bottom of the steps.
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = windows.at(i);
        if (sub->isMaximized())
            sub->showNormal();
        const QSize size = share.expandedTo(sub->minimumSize()).expandedTo(sub->minimumSizeHint());
        sub->setGeometry(QRect(QPoint(area.left() + i * step, area.top() + i * step), size));
        sub->raise();
    }
}

void frmMainMDI::mnuWindowTileHorizontal_Click()
{
    tile(Qt::Vertical);
}

void frmMainMDI::mnuWindowTileVertical_Click()
{
    tile(Qt::Horizontal);
}

// Tiling horizontally stacks the windows one above the other, each as wide
// as the area; tiling vertically puts them side by side.
void frmMainMDI::tile(Qt::Orientation stacking)
{
    const QList<QMdiSubWindow*> windows = arrangedWindows(*m_mdiArea, QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    const int n = int(windows.size());
    // A window never gets less than its minimum: the next one starts where
    // it ends, and the area scrolls to what lies beyond its edge.
    int next = stacking == Qt::Vertical ? area.top() : area.left();
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = windows.at(i);
        if (sub->isMaximized())
            sub->showNormal();
        QRect r;
        if (stacking == Qt::Vertical) {
            const int share = area.height() * (i + 1) / n - area.height() * i / n;
            r = QRect(area.left(), next, area.width(), std::max(share, sub->minimumHeight()));
            next = r.bottom() + 1;
        } else {
            const int share = area.width() * (i + 1) / n - area.width() * i / n;
            r = QRect(next, area.top(), std::max(share, sub->minimumWidth()), area.height());
            next = r.right() + 1;
        }
        sub->setGeometry(r);
    }
}
