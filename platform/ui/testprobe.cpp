/*
 * Answers requests from outside the process about what the program's interface shows at that
 * moment. installTestProbe() starts a timer on the application object when the environment
 * variable is set, and each tick runs answer(), which does nothing until a "request" file lies in
 * the folder. It then walks the visible top-level windows through collect(), which turns each
 * widget into JSON with widgetJson() and flattens the tree into one list per window. The state is
 * saved before the request is removed, so that order must stay. Nothing but the folder name is
 * kept between ticks.
 */
#include "platform/ui/testprobe.h"

#include "platform/core/safesave.h"
#include "platform/ui/titlewidth.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

namespace platform::ui {

namespace {

QJsonArray rectJson(const QWidget* w)
{
    // Global coordinates, so a driver can aim input events at the widget directly. For a window
    // this is the area inside the frame.
    const QPoint origin = w->mapToGlobal(QPoint(0, 0));
    return QJsonArray{origin.x(), origin.y(), w->width(), w->height()};
}

// Recurses through submenus by reading their actions, so a menu need not be open to be listed.
// Separators are left out, so an index here is not an index into actions().
QJsonArray menuJson(const QList<QAction*>& actions)
{
    QJsonArray out;
    for (const QAction* action : actions) {
        if (action->isSeparator())
            continue;
        // The shortcut is written as PortableText because the native form varies with the platform
        // and language.
        QJsonObject item{{QStringLiteral("text"), action->text()},
                         {QStringLiteral("name"), action->objectName()},
                         {QStringLiteral("visible"), action->isVisible()},
                         {QStringLiteral("enabled"), action->isEnabled()},
                         {QStringLiteral("shortcut"), action->shortcut().toString(QKeySequence::PortableText)}};
        if (action->menu())
            item.insert(QStringLiteral("items"), menuJson(action->menu()->actions()));
        out.append(item);
    }
    return out;
}

QJsonObject widgetJson(const QWidget* w)
{
    // className() gives the nearest class that has Q_OBJECT, so a subclass without the macro
    // appears under its base's name.
    QJsonObject o{{QStringLiteral("class"), QString::fromLatin1(w->metaObject()->className())},
                  {QStringLiteral("name"), w->objectName()},
                  {QStringLiteral("rect"), rectJson(w)},
                  {QStringLiteral("hint"), QJsonArray{w->sizeHint().width(), w->sizeHint().height()}},
                  {QStringLiteral("enabled"), w->isEnabled()}};
    // The first cast that succeeds supplies "text"; a widget of no listed kind has no such key at
    // all, which differs from an empty text.
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        o.insert(QStringLiteral("text"), edit->text());
        // Set against the width in "rect", this shows whether the text is cut off.
        o.insert(QStringLiteral("textWidth"), edit->fontMetrics().horizontalAdvance(edit->text()));
    } else if (const auto* combo = qobject_cast<const QComboBox*>(w))
        o.insert(QStringLiteral("text"), combo->currentText());
    else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        o.insert(QStringLiteral("text"), button->text());
    else if (const auto* label = qobject_cast<const QLabel*>(w))
        o.insert(QStringLiteral("text"), label->text());
    else if (const auto* rich = qobject_cast<const QTextEdit*>(w))
        o.insert(QStringLiteral("text"), rich->toPlainText());
    else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        o.insert(QStringLiteral("text"), plain->toPlainText());
    if (const auto* bar = qobject_cast<const QMenuBar*>(w))
        o.insert(QStringLiteral("menus"), menuJson(bar->actions()));
    // A column header: each section's caption, where it starts in the
    // viewport, its width and the width its caption needs.
    if (const auto* header = qobject_cast<const QHeaderView*>(w); header && header->model()) {
        QJsonArray sections;
        // i is the logical index, so the sections keep the model's order even after the user has
        // moved columns; "position" tells where each one stands, and is negative once it is
        // scrolled off the leading edge.
        for (int i = 0; i < header->count(); ++i) {
            sections.append(
                QJsonObject{{QStringLiteral("text"), header->model()->headerData(i, header->orientation()).toString()},
                            {QStringLiteral("position"), header->sectionViewportPosition(i)},
                            {QStringLiteral("size"), header->sectionSize(i)},
                            {QStringLiteral("hint"), header->sectionSizeHint(i)}});
        }
        o.insert(QStringLiteral("sections"), sections);
        o.insert(QStringLiteral("viewportWidth"), header->viewport()->width());
    }
    // The widget the keys go to (only in the active window).
    if (w->hasFocus())
        o.insert(QStringLiteral("focus"), true);
    if (w->isWindow()) {
        o.insert(QStringLiteral("title"), w->windowTitle());
        // The same measure that widens dialogs, so a width in "rect" below it means a title that
        // may be cut.
        o.insert(QStringLiteral("titleWidth"), titleBarWidth(w));
        o.insert(QStringLiteral("active"), w->isActiveWindow());
    }
    return o;
}

// Every visible widget of a visible window, parents before children; each
// names its parent by its index in the list (-1 for the window).
void collect(const QWidget* w, int parent, QJsonArray& out)
{
    if (!w->isVisible())
        return;
    QJsonObject o = widgetJson(w);
    o.insert(QStringLiteral("parent"), parent);
    // Taken before the append, so it is the place this widget is about to get: the window is 0,
    // and its direct children carry parent 0.
    const int index = int(out.size());
    out.append(o);
    for (const QObject* child : w->children()) {
        const auto* cw = qobject_cast<const QWidget*>(child);
        // A dialog owned by this widget is among its children but is a window itself; answer()
        // meets it as a top-level widget, so following it here would list it twice.
        if (cw && !cw->isWindow())
            collect(cw, index, out);
    }
}

// Runs on every tick, so the check for the request comes first and keeps an idle tick cheap.
void answer(const QString& folder)
{
    const QString request = QDir(folder).filePath(QStringLiteral("request"));
    if (!QFile::exists(request))
        return;
    QJsonArray windows;
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        QJsonArray widgets;
        collect(top, -1, widgets);
        windows.append(widgets);
    }
    QJsonObject state{{QStringLiteral("windows"), windows}};
    // A modal window without an object name is reported by its class, so the key is present
    // whenever a modal window is active.
    if (const QWidget* modal = QApplication::activeModalWidget())
        state.insert(QStringLiteral("modal"), modal->objectName().isEmpty()
                                                  ? QString::fromLatin1(modal->metaObject()->className())
                                                  : modal->objectName());
    // The request goes only after the save reports success: its disappearance means the answer is
    // there, and after a failed save it stays and the next tick tries again.
    if (platform::safesave::saveWhole(QDir(folder).filePath(QStringLiteral("state.json")),
                                      QJsonDocument(state).toJson(QJsonDocument::Compact)))
        platform::safesave::removeFile(request);
}

} // namespace

void installTestProbe()
{
    const QString folder = qEnvironmentVariable("KESTRANE_TEST_PROBE");
    // The timer needs the application object as its parent, so a call made before that object
    // exists installs nothing.
    if (folder.isEmpty() || !QCoreApplication::instance())
        return;
    // Polled, so a modal dialog's own event loop answers too.
    auto* timer = new QTimer(QCoreApplication::instance());
    // The folder is captured by value; a later change of the variable has no effect.
    QObject::connect(timer, &QTimer::timeout, timer, [folder] { answer(folder); });
    timer->start(50);
}

} // namespace platform::ui
