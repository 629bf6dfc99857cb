// The dialogs behind the user-interface seam: message boxes and file and
// folder pickers. Loading this library installs them; the seam decides
// whether they may be shown at all.
#include "platform/ui/dialogs.h"

#include "platform/core/ui.h"
#include "platform/ui/titlewidth.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QThread>

namespace platform::ui {

namespace {

bool canShow()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app))
        return false;
    // Widgets exist only on the GUI thread; a worker's message goes to stderr.
    if (QThread::currentThread() != app->thread())
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// One table for both directions, so an answer and its button cannot drift apart.
constexpr struct
{
    Answer answer;
    QMessageBox::StandardButton button;
} kAnswerButtons[] = {
    {Answer::Ok, QMessageBox::Ok},         {Answer::Cancel, QMessageBox::Cancel}, {Answer::Yes, QMessageBox::Yes},
    {Answer::No, QMessageBox::No},         {Answer::Retry, QMessageBox::Retry},   {Answer::Abort, QMessageBox::Abort},
    {Answer::Ignore, QMessageBox::Ignore},
};

QMessageBox::StandardButton toStandard(Answer a)
{
    for (const auto& pair : kAnswerButtons) {
        if (pair.answer == a)
            return pair.button;
    }
    return QMessageBox::Ok;
}

Answer fromStandard(int button, Answer def)
{
    for (const auto& pair : kAnswerButtons) {
        if (pair.button == button)
            return pair.answer;
    }
    return def;
}

QMessageBox::StandardButtons standardButtons(Buttons b)
{
    switch (b) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon standardIcon(Icon i)
{
    switch (i) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// "Desc|*.a;*.b|Desc2|*.c" -> "Desc (*.a *.b);;Desc2 (*.c)"; Qt filters
// pass through.
QString qtFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1).trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns.replace(QLatin1String("*.*"), QLatin1String("*"));
        QString desc = parts.at(i).trimmed();
        // The description often repeats the patterns already.
        if (!desc.contains(QLatin1Char('(')))
            desc += QLatin1String(" (") + patterns + QLatin1Char(')');
        else
            desc =
                desc.left(desc.indexOf(QLatin1Char('('))).trimmed() + QLatin1String(" (") + patterns + QLatin1Char(')');
        out << desc;
    }
    return out.join(QLatin1String(";;"));
}

Answer showMessage(const Request& request, QWidget* parent)
{
    QMessageBox box(standardIcon(request.icon), request.title, request.text, standardButtons(request.buttons), parent);
    box.setDefaultButton(toStandard(request.def));
    keepTitleWhole(&box);
    return fromStandard(box.exec(), request.def);
}

Reply showPicker(const Request& request, QWidget* parent)
{
    Reply reply;
    if (request.kind == Request::Folder) {
        reply.path = QFileDialog::getExistingDirectory(parent, request.title, request.initial);
        return reply;
    }
    const QString qf = qtFilter(request.text);
    const QStringList names = qf.split(QLatin1String(";;"));
    QString selected;
    if (request.filterIndex >= 1 && request.filterIndex <= names.size())
        selected = names.at(request.filterIndex - 1);
    reply.path = request.kind == Request::OpenFile
                     ? QFileDialog::getOpenFileName(parent, request.title, request.initial, qf, &selected)
                     : QFileDialog::getSaveFileName(parent, request.title, request.initial, qf, &selected);
    const qsizetype idx = names.indexOf(selected);
    if (idx >= 0)
        reply.filterIndex = int(idx) + 1;
    return reply;
}

// Installed when the library is loaded, so every process that can show a
// widget has the real dialogs without asking for them.
const bool g_installed = [] {
    setPresenter(Presenter{canShow, showMessage, showPicker});
    return true;
}();

} // namespace

void installDialogs()
{
    // Loading the library installed them; a caller's reference to this
    // function is what makes a plugin load the library at all.
    (void)g_installed;
}

} // namespace platform::ui
