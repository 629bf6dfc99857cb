// Window life of the compare-files window: what it creates, holds and
// releases from construction to destruction.
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/comparefiles/frmadvancedoptionspdf.h"
#include "kestrane/comparefiles/frmadvancedoptionsppt.h"
#include "kestrane/comparefiles/frmadvancedoptionsxls.h"

#include "kestrane/common/globals.h"
#include "kestrane/common/modhelp.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/common/modutilityfile.h"
#include "kestrane/common/modutilitystring.h"
#include "kestrane/comparefiles/attachnavigation.h"
#include "kestrane/comparefiles/comparefilescommands.h"
#include "kestrane/comparefiles/comparefilesdialogs.h"
#include "kestrane/comparefiles/comparefilesloading.h"
#include "kestrane/comparefiles/compareoptionspanel.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/mainwindow/documentwindowregistry.h"
#include "kestrane/mainwindow/frmmainmdi.h"
#include "kestrane/widgets/frmpleasewait.h"
#include "kestrane/widgets/translateform.h"
#include "matchloom/control/cmatchloomctrl.h"
#include "platform/com/com.h"
#include "platform/core/folders.h"
#include "platform/core/locks.h"
#include "platform/core/ui.h"
#include "platform/ui/richedit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kConversionMutexName = QStringLiteral("Kestrane_Global_Mutex");

// Components created by name: a missing one leaves its member empty and
// only the conversions that need it unavailable.
QObject* createComponent(const QString& progId, QObject* parent)
{
    QString reason;
    return platform::com::tryCreateObject(progId, &reason, parent);
}

void setComponentProperty(QObject* component, const QString& name, const QVariant& value)
{
    if (!component)
        return;
    try {
        platform::com::setProperty(component, name, value);
    } catch (const platform::com::AutomationError&) {
        // A component without the property works all the same.
    }
}

RichEdit* makeEditor(QWidget* parent, const QString& name, bool visible)
{
    auto* box = new RichEdit(parent);
    box->setObjectName(name);
    if (!visible) {
        box->hide();
        box->setUndoRedoEnabled(false);
    }
    return box;
}

// The recent names offered under a file box: a click outside the list
// closes it and reaches what it was aimed at. The list would otherwise take
// the click only to close, leaving the keyboard in the box it belongs to,
// where the next name typed would be added to the name already there.
// Watched from the application, whose filters see a press before the
// list's own.
class SuggestionsClickThrough : public QObject
{
public:
    SuggestionsClickThrough(QList<QPointer<QComboBox>> boxes, QObject* parent)
        : QObject(parent)
        , m_boxes(std::move(boxes))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        QWidget* popup = nullptr;
        for (const QPointer<QComboBox>& box : std::as_const(m_boxes)) {
            QWidget* offer = box && box->completer() ? box->completer()->popup() : nullptr;
            if (offer && offer == watched && offer->isVisible())
                popup = offer;
        }
        if (!popup)
            return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        const QPoint global = press->globalPosition().toPoint();
        if (popup->rect().contains(popup->mapFromGlobal(global)))
            return false;
        popup->hide();
        QWidget* target = QApplication::widgetAt(global);
        if (!target || target == popup || popup->isAncestorOf(target))
            return true;
        // The press is handed on as a click on the target would begin:
        // the application gives focus by the target's policy on the way.
        const QPointF local = target->mapFromGlobal(press->globalPosition());
        QMouseEvent replay(QEvent::MouseButtonPress, local, press->scenePosition(), press->globalPosition(),
                           press->button(), press->buttons(), press->modifiers());
        QCoreApplication::sendEvent(target, &replay);
        if (target->focusPolicy() & Qt::ClickFocus)
            target->setFocus(Qt::MouseFocusReason);
        return true;
    }

private:
    QList<QPointer<QComboBox>> m_boxes;
};

} // namespace

QObject* WindowComponent::get() const
{
    if (m_attempted || m_finished)
        return m_object;
    m_attempted = true;
    m_object = m_create ? m_create() : nullptr;
    if (m_object) {
        for (const Created& created : m_created)
            created(m_object);
    }
    return m_object;
}

void WindowComponent::finish(const Created& last)
{
    m_finished = true;
    if (m_object && last)
        last(m_object);
    delete m_object;
    m_object = nullptr;
}

frmCompareFiles::frmCompareFiles(QWidget* parent)
    : QWidget(parent)
{
    drakeObj.setCreate([this] { return createComponent(QStringLiteral("DrakeCom.Drake"), this); });
    createControls();
    Form_Load();
}

frmCompareFiles::~frmCompareFiles()
{
    if (!m_closed)
        QueryUnload();
    Form_Unload();
    drakeObj.finish({});
}

void frmCompareFiles::createControls()
{
    setWindowTitle(QStringLiteral("Compare Files"));

    cbSelectOriginal = new QComboBox(this);
    cbSelectOriginal->setObjectName(QStringLiteral("cbSelectOriginal"));
    cbSelectOriginal->setEditable(true);
    cbSelectModified = new QComboBox(this);
    cbSelectModified->setObjectName(QStringLiteral("cbSelectModified"));
    cbSelectModified->setEditable(true);
    // The recent list is offered as the user types, never filled in: a name
    // typed is the name compared unless a suggestion is taken.
    for (QComboBox* box : {cbSelectOriginal, cbSelectModified}) {
        box->setInsertPolicy(QComboBox::NoInsert);
        box->completer()->setCompletionMode(QCompleter::PopupCompletion);
        box->completer()->setCaseSensitivity(Qt::CaseSensitive);
    }
    new SuggestionsClickThrough({cbSelectOriginal, cbSelectModified}, this);

    tbRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    tbRefresh->setObjectName(QStringLiteral("tbRefresh"));
    cmdChangeViewFormat = new QPushButton(QStringLiteral("View Side By Side"), this);
    cmdChangeViewFormat->setObjectName(QStringLiteral("cmdChangeViewFormat"));
    tbAbort = new QPushButton(QStringLiteral("Abort"), this);
    tbAbort->setObjectName(QStringLiteral("tbAbort"));
    tbAbort->hide();
    cmdClickHereToContinue = new QPushButton(QStringLiteral("Click Here to Continue..."), this);
    cmdClickHereToContinue->setObjectName(QStringLiteral("cmdClickHereToContinue"));
    cmdClickHereToContinue->hide();
    cmboChangeListing = new QComboBox(this);
    cmboChangeListing->setObjectName(QStringLiteral("cmboChangeListing"));

    frameFilterButtons = new QWidget(this);
    frameFilterButtons->setObjectName(QStringLiteral("frameFilterButtons"));
    rbShowAll = new QRadioButton(QStringLiteral("All"), frameFilterButtons);
    rbShowAdditions = new QRadioButton(QStringLiteral("Additions"), frameFilterButtons);
    rbShowDeletions = new QRadioButton(QStringLiteral("Deletions"), frameFilterButtons);
    rbShowChanges = new QRadioButton(QStringLiteral("Changes"), frameFilterButtons);
    rbShowAll->setToolTip(QStringLiteral("Show ALL within 'Diff Viewer'"));
    rbShowAdditions->setToolTip(QStringLiteral("Show only ADDITIONS within 'Diff Viewer'"));
    rbShowDeletions->setToolTip(QStringLiteral("Show only DELETIONS within 'Diff Viewer'"));
    rbShowChanges->setToolTip(QStringLiteral("Show only CHANGES within 'Diff Viewer'"));
    rbShowAll->setChecked(true);
    auto* filters = new QHBoxLayout(frameFilterButtons);
    filters->setContentsMargins(0, 0, 0, 0);
    // The filters keep their captions whole on a narrow status bar.
    for (QRadioButton* rb : {rbShowAll, rbShowAdditions, rbShowDeletions, rbShowChanges}) {
        rb->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        filters->addWidget(rb);
    }

    rtbOriginal = makeEditor(this, QStringLiteral("rtbOriginal"), true);
    rtbModified = makeEditor(this, QStringLiteral("rtbModified"), true);
    rtbOriginalDiffFinal = makeEditor(this, QStringLiteral("rtbOriginalDiffFinal"), true);
    rtbModifiedDiffFinal = makeEditor(this, QStringLiteral("rtbModifiedDiffFinal"), true);
    rtbAIODiff = makeEditor(this, QStringLiteral("rtbAIODiff"), true);
    rtbDeletions = makeEditor(this, QStringLiteral("rtbDeletions"), true);
    rtbAdditions = makeEditor(this, QStringLiteral("rtbAdditions"), true);
    rtbChanges = makeEditor(this, QStringLiteral("rtbChanges"), true);
    rtbOriginalDiff = makeEditor(this, QStringLiteral("rtbOriginalDiff"), false);
    rtbModifiedDiff = makeEditor(this, QStringLiteral("rtbModifiedDiff"), false);
    rtbScratch = makeEditor(this, QStringLiteral("rtbScratch"), false);

    auto* sideBySide = new QSplitter(Qt::Horizontal, this);
    sideBySide->addWidget(rtbOriginalDiffFinal);
    sideBySide->addWidget(rtbModifiedDiffFinal);

    // The summaries lie over the All In One view when a filter shows one.
    m_viewStack = new QStackedWidget(this);
    m_viewStack->addWidget(rtbAIODiff);
    m_viewStack->addWidget(sideBySide);
    m_viewStack->addWidget(rtbAdditions);
    m_viewStack->addWidget(rtbDeletions);
    m_viewStack->addWidget(rtbChanges);

    // The documents and the views lie on one page that the window lays out
    // itself on every resize (the commands attach that layout).
    auto* panes = new QWidget(this);
    panes->setObjectName(QStringLiteral("frameCF0"));
    for (QWidget* child :
         {static_cast<QWidget*>(rtbOriginal), static_cast<QWidget*>(rtbModified), static_cast<QWidget*>(m_viewStack)})
        child->setParent(panes);

    sbStatus = new QStatusBar(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    sbStatus->setSizeGripEnabled(false);
    for (size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i] = new QLabel(sbStatus);
        m_panels[i]->setObjectName(QStringLiteral("sbStatusPanel%1").arg(i + 1));
        sbStatus->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
    // A new size of an editor (a window resize, a divider drag, a scroll
    // bar coming or going after a word-wrap change) brings the current
    // difference back into view once the layout has settled.
    m_placeTimer = new QTimer(this);
    m_placeTimer->setSingleShot(true);
    m_placeTimer->setInterval(0);
    connect(m_placeTimer, &QTimer::timeout, this, [this] {
        if (!m_comparing)
            ShowCurrentDifferenceInView();
    });
    for (RichEdit* editor : {rtbOriginal, rtbModified, rtbOriginalDiffFinal, rtbModifiedDiffFinal, rtbAIODiff})
        editor->viewport()->installEventFilter(this);

    // A click on the status bar stops a running comparison.
    sbStatus->installEventFilter(this);
    for (QLabel* panel : m_panels)
        panel->installEventFilter(this);

    auto* files = new QHBoxLayout;
    files->addWidget(cbSelectOriginal, 1);
    files->addWidget(cbSelectModified, 1);
    auto* commands = new QHBoxLayout;
    commands->addWidget(tbRefresh);
    commands->addWidget(cmdChangeViewFormat);
    commands->addWidget(tbAbort);
    commands->addWidget(cmboChangeListing, 1);
    commands->addWidget(frameFilterButtons);

    // The documents and views on one page, the compare options on another;
    // the file and command rows stay above both.
    m_comparePage = panes;
    tabPages = new QTabWidget(this);
    tabPages->setObjectName(QStringLiteral("tabPages"));
    tabPages->addTab(m_comparePage, Translate(QStringLiteral("Compare Text")));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(files);
    layout->addLayout(commands);
    layout->addWidget(tabPages, 1);
    layout->addWidget(sbStatus);

    MLQMacroDiff = new matchloom::CMatchloomCtrl(QStringLiteral("MD_MacroDiffs"), this);
    MLQMiniDiff = new matchloom::CMatchloomCtrl(QStringLiteral("MD_MicroDiffs"), this);
    for (matchloom::CMatchloomCtrl* engine : {MLQMacroDiff, MLQMiniDiff})
        connect(engine, &matchloom::CMatchloomCtrl::OnError, this,
                [this](int, const QString& text) { m_lastEngineError = text; });

    connect(tbRefresh, &QPushButton::clicked, this, [this] {
        // A refresh pressed (F5) while a file box offers its suggestions
        // compares the name as typed: the offer is withdrawn.
        for (QComboBox* box : {cbSelectOriginal, cbSelectModified}) {
            if (box->completer() && box->completer()->popup())
                box->completer()->popup()->hide();
        }
        RefreshDisplay(CFO && CFO->bReloadOnRefresh, true);
        rtbOriginal->setFocus();
    });
    // Typing in a document makes its paragraph index stale.
    connect(rtbOriginal, &RichEdit::Change, this, [this] {
        bReindexOriginal = true;
        ++m_textGeneration;
    });
    connect(rtbModified, &RichEdit::Change, this, [this] {
        bReindexModified = true;
        ++m_textGeneration;
    });
    connect(tbAbort, &QPushButton::clicked, this, &frmCompareFiles::Abort);
    // Esc closes the recent names offered under a file box before it stops
    // anything: the window's shortcut sees the key before the list does.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, [this] {
        bool closed = false;
        for (QComboBox* box : {cbSelectOriginal, cbSelectModified}) {
            QAbstractItemView* offer = box->completer() ? box->completer()->popup() : nullptr;
            if (offer && offer->isVisible()) {
                offer->hide();
                closed = true;
            }
        }
        if (!closed)
            Abort();
    });
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(cmdClickHereToContinue, &QPushButton::clicked, this, &QWidget::close);
    connect(cmboChangeListing, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (bUpdatingChangeList)
            return;
        lCurrentDifference = index + 1;
        if (lCurrentDifference >= 1)
            GoToDifference(false);
    });
}

void frmCompareFiles::Form_Load()
{
    // The converter controls are made when first used.
    Textmorph1.setCreate([this] {
        QObject* control = createComponent(QStringLiteral("Textmorph2.Textmorph2Ctrl"), this);
        setComponentProperty(control, QStringLiteral("OptimizeForSpeed"), false);
        return control;
    });
    GridmorphCtrl1.setCreate([this] {
        QObject* control = createComponent(QStringLiteral("Gridmorph.GridmorphCtrl"), this);
        // Switching OptimizeForSpeed on starts the spreadsheet application;
        // the spreadsheet route does it before its first conversion, so
        // opening the control's options starts no office.
        setComponentProperty(control, QStringLiteral("CO_DelimitationCharacter"), 0);
        setComponentProperty(control, QStringLiteral("CO_MultiFileOutput"), true);
        setComponentProperty(control, QStringLiteral("CO_Range"), QString());
        return control;
    });
    SlidemorphX1.setCreate([this] { return createComponent(QStringLiteral("Slidemorph.SlidemorphX"), this); });

    const RichEdit* tagged[] = {rtbOriginal, rtbModified, rtbOriginalDiffFinal, rtbModifiedDiffFinal, rtbAIODiff};
    for (int i = 0; i < 5; ++i)
        const_cast<RichEdit*>(tagged[i])->setProperty("Tag", QString::number(i + 1));

    bSynchronizing = false;
    cmdChangeViewFormat->setProperty("Tag", QStringLiteral("2"));
    bUpdateGUIAfterComparison = true;

    TranslateForm(this);

    crtbOriginal.Setup(rtbOriginal);
    crtbModified.Setup(rtbModified);
    crtbOriginalDiff.Setup(rtbOriginalDiff);
    crtbModifiedDiff.Setup(rtbModifiedDiff);
    crtbOriginalDiffFinal.Setup(rtbOriginalDiffFinal);
    crtbModifiedDiffFinal.Setup(rtbModifiedDiffFinal);
    crtbAIODiff.Setup(rtbAIODiff);
    crtbScratch.Setup(rtbScratch);

    sLineFileOriginal = MakeTempFileName(QStringLiteral("TXT"));
    sLineFileModified = MakeTempFileName(QStringLiteral("TXT"));

    gbFillingGUI = false;
    bReindexOriginal = bReindexModified = true;
    bReloadOriginal = bReloadModified = true;
    bViewFreshSBS = bViewFreshAIO = false;
    bUpdatingChangeList = false;
    lActiveEditor = 4;
    lCurrentDifference = -1;
    dRatioLeftEditor = 0.5;
    bSetup = false;

    // From here on a failing step is skipped and the next one runs.
    loadQuickStartDocument();
    rtbDeletions->setText(Translate(QStringLiteral("Only deleted text will be shown here.")));
    rtbAdditions->setText(Translate(QStringLiteral("Only added text will be shown here.")));
    rtbChanges->setText(Translate(QStringLiteral("Only changed text will be shown here.")));
    // Only so that a language file lacking them receives them.
    Translate(
        QStringLiteral("Your document has more than 50,000 paragraphs.  The comparison has been completed, but to"));
    Translate(
        QStringLiteral("handle navigation within the document one more scan is required. It could take a long time."));
    Translate(QStringLiteral("Continue?"));

    hConversionMutex = std::make_unique<platform::NamedLock>(kConversionMutexName);

    createLoading();
    // The spreadsheet route's control and mutex, and its options dialog.
    attachSpreadsheetOptions(*this);
    // The PDF and presentation routes, their progress and option dialogs.
    attachPdfOptions(*this);
    attachPresentationOptions(*this);
    // The navigation buttons, filters, view toggle and editor commands.
    attachNavigation(*this);
    // Menus, keys, find and replace, printing, scroll locks and the layout.
    attachCommands(*this);
    // The option, report and mail dialogs.
    attachDialogs(*this);
}

void frmCompareFiles::createLoading()
{
    CompareFilesHost host;
    host.window = this;
    host.CFO = &CFO;
    host.bReloadOriginal = &bReloadOriginal;
    host.bReloadModified = &bReloadModified;
    host.bReindexOriginal = &bReindexOriginal;
    host.bReindexModified = &bReindexModified;
    host.editors = {nullptr,       &crtbAIODiff, &crtbOriginalDiffFinal, &crtbModifiedDiffFinal,
                    &crtbOriginal, &crtbModified};
    host.cbSelectOriginal = cbSelectOriginal;
    host.cbSelectModified = cbSelectModified;
    host.setStatusText = [this](const QString& text) { setPanelText(3, text); };
    host.UpdateCaption = [this] { UpdateCaption(); };
    host.focusOriginalEditor = [this] { rtbOriginal->setFocus(); };
    host.focusModifiedFileBox = [this] { cbSelectModified->setFocus(); };
    host.takeUnseenText = [this](bool original, const QString& path) { return takeUnseenText(original, path); };
    m_loading = new CompareFilesLoading(host, nullptr, this);
    m_loading->converters.setTextmorph([this] { return Textmorph1.get(); });
    m_loading->installDropTargets(rtbOriginal, rtbModified);

    // The file buttons beside their boxes; the options on their own page.
    if (auto* window = qobject_cast<QVBoxLayout*>(layout())) {
        if (auto* row = qobject_cast<QHBoxLayout*>(window->itemAt(0)->layout())) {
            row->insertWidget(1, m_loading->cmdBrowseOriginal);
            row->insertWidget(2, m_loading->host.cmdReLoadOriginal);
            row->insertWidget(3, m_loading->host.cmdLaunchOriginal);
            row->addWidget(m_loading->cmdBrowseModified);
            row->addWidget(m_loading->host.cmdReLoadModified);
            row->addWidget(m_loading->host.cmdLaunchModified);
            row->addWidget(m_loading->host.cmdOptionsForFileType);
        }
    }
    tabPages->addTab(m_loading->panel, Translate(QStringLiteral("Compare Options")));
}

void frmCompareFiles::loadQuickStartDocument()
{
    // The name start-up chose for the user's language (found there without
    // regard to case, English when the language has none).
    if (gsQuickStartFile.isEmpty())
        return;
    rtbAIODiff->LoadFile(platform::joinPath(platform::programFolder(), gsQuickStartFile), RichEdit::rtfRTF);
}

void frmCompareFiles::Setup(const QString& sDescriptionIn, bool bLoadFormState)
{
    sDescription = sDescriptionIn;
    // The settings reader makes the option record of this window's section;
    // loading is what gives every setting its default, so it runs even when
    // the section does not exist yet.
    m_loading->ReadIniFile(sDescription, bLoadFormState);
    bSetup = true;
    UpdateCaption();
}

QString frmCompareFiles::panelText(int panel) const
{
    if (panel < 1 || panel > int(m_panels.size()))
        return QString();
    return m_panels[size_t(panel - 1)]->text();
}

void frmCompareFiles::setPanelText(int panel, const QString& text)
{
    if (panel < 1 || panel > int(m_panels.size()))
        return;
    m_panels[size_t(panel - 1)]->setText(text);
}

bool frmCompareFiles::beginConversion(int timeoutMs)
{
    ++m_conversionDepth;
    if (!hConversionMutex)
        return true;
    if (hConversionMutex->lock(timeoutMs))
        return true;
    --m_conversionDepth;
    return false;
}

void frmCompareFiles::endConversion()
{
    if (m_conversionDepth <= 0)
        return;
    --m_conversionDepth;
    if (hConversionMutex && hConversionMutex->isHeld())
        hConversionMutex->unlock();
    if (m_conversionDepth == 0 && m_pendingClose)
        finishPendingClose();
}

void frmCompareFiles::releaseConversionMutex()
{
    // Never while this window's own conversion still holds it: the lock
    // would go while the conversion runs.
    if (m_conversionDepth > 0)
        return;
    hConversionMutex.reset();
}

void frmCompareFiles::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    if (m_comparing || m_conversionDepth > 0) {
        // The running step still uses the window's boxes and engines: stop
        // it, and close once it has returned.
        Abort();
        m_pendingClose = true;
        event->ignore();
        return;
    }
    // Closing this window throws away what the user typed into its
    // documents: ask first (not in batch runs, not while the program ends).
    if (!gbBatchMode && !gbMainWindowClosing && m_loading
        && (m_loading->loader.hasUnsavedEdits(true) || m_loading->loader.hasUnsavedEdits(false))) {
        const auto answer = platform::ui::message(
            Translate(QStringLiteral("The documents have been edited; the edits are in no file."))
                + QStringLiteral("\r\n\r\n") + Translate(QStringLiteral("Close the window and discard the edits?")),
            Translate(QStringLiteral("Compare Files")), platform::ui::Icon::Question, platform::ui::Buttons::YesNo,
            platform::ui::Answer::No, this);
        if (answer != platform::ui::Answer::Yes) {
            event->ignore();
            return;
        }
    }
    QueryUnload();
    event->accept();
}

void frmCompareFiles::finishPendingClose()
{
    if (!m_pendingClose || m_comparing || m_conversionDepth > 0)
        return;
    m_pendingClose = false;
    QTimer::singleShot(0, this, &QWidget::close);
}

void frmCompareFiles::QueryUnload()
{
    // First, so that nothing the pending events below bring (a refresh key,
    // a second close) starts work on a closing window.
    m_closed = true;
    Abort();
    QCoreApplication::processEvents();
    QThread::msleep(50);
    releaseConversionMutex();
    if (!sDescription.isEmpty())
        m_loading->SaveIniFile();
    bSetup = false;
}

void frmCompareFiles::Form_Unload()
{
    if (!sLineFileOriginal.isEmpty())
        DeleteFileWithRetry(sLineFileOriginal);
    if (!sLineFileModified.isEmpty())
        DeleteFileWithRetry(sLineFileModified);
    sLineFileOriginal.clear();
    sLineFileModified.clear();
    // Controls never used were never made: nothing to end.
    SlidemorphX1.finish([](QObject* control) {
        try {
            platform::com::invoke(control, QStringLiteral("UserControl_Terminate"));
        } catch (const platform::com::AutomationError&) {
        }
    });
    const auto stopOffice = [](QObject* control) {
        setComponentProperty(control, QStringLiteral("OptimizeForSpeed"), false);
    };
    GridmorphCtrl1.finish(stopOffice);
    Textmorph1.finish(stopOffice);
    hConversionMutex.reset();
}

void frmCompareFiles::placeCurrentDifferenceLater()
{
    if (m_placeTimer && lCurrentDifference >= 1)
        m_placeTimer->start();
}

bool frmCompareFiles::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && !qobject_cast<QStatusBar*>(watched) && !qobject_cast<QLabel*>(watched)) {
        placeCurrentDifferenceLater();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonPress && m_comparing)
        Abort();
    return QWidget::eventFilter(watched, event);
}

bool frmCompareFiles::allInOneShown() const
{
    return cmdChangeViewFormat->property("Tag").toString().toInt() == 2;
}

void frmCompareFiles::ShowLoadFailure()
{
    m_paragraphPassOk = false;
    NumParagraphChanges = NumParagraphAdditions = NumParagraphDeletions = 0;
    NumSubParagraphChanges = NumSubParagraphAdditions = NumSubParagraphDeletions = 0;
    lCurrentDifference = -1;
    for (RichEdit* view :
         {rtbAIODiff, rtbOriginalDiffFinal, rtbModifiedDiffFinal, rtbAdditions, rtbDeletions, rtbChanges})
        view->setText(QString());
    bViewFreshAIO = false;
    bViewFreshSBS = false;
    bAIOIndexCurrent = false;
    bUpdatingChangeList = true;
    cmboChangeListing->clear();
    bUpdatingChangeList = false;
    rtbAdditions->hide();
    rtbDeletions->hide();
    rtbChanges->hide();
    rbShowAll->setChecked(true);
    frameFilterButtons->show();
    UpdateCaption();
    setPanelText(3, Translate(QStringLiteral("Compare Failed")) + QStringLiteral(": ")
                        + Translate(QStringLiteral("a document could not be loaded.")));
    Q_EMIT comparisonFinished();
}

void frmCompareFiles::showPleaseWait()
{
    if (gbBatchMode)
        return;
    if (!m_pleaseWait)
        m_pleaseWait = new frmPleaseWait(this);
    m_pleaseWait->Setup(this);
    m_pleaseWait->setModal(false);
    m_pleaseWait->show();
    // The work that follows holds the thread: the notice paints its text now.
    m_pleaseWait->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmCompareFiles::hidePleaseWait()
{
    if (m_pleaseWait && !gbBatchMode)
        m_pleaseWait->hide();
}

void RegisterCompareFilesWindow()
{
    DocumentWindowRegistry::setFactory(kTypeCompareFiles, [] { return new frmCompareFiles; });
}

frmCompareFiles* CreateCompareFilesWindow(const QString& sDescription, bool bLoadFormState, QWidget* parent)
{
    auto* window = new frmCompareFiles(parent);
    window->Setup(sDescription, bLoadFormState);
    return window;
}
