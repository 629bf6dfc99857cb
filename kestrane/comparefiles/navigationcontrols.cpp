/*
 * Adds the means of moving between differences and of switching views to a compare window, and
 * keeps the buttons in step with the position. Buttons, menu items and shortcuts share the same
 * handlers; those that move change lCurrentDifference in the window, let GoToDifference go there,
 * and then call EnableNavigationButtons. The position, the counts and the chosen view are held by
 * the window. The radio buttons turn the pages of the window's view stack, while
 * cmdChangeViewFormat_Click also rebuilds a view that is out of date.
 */
#include "kestrane/comparefiles/navigationcontrols.h"

#include "kestrane/common/globals.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/comparefiles/frmcomparefilesgoto.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/widgets/frmpleasewait.h"
#include "platform/core/ui.h"
#include "platform/core/workerclock.h"
#include "platform/ui/richedit.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QThread>
#include <QToolButton>

namespace {

// One answer for the whole program: while it holds a function, that function gets the loaded
// dialog in place of the user.
NavigationControls::GoToAnswer& goToAnswer()
{
    static NavigationControls::GoToAnswer answer;
    return answer;
}

// The summaries and the two views are pages of one stack that occupies the
// difference view's place.
QStackedWidget* viewStack(const frmCompareFiles* w)
{
    // Null when the difference view's parent is no stack; callers then skip the switch of pages.
    return qobject_cast<QStackedWidget*>(w->rtbAIODiff->parentWidget());
}

QWidget* sideBySidePage(const frmCompareFiles* w)
{
    return w->rtbOriginalDiffFinal->parentWidget();
}

void showView(frmCompareFiles* w)
{
    if (QStackedWidget* stack = viewStack(w))
        stack->setCurrentWidget(w->allInOneShown() ? static_cast<QWidget*>(w->rtbAIODiff) : sideBySidePage(w));
}

QMenu* viewMenuOf(frmCompareFiles* w)
{
    QMenuBar* bar = NavigationControls::menuBarOf(w);
    if (auto* menu = bar->findChild<QMenu*>(QStringLiteral("mnuView")))
        return menu;
    QMenu* menu = bar->addMenu(Translate(QStringLiteral("&View")));
    menu->setObjectName(QStringLiteral("mnuView"));
    return menu;
}

} // namespace

QMenuBar* NavigationControls::menuBarOf(frmCompareFiles* window)
{
    // The object name is the key: a second call finds the bar made by the first.
    if (auto* bar = window->findChild<QMenuBar*>(QStringLiteral("mnuBar")))
        return bar;
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("mnuBar"));
    if (QLayout* layout = window->layout())
        layout->setMenuBar(bar);
    return bar;
}

void NavigationControls::setGoToAnswer(GoToAnswer answer)
{
    goToAnswer() = std::move(answer);
}

NavigationControls::NavigationControls(frmCompareFiles* window)
    : QObject(window)
    , w(window)
{
    setObjectName(QStringLiteral("NavigationControls"));
    createButtons();
    createMenu();

    // clicked answers the user only; ticking a radio button from code with setChecked does not
    // turn the page.
    connect(w->rbShowAll, &QRadioButton::clicked, this, &NavigationControls::rbShowAll_Click);
    connect(w->rbShowAdditions, &QRadioButton::clicked, this, &NavigationControls::rbShowAdditions_Click);
    connect(w->rbShowDeletions, &QRadioButton::clicked, this, &NavigationControls::rbShowDeletions_Click);
    connect(w->rbShowChanges, &QRadioButton::clicked, this, &NavigationControls::rbShowChanges_Click);
    w->cmdChangeViewFormat->setToolTip(
        Translate(QStringLiteral("Change Views to/from Side By Side to All In One (F6)")));
    connect(w->cmdChangeViewFormat, &QPushButton::clicked, this, &NavigationControls::cmdChangeViewFormat_Click);

    // Every move to a difference ends with the buttons set for it: the
    // window's own moves are the one after a comparison and a choice from
    // the list (handled there first, as it connected first).
    connect(w, &frmCompareFiles::comparisonFinished, this, &NavigationControls::EnableNavigationButtons);
    connect(w->cmboChangeListing, qOverload<int>(&QComboBox::activated), this,
            &NavigationControls::EnableNavigationButtons);
}

NavigationControls* NavigationControls::of(const frmCompareFiles* window)
{
    // Finds the object by the name the constructor gives it, among the window's direct children;
    // null when the window has none.
    return window->findChild<NavigationControls*>(QStringLiteral("NavigationControls"), Qt::FindDirectChildrenOnly);
}

// Needs m_toolbar and its layout in place, as the button is added to both. It starts disabled, and
// EnableNavigationButtons decides later.
QToolButton* NavigationControls::makeButton(const char* name, int icon, const QString& tip)
{
    auto* button = new QToolButton(m_toolbar);
    button->setObjectName(QLatin1String(name));
    button->setIcon(w->style()->standardIcon(QStyle::StandardPixmap(icon)));
    button->setToolTip(Translate(tip));
    button->setAutoRaise(true);
    button->setEnabled(false);
    m_toolbar->layout()->addWidget(button);
    return button;
}

void NavigationControls::createButtons()
{
    m_toolbar = new QWidget(w);
    m_toolbar->setObjectName(QStringLiteral("tbNavigation"));
    auto* row = new QHBoxLayout(m_toolbar);
    row->setContentsMargins(0, 0, 0, 0);
    tbShowDifferenceFirst = makeButton("tbShowDifferenceFirst", QStyle::SP_MediaSkipBackward,
                                       QStringLiteral("Go to first difference (Ctrl+Shift+F7)"));
    tbShowDifferencePrevious = makeButton("tbShowDifferencePrevious", QStyle::SP_MediaSeekBackward,
                                          QStringLiteral("Go to Previous Difference (Shift+F7)"));
    tbShowDifferenceNext =
        makeButton("tbShowDifferenceNext", QStyle::SP_MediaSeekForward, QStringLiteral("Go to Next Difference (F7)"));
    tbShowDifferenceLast = makeButton("tbShowDifferenceLast", QStyle::SP_MediaSkipForward,
                                      QStringLiteral("Go to last difference (CTRL+F7)"));
    tbShowDifferenceUnknown = makeButton("tbShowDifferenceUnknown", QStyle::SP_FileDialogContentsView,
                                         QStringLiteral("Go To Difference you choose (F4)"));
    // Takes up the spare width, so the buttons stay together at the start of the row.
    row->addStretch(1);

    connect(tbShowDifferenceFirst, &QToolButton::clicked, this, &NavigationControls::tbShowDifferenceFirst_Click);
    connect(tbShowDifferencePrevious, &QToolButton::clicked, this, &NavigationControls::tbShowDifferencePrevious_Click);
    connect(tbShowDifferenceNext, &QToolButton::clicked, this, &NavigationControls::tbShowDifferenceNext_Click);
    connect(tbShowDifferenceLast, &QToolButton::clicked, this, &NavigationControls::tbShowDifferenceLast_Click);
    connect(tbShowDifferenceUnknown, &QToolButton::clicked, this, &NavigationControls::tbShowDifferenceUnknown_Click);

    // Below the window's own command row, above the editors.
    if (auto* layout = qobject_cast<QBoxLayout*>(w->layout()))
        layout->insertWidget(qMin(2, layout->count()), m_toolbar);
}

void NavigationControls::createMenu()
{
    m_viewMenu = viewMenuOf(w);
    mnuDifference = m_viewMenu->addMenu(Translate(QStringLiteral("&Difference")));
    mnuDifference->setObjectName(QStringLiteral("mnuDifference"));
    // The keys work wherever the focus is in this window, and also while
    // the buttons are disabled: the menu items never are.
    auto item = [this](const char* name, const QString& caption, const QKeySequence& key,
                       void (NavigationControls::*handler)()) {
        QAction* action = mnuDifference->addAction(Translate(caption));
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A shortcut of this context works within the widgets the action belongs to; added to the
        // menu alone, it would not be heard in the window's editors.
        w->addAction(action);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    mnuShowFirstDifference =
        item("mnuShowFirstDifference", QStringLiteral("Show &First Difference"),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F7), &NavigationControls::tbShowDifferenceFirst_Click);
    mnuShowPreviousDifference =
        item("mnuShowPreviousDifference", QStringLiteral("Show &Previous Difference"),
             QKeySequence(Qt::SHIFT | Qt::Key_F7), &NavigationControls::tbShowDifferencePrevious_Click);
    mnuShowNextDifference = item("mnuShowNextDifference", QStringLiteral("Show &Next Difference"),
                                 QKeySequence(Qt::Key_F7), &NavigationControls::tbShowDifferenceNext_Click);
    mnuShowLastDifference = item("mnuShowLastDifference", QStringLiteral("Show &Last Difference"),
                                 QKeySequence(Qt::CTRL | Qt::Key_F7), &NavigationControls::tbShowDifferenceLast_Click);
    mnuShowDifferenceSelected = item("mnuShowDifferenceSelected", QStringLiteral("&Go to selected difference"),
                                     QKeySequence(Qt::Key_F4), &NavigationControls::tbShowDifferenceUnknown_Click);

    mnuToggleView =
        m_viewMenu->addAction(Translate(QStringLiteral("&Toggle Difference Viewer (Side By Side vs. All In One)")));
    mnuToggleView->setObjectName(QStringLiteral("mnuToggleView"));
    mnuToggleView->setShortcut(QKeySequence(Qt::Key_F6));
    mnuToggleView->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    w->addAction(mnuToggleView);
    // F6 reaches the same method as the button, so the check for a running comparison has to sit
    // in that method.
    connect(mnuToggleView, &QAction::triggered, this, &NavigationControls::cmdChangeViewFormat_Click);
}

// Sets the five buttons from the count and the current number, which starts at 1. With 5
// differences, number 1 leaves next, last and go-to on, number 3 turns all five on, and number 5
// leaves first, previous and go-to. With none, all are off.
void NavigationControls::EnableNavigationButtons()
{
    const qint32 count = w->paragraphResultsCount();
    const qint32 current = w->lCurrentDifference;
    bool first = false, previous = false, next = false, last = false, goTo = false;
    // With a single difference only First stays on, as a way back to it.
    if (count == 1) {
        first = true;
    } else if (count > 1) {
        goTo = true;
        next = last = current != count;
        first = previous = current != 1;
    }
    tbShowDifferenceFirst->setEnabled(first);
    tbShowDifferencePrevious->setEnabled(previous);
    tbShowDifferenceNext->setEnabled(next);
    tbShowDifferenceLast->setEnabled(last);
    tbShowDifferenceUnknown->setEnabled(goTo);
}

// Menu keys arrive here even when the buttons are off. With no differences it does nothing;
// otherwise Previous at number 1 makes it 0 for a moment, and GoToDifference brings it back into
// range.
void NavigationControls::step(Step where)
{
    const qint32 count = w->paragraphResultsCount();
    if (count == 0)
        return;
    switch (where) {
    case Step::First: w->lCurrentDifference = 1; break;
    case Step::Previous: --w->lCurrentDifference; break;
    case Step::Next: ++w->lCurrentDifference; break;
    case Step::Last: w->lCurrentDifference = count; break;
    }
    // No bound here: GoToDifference keeps the number within the count.
    w->GoToDifference(true);
    // Comes after GoToDifference, since the number may have been brought back into range there.
    EnableNavigationButtons();
    w->rtbOriginal->setFocus();
}

void NavigationControls::tbShowDifferenceFirst_Click()
{
    step(Step::First);
}

void NavigationControls::tbShowDifferencePrevious_Click()
{
    step(Step::Previous);
}

void NavigationControls::tbShowDifferenceNext_Click()
{
    step(Step::Next);
}

void NavigationControls::tbShowDifferenceLast_Click()
{
    step(Step::Last);
}

void NavigationControls::tbShowDifferenceUnknown_Click()
{
    w->rtbOriginal->setFocus();
    const qint32 count = w->paragraphResultsCount();
    if (count <= 0) {
        platform::ui::message(Translate(QStringLiteral("No differences to go to")), QStringLiteral("Error"),
                              platform::ui::Icon::Critical, platform::ui::Buttons::Ok, platform::ui::Answer::Ok, w);
        return;
    }
    // Without a set answer nobody could close the dialog in a run without a user, so it is not
    // opened.
    if (!goToAnswer() && platform::ui::isNonInteractive())
        return;

    // Both pointers turn null if their object is deleted while exec() runs its event loop; this
    // object is a child of the window and would be gone with it.
    QPointer<frmCompareFilesGoTo> dialog = frmCompareFilesGoTo::Load(w);
    QPointer<frmCompareFiles> window = w;
    dialog->txtGoTo->setText(QString::number(w->lCurrentDifference));
    dialog->txtGoTo->selectAll();
    if (goToAnswer())
        goToAnswer()(*dialog);
    else
        dialog->exec();
    // The window may have gone while the dialog was up.
    if (!window || !dialog || dialog->bCancel)
        return;
    bool isNumber = false;
    // toInt leaves isNumber false for text and for numbers too large for an int. Out of range,
    // such as 7 of 5, nothing moves and no message is shown.
    const qint32 n = dialog->txtGoTo->text().trimmed().toInt(&isNumber);
    if (isNumber && n >= 1 && n <= count) {
        w->lCurrentDifference = n;
        w->GoToDifference(true);
        EnableNavigationButtons();
    }
    frmCompareFilesGoTo::Unload();
}

void NavigationControls::rbShowAll_Click()
{
    showView(w);
    if (w->allInOneShown())
        w->rtbAIODiff->setFocus();
    else
        w->rtbOriginal->setFocus();
    // The other three choices write their counts in panel 3; the status bar is renewed on the way
    // back.
    w->UpdateStatusBar();
}

void NavigationControls::rbShowAdditions_Click()
{
    if (QStackedWidget* stack = viewStack(w))
        stack->setCurrentWidget(w->rtbAdditions);
    // The page has to be in front by now, as a hidden widget does not get the focus until it is
    // shown.
    w->rtbAdditions->setFocus();
    w->setPanelText(3, Translate(QStringLiteral("Number of additions")) + QStringLiteral(": ")
                           + QString::number(w->NumParagraphAdditions));
}

void NavigationControls::rbShowDeletions_Click()
{
    if (QStackedWidget* stack = viewStack(w))
        stack->setCurrentWidget(w->rtbDeletions);
    w->rtbDeletions->setFocus();
    w->setPanelText(3, Translate(QStringLiteral("Number of deletions")) + QStringLiteral(": ")
                           + QString::number(w->NumParagraphDeletions));
}

void NavigationControls::rbShowChanges_Click()
{
    if (QStackedWidget* stack = viewStack(w))
        stack->setCurrentWidget(w->rtbChanges);
    w->rtbChanges->setFocus();
    w->setPanelText(3, Translate(QStringLiteral("Number of changes")) + QStringLiteral(": ")
                           + QString::number(w->NumParagraphChanges));
}

// Switches between the two views: sets the button's caption and tag, brings the page to the front,
// rebuilds it if it is out of date, and goes to the current difference.
void NavigationControls::cmdChangeViewFormat_Click()
{
    // A running comparison builds the view the tag names; switching under
    // it would leave the other view half built.
    if (w->isComparing())
        return;
    // The window's notice, so that its Esc aborts a build of the view.
    frmPleaseWait* notice = nullptr;
    // In batch mode notice stays null, which the end of the method checks before hiding it.
    if (!gbBatchMode) {
        // An existing notice of the window is used again rather than adding one at each switch.
        notice = w->findChild<frmPleaseWait*>();
        if (!notice)
            notice = new frmPleaseWait(w);
        notice->Setup(w);
        notice->setModal(false);
        notice->show();
        QThread::msleep(10);
    }
    bool fresh = false;
    // The caption names the view the next click leads to, while the tag names the one now chosen:
    // 2 for all in one, 1 for side by side. fresh is taken from the flag of the view being
    // switched to.
    if (!w->allInOneShown()) {
        w->cmdChangeViewFormat->setText(Translate(QStringLiteral("View Side By Side")));
        w->cmdChangeViewFormat->setProperty("Tag", QStringLiteral("2"));
        fresh = w->bViewFreshAIO;
    } else {
        w->cmdChangeViewFormat->setText(Translate(QStringLiteral("View All In One")));
        w->cmdChangeViewFormat->setProperty("Tag", QStringLiteral("1"));
        fresh = w->bViewFreshSBS;
    }
    // Runs after the tag is set, as showView asks the window which view is chosen.
    showView(w);
    // A view still up to date is shown as it stands; otherwise the documents are compared again,
    // with lCompareTime set to the present tick count first.
    if (!fresh) {
        w->lCompareTime = qint32(platform::wrappedTickCount());
        w->CompareDocuments(true);
    }
    // The position is set last, since it applies to the view now built and shown.
    w->GoToDifference(false);
    EnableNavigationButtons();
    if (notice)
        notice->hide();
}
