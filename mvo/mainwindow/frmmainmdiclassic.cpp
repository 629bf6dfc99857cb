#include "mvo/mainwindow/frmmainmdiclassic.h"

#include "mvo/common/globals.h"
#include "mvo/mainwindow/frmchildstandin.h"
#include "mvo/widgets/modutilityform.h"
#include "platform/core/folders.h"
#include "platform/core/ini.h"
#include "platform/core/launcher.h"
#include "platform/ui/frmabout.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <map>

namespace {

const QString kMain = QStringLiteral("Main");
const QString kCompareDir = QStringLiteral("frmCompareDir");
const QString kCompareFiles = QStringLiteral("frmCompareFiles");
const QString kFindText = QStringLiteral("frmFindTextInFiles");
const QString kNone = QStringLiteral("None");

// Turns null by itself when the window is destroyed, so exists() then answers false and instance()
// makes a new window.
QPointer<frmMainMDIClassic> g_instance;

// Created on the first call, so a registration does not depend on the order in which static
// objects of different source files are set up.
std::map<QString, frmMainMDIClassic::ChildFactory>& factories()
{
    static std::map<QString, frmMainMDIClassic::ChildFactory> map;
    return map;
}

// Section "Main" reads Booleans leniently: "TRUE" and "FALSE" in any case,
// numbers with 0 false; any other text is false.
bool mainBoolean(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double number = t.toDouble(&ok);
    return ok && number != 0.0;
}

QAction* addItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key = QKeySequence())
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty())
        action->setShortcut(key);
    return action;
}

// Compares the name only and returns the first match, inherited methods first. The callers check
// the parameters afterwards, so of an overloaded name just the first entry counts. An invalid
// method means that the name was not found.
QMetaMethod methodNamed(QObject* window, const char* member)
{
    const QMetaObject* meta = window->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() == member)
            return method;
    }
    return QMetaMethod();
}

frmMainMDIClassic::MiniDiffFallback& miniDiffFallback()
{
    static frmMainMDIClassic::MiniDiffFallback fallback;
    return fallback;
}

} // namespace

// False means that there was no window, no such method, or one that takes parameters, and
// commandToActive() relies on that answer. The direct connection runs the method before this
// returns. The method must be invokable or a slot to be found.
bool InvokeChildMember(QObject* window, const char* member)
{
    if (!window)
        return false;
    const QMetaMethod method = methodNamed(window, member);
    return method.isValid() && method.parameterCount() == 0 && method.invoke(window, Qt::DirectConnection);
}

// The same for a method with exactly one parameter of type bool; any other signature is refused
// before the call.
bool InvokeChildMember(QObject* window, const char* member, bool argument)
{
    if (!window)
        return false;
    const QMetaMethod method = methodNamed(window, member);
    if (!method.isValid() || method.parameterCount() != 1 || method.parameterType(0) != QMetaType::Bool)
        return false;
    return method.invoke(window, Qt::DirectConnection, Q_ARG(bool, argument));
}

// Must run before the main window is constructed to have an effect on its first children, because
// the constructor already creates all three. A later call replaces the factory for the next child
// of that name and leaves a living child as it is.
void frmMainMDIClassic::setChildFactory(const QString& name, ChildFactory factory)
{
    factories()[name] = std::move(factory);
}

void frmMainMDIClassic::setMiniDiffFallback(MiniDiffFallback fallback)
{
    miniDiffFallback() = std::move(fallback);
}

// The way out for a child that has no "MiniDiff" method of its own. False when there is no child
// or no fallback was set.
bool frmMainMDIClassic::OpenMiniDiff(QWidget* child)
{
    if (!child || !miniDiffFallback())
        return false;
    miniDiffFallback()(child);
    return true;
}

// The order matters: buildToolbar() pairs these names with its captions by position.
QStringList frmMainMDIClassic::childWindowNames()
{
    return {kCompareDir, kCompareFiles, kFindText};
}

frmMainMDIClassic* frmMainMDIClassic::instance()
{
    if (!g_instance)
        g_instance = new frmMainMDIClassic;
    return g_instance;
}

bool frmMainMDIClassic::exists()
{
    return !g_instance.isNull();
}

frmMainMDIClassic::frmMainMDIClassic(QWidget* parent)
    : QMainWindow(parent)
{
    // Set at the start of construction, so that code called from here on, such as a child factory,
    // gets this window from instance() and does not create a second one.
    if (!g_instance)
        g_instance = this;
    setObjectName(QStringLiteral("frmMainMDI"));
    setWindowTitle(QStringLiteral("Morvello From Brevant"));
    // Closing destroys the window, so it has to be created on the heap, as instance() does.
    setAttribute(Qt::WA_DeleteOnClose);
    // The program's icon for every window, the child windows' title bars
    // included (without it they show the toolkit's logo).
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/mvo/kestrane.svg")));
    m_mdiArea = new QMdiArea(this);
    setCentralWidget(m_mdiArea);
    Timer1 = new QTimer(this);
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &frmMainMDIClassic::Timer1_Timer);
    // Menus and toolbar have to exist before Form_Load(): reading the settings ticks a priority
    // item, and activating a child changes menu items and buttons.
    buildMenus();
    buildToolbar();
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &frmMainMDIClassic::childActivated);
    Form_Load();
}

frmMainMDIClassic::~frmMainMDIClassic() = default;

void frmMainMDIClassic::buildMenus()
{
    QMenuBar* bar = menuBar();
    mnuFile = bar->addMenu(QStringLiteral("&File"));
    mnuCompareDirectories = addItem(mnuFile, "mnuCompareDirectories", QStringLiteral("Compare &Directories"),
                                    QKeySequence(QStringLiteral("Ctrl+D")));
    mnuCompareFiles =
        addItem(mnuFile, "mnuCompareFiles", QStringLiteral("Compare &Files"), QKeySequence(QStringLiteral("Ctrl+F")));
    mnuFindTextInFiles = addItem(mnuFile, "mnuFindTextInFiles", QStringLiteral("Find Text &In Files"),
                                 QKeySequence(QStringLiteral("Ctrl+I")));
    mnuThreadPriority = mnuFile->addMenu(QStringLiteral("&Thread Priority"));
    mnuThreadPriority->menuAction()->setObjectName(QStringLiteral("mnuThreadPriority"));
    // An action group is exclusive by default, so ticking one level clears the one before.
    auto* levels = new QActionGroup(this);
    const QStringList levelCaptions{QStringLiteral("&Idle"), QStringLiteral("&Lowest"), QStringLiteral("&Normal"),
                                    QStringLiteral("&Highest"), QStringLiteral("Time Critical")};
    for (int n = 0; n < 5; ++n) {
        QAction* level = addItem(mnuThreadPriority, "mnuThreadPriorityLevel", levelCaptions.at(n));
        level->setCheckable(true);
        levels->addAction(level);
        // Connected to triggered, which setChecked() does not emit. SetThreadPriority() and
        // ReadIniFile() can therefore tick an item without being called back.
        connect(level, &QAction::triggered, this, [this, n] { SetThreadPriority(n); });
        mnuThreadPriorityLevel[size_t(n)] = level;
    }
    mnuExit = addItem(mnuFile, "mnuExit", QStringLiteral("E&xit"));
    connect(mnuCompareDirectories, &QAction::triggered, this,
            [this] { fileCommand(kCompareDir, "CompareDirectories"); });
    connect(mnuCompareFiles, &QAction::triggered, this, [this] { fileCommand(kCompareFiles, "cmdCompare_Click"); });
    connect(mnuFindTextInFiles, &QAction::triggered, this, [this] { fileCommand(kFindText, "FindText"); });
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);

    mnuView = bar->addMenu(QStringLiteral("&View"));
    mnuRefresh = addItem(mnuView, "mnuRefresh", QStringLiteral("Refres&h"), QKeySequence(Qt::Key_F5));
    mnuFont = addItem(mnuView, "mnuFont", QStringLiteral("Change &Font"));
    mnuViewLegend = addItem(mnuView, "mnuViewLegend", QStringLiteral("Show &Legend"));
    mnuSwap = addItem(mnuView, "mnuSwap", QStringLiteral("&Swap Master And Source Files"), QKeySequence(Qt::Key_F9));
    mnuAlign =
        addItem(mnuView, "mnuAlign", QStringLiteral("&Adjust Alignment"), QKeySequence(QStringLiteral("Ctrl+A")));
    mnuAlignUndo = addItem(mnuView, "mnuAlignUndo", QStringLiteral("Adjust Alignment &Undo"),
                           QKeySequence(QStringLiteral("Ctrl+Z")));
    mnuMiniDiff =
        addItem(mnuView, "mnuMiniDiff", QStringLiteral("Mini-Diff Tool"), QKeySequence(QStringLiteral("Ctrl+M")));
    // Hidden until childActivated() finds the compare-files window in front. The undo item is not
    // among those shown there.
    for (QAction* hidden : {mnuAlign, mnuAlignUndo, mnuMiniDiff})
        hidden->setVisible(false);

    mnuReport = bar->addMenu(QStringLiteral("&Report"));
    mnuReport->menuAction()->setObjectName(QStringLiteral("mnuReport"));
    // Without a child there is nothing to report on; the first activation of a known child brings
    // the menu up.
    mnuReport->menuAction()->setVisible(false);
    mnuOptions = addItem(mnuReport, "mnuOptions", QStringLiteral("Report &Options"));
    mnuReportHTMLFile = addItem(mnuReport, "mnuReportHTMLFile", QStringLiteral("&HTML File"));
    mnuReportTextFile = addItem(mnuReport, "mnuReportTextFile", QStringLiteral("&Text File"));
    mnuReportTabDelimitedFile = addItem(mnuReport, "mnuReportTabDelimitedFile", QStringLiteral("Tab &Delimited File"));
    mnuReportCommaDelimitedFile =
        addItem(mnuReport, "mnuReportCommaDelimitedFile", QStringLiteral("&Comma Delimited File"));

    mnuWindow = bar->addMenu(QStringLiteral("&Window"));
    mnuWindowCascase = addItem(mnuWindow, "mnuWindowCascase", QStringLiteral("&Cascade"));
    mnuWindowTileHorizontal = addItem(mnuWindow, "mnuWindowTileHorizontal", QStringLiteral("Tile &Horizontal"));
    mnuWindowTileVertical = addItem(mnuWindow, "mnuWindowTileVertical", QStringLiteral("&Tile Vertical"));
    connect(mnuWindowCascase, &QAction::triggered, this, &frmMainMDIClassic::cascade);
    connect(mnuWindowTileHorizontal, &QAction::triggered, this, [this] { tile(Qt::Horizontal); });
    connect(mnuWindowTileVertical, &QAction::triggered, this, [this] { tile(Qt::Vertical); });
    // Refilled at each opening, so the list need not follow children as they come, go or change
    // their titles.
    connect(mnuWindow, &QMenu::aboutToShow, this, &frmMainMDIClassic::fillWindowMenu);

    mnuHelp = bar->addMenu(QStringLiteral("&Help"));
    mnuHelpFile = addItem(mnuHelp, "mnuHelpFile", QStringLiteral("Help &File "), QKeySequence(Qt::Key_F1));
    mnuAbout = addItem(mnuHelp, "mnuAbout", QStringLiteral("&About"));
    mnuBrevantHomePage = addItem(mnuHelp, "mnuBrevantHomePage", QStringLiteral("Brevant Home Page"));
    // Until the product has a site of its own, the home page is the local
    // help's start page too.
    const auto openHelp = [] {
        platform::openFile(platform::joinPath(platform::programFolder(), QStringLiteral("help/Morvello.html")));
    };
    connect(mnuHelpFile, &QAction::triggered, this, openHelp);
    connect(mnuAbout, &QAction::triggered, this, [this] {
        frmAbout about(this);
        about.exec();
    });
    connect(mnuBrevantHomePage, &QAction::triggered, this, openHelp);

    mnuPopup = new QMenu(QStringLiteral("Popup"), this);
    mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    // The keys in these captions are plain text. The shortcuts belong to the menu-bar items, and a
    // second action with the same key would make it ambiguous to Qt, so that neither would fire
    // normally.
    mnuPopupShowDetail = addItem(mnuPopup, "mnuPopupShowDetail", QStringLiteral("Show Detail (Double Click)"));
    mnuPopupRefresh = addItem(mnuPopup, "mnuPopupRefresh", QStringLiteral("Refresh (F5)"));
    mnuPopupReport = addItem(mnuPopup, "mnuPopupReport", QStringLiteral("Report"));
    mnuPopupFont = addItem(mnuPopup, "mnuPopupFont", QStringLiteral("Change Font"));
    mnuPopupAlign = addItem(mnuPopup, "mnuPopupAlign", QStringLiteral("&Adjust Alignment (CTRL+A)"));
    mnuPopupAlignUndo = addItem(mnuPopup, "mnuPopupAlignUndo", QStringLiteral("Adjust Alignment &Undo (CTRL+Z)"));
    mnuPopupMiniDiff = addItem(mnuPopup, "mnuPopupMiniDiff", QStringLiteral("Mini-Diff Tool (CTRL+M)"));
    mnuPopupAlignUndo->setVisible(false);
    mnuPopupMiniDiff->setVisible(false);

    // Document commands, each by member name to the active child.
    const std::pair<QAction*, const char*> routed[] = {
        {mnuRefresh, "Refresh_View"},
        {mnuViewLegend, "mnuViewLegend_Click"},
        {mnuSwap, "Swap"},
        {mnuAlign, "AdjustAlignment"},
        {mnuMiniDiff, "MiniDiff"},
        {mnuOptions, "ReportOptions"},
        {mnuReportHTMLFile, "mnuReportHTMLFile_Click"},
        {mnuReportTextFile, "mnuReportTextFile_Click"},
        {mnuReportTabDelimitedFile, "mnuReportTabDelimitedFile_Click"},
        {mnuReportCommaDelimitedFile, "mnuReportCommaDelimitedFile_Click"},
        {mnuPopupShowDetail, "mnuShowDetail_Click"},
        {mnuPopupRefresh, "Refresh_View"},
        {mnuPopupReport, "cmdViewReport_Click"},
        {mnuPopupAlign, "AdjustAlignment"},
        {mnuPopupMiniDiff, "MiniDiff"},
    };
    // The pointer is captured by value and refers to a string literal, so it stays valid after the
    // table is gone. The active child is looked up at the time of the command, not here.
    for (const auto& [action, member] : routed)
        connect(action, &QAction::triggered, this, [this, member] { commandToActive(member); });
    // These stand outside the table because the method takes a bool; true asks for the font
    // dialog.
    for (QAction* font : {mnuFont, mnuPopupFont})
        connect(font, &QAction::triggered, this, [this] { InvokeChildMember(activeChild(), "Change_Font", true); });
    for (QAction* undo : {mnuAlignUndo, mnuPopupAlignUndo})
        connect(undo, &QAction::triggered, this,
                [this] { InvokeChildMember(activeChild(), "AdjustAlignmentUndo", true); });
}

void frmMainMDIClassic::buildToolbar()
{
    tbMain = addToolBar(QStringLiteral("tbMain"));
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMainButtons = new QActionGroup(this);
    // Exclusive, but with no button pressed as a permitted state, which is what the toolbar shows
    // when no child is left.
    tbMainButtons->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const QStringList captions{QStringLiteral("Compare Directories"), QStringLiteral("Compare Files"),
                               QStringLiteral("Find Text In Files")};
    const QStringList names = childWindowNames();
    for (int i = 0; i < 3; ++i) {
        QAction* button = tbMain->addAction(captions.at(i));
        button->setObjectName(names.at(i));
        button->setData(names.at(i));
        button->setCheckable(true);
        tbMainButtons->addAction(button);
        const QString name = names.at(i);
        // A click on the button that is already down lets it up, since the group permits that.
        // Pressing it again after the window is shown keeps it down.
        connect(button, &QAction::triggered, this, [this, name] {
            ShowChildWindow(name);
            pressToolbarButton(name);
        });
    }
}

QAction* frmMainMDIClassic::toolbarButton(const QString& name) const
{
    for (QAction* button : tbMainButtons->actions()) {
        if (button->data().toString() == name)
            return button;
    }
    return nullptr;
}

void frmMainMDIClassic::pressToolbarButton(const QString& name)
{
    if (QAction* button = toolbarButton(name))
        button->setChecked(true);
}

// The settings path comes first because ReadIniFile() reads from it. The closing flag is global
// and may still be set from an earlier main window. The direct call of Timer1_Timer() updates the
// children at once instead of after the first 2 seconds.
void frmMainMDIClassic::Form_Load()
{
    gsIniFileClassic = SettingsFilePathClassic();
    ReadIniFile();
    gbMainWindowClosingClassic = false;
    Timer1->start();
    Timer1_Timer();
}

void frmMainMDIClassic::ReadIniFile()
{
    const QString ini = gsIniFileClassic;
    long level = platform::ini::readInt(ini, kMain, QStringLiteral("mlThreadPriority"), 0);
    mlThreadPriority = level;
    // Only 0 to 4 have a menu item, and any other number would index outside the array. With
    // nothing saved, level 0 ticks "&Idle".
    if (level >= 0 && level <= 4)
        mnuThreadPriorityLevel[size_t(level)]->setChecked(true);
    LoadFormPosition(this);
    for (const QString& name : childWindowNames()) {
        const bool visible = mainBoolean(
            platform::ini::readString(ini, kMain, name + QStringLiteral("_Visible"), QStringLiteral("FALSE")));
        // Every child is created here, the hidden ones too, so that a later command finds it
        // ready. The lookup first keeps a name from getting two windows.
        QMdiSubWindow* sub = subWindow(name);
        if (!sub)
            sub = createChild(name);
        sub->setVisible(visible);
    }
    // The default "None" matches no child name, so no child is then chosen for the first
    // activation.
    const QString active = platform::ini::readString(ini, kMain, QStringLiteral("ActiveForm"), kNone);
    for (const QString& name : childWindowNames()) {
        if (name.compare(active, Qt::CaseInsensitive) == 0)
            m_activeOnLoad = subWindow(name);
    }
    focusActiveOnLoad();
}

// The saved active child comes to the front with the keyboard focus. The
// area activates a child only once the main window itself is active, and
// then one of its own choosing: the saved one is asked for as the window
// shows and again when it is first activated. A hidden one is ignored. The
// children that stand behind a maximised one are kept at their normal
// place by the area, so the saved one is maximised when any child is.
void frmMainMDIClassic::focusActiveOnLoad()
{
    QMdiSubWindow* sub = m_activeOnLoad;
    // A child counts as not visible for as long as the main window is hidden, so a call made
    // before that does nothing. showEvent() and changeEvent() repeat it.
    if (!sub || !sub->isVisible())
        return;
    if (sub->isMinimized() || (!sub->isMaximized() && anyChildMaximised()))
        sub->showMaximized();
    m_mdiArea->setActiveSubWindow(sub);
    focusChild(sub);
}

bool frmMainMDIClassic::anyChildMaximised() const
{
    const auto children = m_mdiArea->subWindowList();
    // Not hidden rather than visible: the children count while the main
    // window itself is still hidden.
    return std::any_of(children.begin(), children.end(),
                       [](const QMdiSubWindow* s) { return !s->isHidden() && s->isMaximized(); });
}

// The keys go to the child itself, not to its frame.
void frmMainMDIClassic::focusChild(QMdiSubWindow* sub)
{
    // Focus that is already on the child or inside it stays where it is, so a cursor in one of its
    // fields is not moved. With no focus widget at all the child gets it.
    if (sub && sub->widget() && !sub->widget()->isAncestorOf(QApplication::focusWidget())
        && sub->widget() != QApplication::focusWidget())
        sub->widget()->setFocus();
}

void frmMainMDIClassic::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    focusActiveOnLoad();
    // A child shown while the main window was still hidden (a command-line
    // start) became active unseen: its menus and button are set now.
    childActivated(m_mdiArea->currentSubWindow());
}

void frmMainMDIClassic::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // This event also comes when the window loses activation, hence the second test. The flag
    // limits the rest to one run in the life of the window.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || m_activatedOnce)
        return;
    // The first activation: the child in front gets the keys.
    m_activatedOnce = true;
    if (m_activeOnLoad)
        focusActiveOnLoad();
    else
        focusChild(m_mdiArea->currentSubWindow());
    // Dropped after use, because showEvent() runs again at later shows and would otherwise pull
    // this child in front of the one the user has chosen since.
    m_activeOnLoad.clear();
}

// Has to run while the children are still open, since both their visibility and the active one are
// read from the living windows.
void frmMainMDIClassic::SaveIniFile()
{
    const QString ini = gsIniFileClassic;
    QList<QPair<QString, QString>> values;
    values.append({QStringLiteral("mlThreadPriority"), QString::number(mlThreadPriority)});
    for (const QString& name : childWindowNames())
        values.append({name + QStringLiteral("_Visible"), QStringLiteral("FALSE")});
    // A visible child has its key in the list twice, "FALSE" from the first loop and "TRUE" from
    // this one. The loops must keep their order so that "TRUE" is the later of the two.
    for (const QString& name : childWindowNames()) {
        if (isChildVisible(name))
            values.append({name + QStringLiteral("_Visible"), QStringLiteral("TRUE")});
    }
    QMdiSubWindow* active = m_mdiArea->currentSubWindow();
    // Three cases: no current child gives "None", a visible one gives its name, and for a current
    // but hidden one no "ActiveForm" pair is added.
    if (!active || !active->widget())
        values.append({QStringLiteral("ActiveForm"), kNone});
    else if (active->isVisible())
        values.append({QStringLiteral("ActiveForm"), active->widget()->objectName()});
    platform::ini::writeStrings(ini, kMain, values);
    SaveFormPosition(this);
}

// Compares the name of the widget inside the frame, not that of the frame. Null when no such child
// is open.
QMdiSubWindow* frmMainMDIClassic::subWindow(const QString& name) const
{
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        if (sub->widget() && sub->widget()->objectName() == name)
            return sub;
    }
    return nullptr;
}

QMdiSubWindow* frmMainMDIClassic::createChild(const QString& name)
{
    const auto found = factories().find(name);
    QWidget* child = found != factories().end() && found->second ? found->second(name) : nullptr;
    if (!child)
        child = new frmChildStandIn(name);
    // Set here whatever name the factory gave the widget, because subWindow(), the menus and the
    // saved settings all go by it.
    child->setObjectName(name);
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(child);
    // Closing the frame deletes it together with the child inside. The next request for that name
    // creates a fresh window through the factory.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->installEventFilter(this);
    return sub;
}

QWidget* frmMainMDIClassic::childWindow(const QString& name) const
{
    QMdiSubWindow* sub = subWindow(name);
    return sub ? sub->widget() : nullptr;
}

QWidget* frmMainMDIClassic::activeChild() const
{
    QMdiSubWindow* sub = m_mdiArea->currentSubWindow();
    // The current child is used rather than the area's active one, which is null while the
    // application is not active. A hidden child can still be current, so it is ruled out here.
    return sub && sub->isVisible() ? sub->widget() : nullptr;
}

bool frmMainMDIClassic::isChildVisible(const QString& name) const
{
    QMdiSubWindow* sub = subWindow(name);
    return sub && sub->isVisible();
}

// Brings the child to the front in a fixed order: find or create, show, restore from minimised,
// activate, focus. A name outside childWindowNames() is ignored, so callers that use the child
// afterwards must pass a known one.
void frmMainMDIClassic::ShowChildWindow(const QString& name)
{
    if (!childWindowNames().contains(name))
        return;
    QMdiSubWindow* sub = subWindow(name);
    if (!sub)
        sub = createChild(name);
    // A window asked for before the main window was first active (a
    // command-line run) outranks the one active at the last close.
    if (!m_activatedOnce)
        m_activeOnLoad = sub;
    if (!sub->isVisible())
        sub->show();
    // A minimised child would do its work out of sight; one shown beside a
    // maximised child is maximised too (the area does so itself only once
    // the main window is active).
    if (sub->isMinimized() || (!sub->isMaximized() && anyChildMaximised()))
        sub->showMaximized();
    m_mdiArea->setActiveSubWindow(sub);
    sub->widget()->setFocus();
    // The area tells of an activation only while the main window itself is
    // active; the menus follow the window shown in any case.
    if (m_mdiArea->currentSubWindow() == sub)
        childActivated(sub);
}

void frmMainMDIClassic::UpateMainToolbar()
{
    int visible = 0;
    for (const QString& name : childWindowNames())
        visible += isChildVisible(name) ? 1 : 0;
    // Called while a child is closing and still counts as visible. With two open the count is 2
    // and the buttons stay; with the last one closing it is 1 and they are released.
    if (visible > 1)
        return;
    for (QAction* button : tbMainButtons->actions())
        button->setChecked(false);
}

// The child is looked up after ShowChildWindow(), which may just have created it. Showing comes
// first so that the command works in a visible window with its button pressed.
void frmMainMDIClassic::fileCommand(const QString& name, const char* member)
{
    ShowChildWindow(name);
    pressToolbarButton(name);
    InvokeChildMember(childWindow(name), member);
}

void frmMainMDIClassic::commandToActive(const char* member)
{
    QWidget* active = activeChild();
    if (!InvokeChildMember(active, member) && qstrcmp(member, "MiniDiff") == 0)
        OpenMiniDiff(active);
}

// What a child shows of the main window's menus while it is active.
void frmMainMDIClassic::childActivated(QMdiSubWindow* sub)
{
    // The area also reports a null child, for instance when the main window loses activation. The
    // menus then stay as they are for the child last in front.
    if (!sub || !sub->widget() || !sub->isVisible())
        return;
    const QString name = sub->widget()->objectName();
    if (!childWindowNames().contains(name))
        return;
    const bool files = name == kCompareFiles;
    mnuReport->menuAction()->setVisible(true);
    for (QAction* item : {mnuReportHTMLFile, mnuReportTextFile, mnuReportCommaDelimitedFile})
        item->setVisible(files);
    mnuReportTabDelimitedFile->setVisible(!files);
    mnuViewLegend->setEnabled(name != kFindText);
    // The pop-up's alignment item goes with its menu-bar twin: the folder
    // windows have no alignment to adjust.
    for (QAction* item : {mnuPopupShowDetail, mnuSwap, mnuAlign, mnuPopupAlign, mnuMiniDiff, mnuPopupMiniDiff})
        item->setVisible(files);
    // The undo item is only hidden here; returning to the compare-files window does not show it
    // again through this function.
    if (!files)
        mnuAlignUndo->setVisible(false);
    pressToolbarButton(name);
}

void frmMainMDIClassic::SetThreadPriority(int level)
{
    if (level < 0 || level > 4)
        return;
    // Ticks the item for calls that do not come from the menu as well; a click has ticked it
    // already.
    mnuThreadPriorityLevel[size_t(level)]->setChecked(true);
    mlThreadPriority = level;
    QWidget* active = activeChild();
    if (!active)
        return;
    const QString name = active->objectName();
    // The two compare windows share the level, so both get it when either is active. The find-text
    // window gets it only while it is active itself. With no active child the level is just kept
    // and saved at close.
    if (name == kCompareDir || name == kCompareFiles) {
        for (const QString& window : {kCompareDir, kCompareFiles}) {
            if (QWidget* child = childWindow(window)) {
                if (QObject* control = child->findChild<QObject*>(QStringLiteral("Matchloom1")))
                    control->setProperty("ThreadPriority", level);
            }
        }
    } else if (name == kFindText) {
        if (QObject* control = active->findChild<QObject*>(QStringLiteral("Seekloom1")))
            control->setProperty("ThreadPriority", level);
    }
}

// Hidden children are left out, and those without the method are skipped by InvokeChildMember().
void frmMainMDIClassic::Timer1_Timer()
{
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        if (sub->isVisible())
            InvokeChildMember(sub->widget(), "AdjustToolbarItems");
    }
}

void frmMainMDIClassic::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // A minimised window has no size worth laying out for, so the children keep their arrangement.
    // Otherwise hidden children are told too, unlike in the timer.
    if (isMinimized() || !m_mdiArea)
        return;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList())
        InvokeChildMember(sub->widget(), "Form_Resize");
}

bool frmMainMDIClassic::eventFilter(QObject* watched, QEvent* event)
{
    // A child that closes releases the toolbar when it was the last one
    // visible.
    if (event->type() == QEvent::Close && qobject_cast<QMdiSubWindow*>(watched))
        UpateMainToolbar();
    return QMainWindow::eventFilter(watched, event);
}

// The order matters. The flag is up before any child closes, the timer can no longer call into
// them, and the settings are saved while the children are still visible; saved afterwards, each
// would be stored as "FALSE".
void frmMainMDIClassic::closeEvent(QCloseEvent* event)
{
    gbMainWindowClosingClassic = true;
    Timer1->stop();
    SaveIniFile();
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        // Without its filter a closing child no longer touches the toolbar of a window that is
        // going away. The loop runs over a copy of the list, so closing does not disturb it.
        sub->removeEventFilter(this);
        sub->close();
    }
    event->accept();
}

void frmMainMDIClassic::fillWindowMenu()
{
    // Takes out just the entries added at the last opening; the three arrangement commands stay.
    // The separator is in the same list, so it does not pile up either.
    for (QAction* action : m_windowListActions)
        mnuWindow->removeAction(action);
    qDeleteAll(m_windowListActions);
    m_windowListActions.clear();
    QAction* separator = mnuWindow->addSeparator();
    m_windowListActions << separator;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        if (!sub->isVisible())
            continue;
        QAction* item = mnuWindow->addAction(sub->windowTitle());
        item->setCheckable(true);
        item->setChecked(sub == m_mdiArea->currentSubWindow());
        connect(item, &QAction::triggered, this, [this, sub] { m_mdiArea->setActiveSubWindow(sub); });
        m_windowListActions << item;
    }
}

// Cascade: the visible children one below and right of the other, each by
// one title bar, each as large as the room the steps leave (never less than
// three quarters of the area), the active one in front. The children size themselves in code, so
// the size they would ask for is no guide.
void frmMainMDIClassic::cascade()
{
    QList<QMdiSubWindow*> visible;
    // Stacking order lists the lowest child first. Raising them one by one in that order keeps
    // their relative depth.
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList(QMdiArea::StackingOrder)) {
        if (sub->isVisible() && !sub->isMinimized())
            visible << sub;
    }
    if (visible.isEmpty())
        return;
    // Remembered before the loop, because restoring and raising children can change which one is
    // current.
    QMdiSubWindow* active = m_mdiArea->currentSubWindow();
    const QRect area = m_mdiArea->viewport()->rect();
    const int step = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, visible.first()), 20);
    const int count = int(visible.size());
    // With an area 1000 wide and a step of 30, three children get 940 and start at 0, 30 and 60,
    // ending exactly at the edge. Eleven would leave only 700, so they get 750.
    const int width = std::max(area.width() * 3 / 4, area.width() - step * (count - 1));
    const int height = std::max(area.height() * 3 / 4, area.height() - step * (count - 1));
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* sub = visible.at(i);
        // A maximised child has to return to normal before a geometry can place it.
        sub->showNormal();
        // The offset stops where the child would leave the area. At width 750 of 1000 with a step
        // of 30, the tenth child would start at 270 and is held at 250.
        sub->setGeometry(std::min(i * step, area.width() - width), std::min(i * step, area.height() - height), width,
                         height);
        sub->raise();
    }
    if (active && visible.contains(active))
        m_mdiArea->setActiveSubWindow(active);
}

// Tile Horizontal stacks the children one above the other, Tile Vertical
// puts them side by side.
void frmMainMDIClassic::tile(Qt::Orientation orientation)
{
    QList<QMdiSubWindow*> visible;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        if (sub->isVisible() && !sub->isMinimized())
            visible << sub;
    }
    if (visible.isEmpty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    const int count = int(visible.size());
    // The division rounds down, so a few pixels can stay free at the far edge: three children in a
    // width of 1000 get 333 each and leave 1. Minimised and hidden children take no share.
    for (int i = 0; i < count; ++i) {
        visible.at(i)->showNormal();
        if (orientation == Qt::Horizontal) {
            const int h = area.height() / count;
            visible.at(i)->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / count;
            visible.at(i)->setGeometry(i * w, 0, w, area.height());
        }
    }
}
