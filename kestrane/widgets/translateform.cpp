// The translator's widget side: translating a window's controls, menus and
// tool tips, the language font, and the language dialog of a first start.
#include "kestrane/widgets/translateform.h"

#include "kestrane/common/modtranslate.h"
#include "kestrane/common/versioninfo.h"
#include "kestrane/widgets/frmlanguage.h"
#include "platform/core/ui.h"
#include "platform/ui/frmabout.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <utility>

namespace {

const QString kEnglish = QStringLiteral("English");
const QString kTranslateFalse = QStringLiteral("TranslateFalse");

// Qt's own tool tip for an action without one: the text without mnemonics
// and a trailing ellipsis.
QString defaultActionToolTip(const QString& text)
{
    // For example "&Open..." first loses its dots and then the mnemonic mark, which leaves "Open".
    // A single "&" at the very end is dropped.
    QString stripped = text;
    stripped.remove(QStringLiteral("..."));
    QString out;
    for (qsizetype i = 0; i < stripped.size(); ++i) {
        if (stripped.at(i) == QLatin1Char('&')) {
            if (i + 1 < stripped.size() && stripped.at(i + 1) == QLatin1Char('&'))
                out += QLatin1Char('&');
            ++i;
            if (i >= stripped.size())
                break;
        }
        out += stripped.at(i);
    }
    return out.trimmed();
}

bool isTaggedTranslateFalse(const QObject* object)
{
    // An object without a "Tag" property gives an empty text here and so counts as untagged.
    return object->property("Tag").toString() == kTranslateFalse;
}

void translateToolTip(QWidget* w)
{
    const QString tip = w->toolTip();
    if (!tip.isEmpty())
        w->setToolTip(Translate(tip));
}

template<typename Get, typename Set> void translateText(Get get, Set set)
{
    const QString before = get();
    const QString after = Translate(before);
    // The setter is skipped when nothing changes, because setting has side effects: setPlainText,
    // for one, resets the cursor and the undo history.
    if (after != before)
        set(after);
}

void translateTabs(QTabBar* bar)
{
    for (int i = 0; i < bar->count(); ++i) {
        translateText([&] { return bar->tabText(i); }, [&](const QString& t) { bar->setTabText(i, t); });
        translateText([&] { return bar->tabToolTip(i); }, [&](const QString& t) { bar->setTabToolTip(i, t); });
    }
}

// Children that a compound widget made for itself: translating them as
// well would translate their texts twice.
bool isInternalPart(const QWidget* w)
{
    // The parent may be null; qobject_cast accepts that and gives null, so the tests below simply
    // fail.
    const QWidget* parent = w->parentWidget();
    if (qobject_cast<const QLineEdit*>(w)
        && (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent)))
        return true;
    if (qobject_cast<const QTabBar*>(w) && qobject_cast<const QTabWidget*>(parent))
        return true;
    // Such a button shows the text and tool tip of its action, which translateAction handles.
    if (const auto* button = qobject_cast<const QToolButton*>(w); button && button->defaultAction())
        return true;
    return false;
}

// The first matching branch wins, so a derived type must be tested before its base: QPushButton
// and QToolButton come before QAbstractButton, which then catches check boxes and radio buttons. A
// type that matches no branch is left untouched, its tool tip included.
void translateWidget(QWidget* w)
{
    if (isInternalPart(w))
        return;
    // The tag protects the caption only; the tool tip is translated all the same.
    const bool keepText = isTaggedTranslateFalse(w);
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        // The texts are set through the tab widget, and isInternalPart skips its bar. The pages
        // are widgets of their own and get their own visit.
        for (int i = 0; i < tabs->count(); ++i) {
            translateText([&] { return tabs->tabText(i); }, [&](const QString& t) { tabs->setTabText(i, t); });
            translateText([&] { return tabs->tabToolTip(i); }, [&](const QString& t) { tabs->setTabToolTip(i, t); });
        }
        translateToolTip(w);
    } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
        translateTabs(bar);
        translateToolTip(w);
    } else if (qobject_cast<QToolBar*>(w) || qobject_cast<QStatusBar*>(w)) {
        // Their buttons are actions and their panels labels, each translated on its own.
        translateToolTip(w);
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
        if (!keepText)
            translateText([&] { return line->text(); }, [&](const QString& t) { line->setText(t); });
        translateToolTip(w);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        if (!keepText)
            translateText([&] { return plain->toPlainText(); }, [&](const QString& t) { plain->setPlainText(t); });
        translateToolTip(w);
    } else if (auto* edit = qobject_cast<QTextEdit*>(w)) {
        // A rich-text editor holds documents, not captions: tool tip only.
        if (!edit->acceptRichText() && !keepText)
            translateText([&] { return edit->toPlainText(); }, [&](const QString& t) { edit->setPlainText(t); });
        translateToolTip(w);
    } else if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w)) {
        // Command buttons ignore the tag.
        auto* button = static_cast<QAbstractButton*>(w);
        translateToolTip(w);
        translateText([&] { return button->text(); }, [&](const QString& t) { button->setText(t); });
    } else if (auto* check = qobject_cast<QAbstractButton*>(w)) {
        if (!keepText)
            translateText([&] { return check->text(); }, [&](const QString& t) { check->setText(t); });
        translateToolTip(w);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        if (!keepText)
            translateText([&] { return label->text(); }, [&](const QString& t) { label->setText(t); });
        translateToolTip(w);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        if (!keepText)
            translateText([&] { return group->title(); }, [&](const QString& t) { group->setTitle(t); });
        translateToolTip(w);
    } else if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractSlider*>(w)
               || qobject_cast<QAbstractSpinBox*>(w)) {
        // Lists keep their items: they often hold paths and values the code compares.
        translateToolTip(w);
    }
}

void translateAction(QAction* action)
{
    if (action->isSeparator())
        return;
    // Both texts are read before either is set: an action without a tool tip of its own derives
    // one from its text, so after setText the comparison would no longer hold.
    const QString text = action->text();
    const QString tip = action->toolTip();
    // For "&Open..." the tip "Open" is only the derived one and is left alone; setting it would
    // fix it, and it would no longer follow the text. A tip such as "Open a file" is translated.
    const bool ownToolTip = !tip.isEmpty() && tip != defaultActionToolTip(text);
    if (!isTaggedTranslateFalse(action) && text != QStringLiteral("-"))
        translateText([&] { return text; }, [&](const QString& t) { action->setText(t); });
    if (ownToolTip)
        translateText([&] { return tip; }, [&](const QString& t) { action->setToolTip(t); });
}

// The controls of a window: its widgets and pop-up menus, but not other
// windows (dialogs, document windows), which translate themselves.
void collectControls(QWidget* parent, QList<QWidget*>* controls)
{
    const QObjectList& children = parent->children();
    for (QObject* child : children) {
        auto* w = qobject_cast<QWidget*>(child);
        // Inside an MDI area a sub-window is not a window by isWindow(), so it needs this test of
        // its own to keep document windows out.
        if (!w || qobject_cast<QMdiSubWindow*>(w))
            continue;
        // A menu counts as a window in Qt but belongs to the controls here. Any other window is
        // left out with everything below it.
        if (w->isWindow() && !qobject_cast<QMenu*>(w))
            continue;
        controls->append(w);
        collectControls(w, controls);
    }
}

void collectActions(const QList<QAction*>& actions, QList<QAction*>* out, QSet<QAction*>* seen)
{
    for (QAction* action : actions) {
        // One action often sits in a menu, a tool bar and the window at once. The shared set lets
        // it through once, so its text is not looked up again when already translated, and it also
        // ends the recursion if menus refer to each other.
        if (!action || seen->contains(action))
            continue;
        seen->insert(action);
        out->append(action);
        if (QMenu* menu = action->menu())
            collectActions(menu->actions(), out, seen);
    }
}

void applyFontName(QWidget* w, const QString& family)
{
    QFont font = w->font();
    // Only the family is replaced; size, weight and slant stay as the control had them.
    font.setFamilies({family});
    w->setFont(font);
}

void applyLanguageFont(const QList<QWidget*>& controls)
{
    // A font the user chose wins. The fallback needs all three: a language other than English, the
    // user locale 1041 and the font installed. Otherwise the family stays empty and no font is
    // touched.
    QString family = gsLanguageFont;
    if (family.isEmpty() && gsLanguage != kEnglish && giUserLCID == 1041 && FontExists(QStringLiteral("MS UI Gothic")))
        family = QStringLiteral("MS UI Gothic");
    if (family.isEmpty())
        return;
    for (QWidget* w : controls)
        applyFontName(w, family);
}

} // namespace

void InstallTranslatorWidgets()
{
    // Hands functions of this widget side to the translator and the about window, so it belongs
    // before their first use.
    SetLanguageChooser(ChooseLanguage);
    frmAbout::setHost(programVersionRecord(), Translate, TranslateForm);
}

void FillLanguageList(QListWidget* list)
{
    list->clear();
    list->addItems(AvailableLanguages());
    // The first row is the fallback when gsLanguage is not in the list, which is why the loop
    // starts at row 1. Moving the current row emits currentRowChanged, so in frmLanguage the Edit
    // Language button is set along with it.
    list->setCurrentRow(0);
    for (int row = 1; row < list->count(); ++row) {
        if (list->item(row)->text() == gsLanguage)
            list->setCurrentRow(row);
    }
}

bool FontExists(const QString& fontName)
{
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        // The whole name must match, apart from case: "ms ui gothic" finds "MS UI Gothic", but
        // "Gothic" alone does not.
        if (family.compare(fontName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Call it once, when the controls exist: it sees only what is there at that moment, and a second
// run would look up texts that are already translated. Controls and actions are first gathered and
// then changed, so the changes can't disturb the walk.
void TranslateForm(QWidget* window)
{
    if (!window)
        return;
    // The window itself is not among the collected controls, so its title is done here; for the
    // same reason applyLanguageFont leaves the window's own font alone.
    translateText([&] { return window->windowTitle(); }, [&](const QString& t) { window->setWindowTitle(t); });

    QList<QWidget*> controls;
    collectControls(window, &controls);
    for (QWidget* w : std::as_const(controls))
        translateWidget(w);

    QList<QAction*> actions;
    QSet<QAction*> seen;
    collectActions(window->actions(), &actions, &seen);
    // Finds actions that are owned by the window but were not added to it. Direct children are
    // enough, because each control below is asked for its own.
    collectActions(window->findChildren<QAction*>(Qt::FindDirectChildrenOnly), &actions, &seen);
    for (QWidget* w : std::as_const(controls)) {
        if (auto* menu = qobject_cast<QMenu*>(w))
            collectActions({menu->menuAction()}, &actions, &seen);
        if (auto* button = qobject_cast<QToolButton*>(w); button && button->menu())
            collectActions(button->menu()->actions(), &actions, &seen);
        collectActions(w->actions(), &actions, &seen);
        collectActions(w->findChildren<QAction*>(Qt::FindDirectChildrenOnly), &actions, &seen);
    }
    for (QAction* action : std::as_const(actions))
        translateAction(action);

    applyLanguageFont(controls);
}

bool ChooseLanguage(bool& bShowRestartNotice)
{
    // Both stay empty in a non-interactive run, and after Cancel frmLanguage has cleared them, so
    // the two cases reach ApplyLanguageChoice alike.
    QString language;
    QString fontName;
    // Nobody can answer the dialog in a batch or headless run: English stays.
    if (!platform::ui::isNonInteractive()) {
        frmLanguage dialog;
        // Filled after construction, when the dialog's signals are connected. A row is then
        // already current, so pressing Done at once returns that language.
        FillLanguageList(dialog.List1);
        dialog.exec();
        language = dialog.Language;
        fontName = dialog.sFontName;
    }
    return ApplyLanguageChoice(language, fontName, bShowRestartNotice);
}
