// The only file of the platform core that uses widgets: every box and
// picker of the suite passes here, so a batch or headless run can never
// hang on a dialog nobody sees.
#include "platform/core/ui.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <cstdio>

namespace platform::ui {

namespace {

std::atomic_bool g_batch{false};

QMutex& hookMutex()
{
    static QMutex m;
    return m;
}
Handler& handlerSlot()
{
    static Handler h;
    return h;
}
Sink& sinkSlot()
{
    static Sink s;
    return s;
}

Handler currentHandler()
{
    QMutexLocker locker(&hookMutex());
    return handlerSlot();
}

void emitLine(const QString& line)
{
    Sink sink;
    {
        QMutexLocker locker(&hookMutex());
        sink = sinkSlot();
    }
    if (sink) {
        sink(line);
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

bool noDisplay()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app))
        return true;
    // Widgets exist only on the GUI thread; a worker's message goes to stderr.
    if (QThread::currentThread() != app->thread())
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// One table for both directions, so an answer and its button cannot drift apart.
constexpr struct
{
    Answer answer;
    QMessageBox::StandardButton button;
} kAnswerButtons[] = {
    {Answer::Ok, QMessageBox::Ok},         {Answer::Cancel, QMessageBox::Cancel},
    {Answer::Yes, QMessageBox::Yes},       {Answer::No, QMessageBox::No},
    {Answer::Retry, QMessageBox::Retry},   {Answer::Abort, QMessageBox::Abort},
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
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon standardIcon(Icon i)
{
    switch (i) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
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
            desc = desc.left(desc.indexOf(QLatin1Char('('))).trimmed() + QLatin1String(" (") + patterns
                   + QLatin1Char(')');
        out << desc;
    }
    return out.join(QLatin1String(";;"));
}

QString pickFile(Request::Kind kind, QWidget* parent, const QString& title, const QString& filter,
                 int* filterIndex, const QString& initial)
{
    const Handler h = g_batch.load() ? Handler() : currentHandler();
    if (h) {
        Request request{kind, filter, title, initial};
        request.filterIndex = filterIndex ? *filterIndex : -1;
        const Reply r = h(request);
        // A cancelled choice leaves the caller's index alone, as the dialog does.
        if (filterIndex && !r.path.isEmpty() && r.filterIndex >= 0)
            *filterIndex = r.filterIndex;
        return r.path;
    }
    if (isNonInteractive()) {
        emitLine(title + QLatin1String(": no file can be chosen in a non-interactive run"));
        return QString();
    }
    const QString qf = qtFilter(filter);
    const QStringList names = qf.split(QLatin1String(";;"));
    QString selected;
    if (filterIndex && *filterIndex >= 1 && *filterIndex <= names.size())
        selected = names.at(*filterIndex - 1);
    const QString path = kind == Request::OpenFile
                             ? QFileDialog::getOpenFileName(parent, title, initial, qf, &selected)
                             : QFileDialog::getSaveFileName(parent, title, initial, qf, &selected);
    if (filterIndex && !path.isEmpty()) {
        const qsizetype idx = names.indexOf(selected);
        if (idx >= 0)
            *filterIndex = int(idx) + 1;
    }
    return path;
}

} // namespace

bool isNonInteractive()
{
    return g_batch.load() || noDisplay();
}

void setBatchMode(bool on)
{
    g_batch.store(on);
}

bool batchMode()
{
    return g_batch.load();
}

void setHandler(Handler handler)
{
    QMutexLocker locker(&hookMutex());
    handlerSlot() = std::move(handler);
}

void setNonInteractiveSink(Sink sink)
{
    QMutexLocker locker(&hookMutex());
    sinkSlot() = std::move(sink);
}

Answer message(const QString& text, const QString& title, Icon icon, Buttons buttons, Answer def, QWidget* parent)
{
    // In batch mode no box is ever shown, not even a test's stand-in.
    if (!g_batch.load()) {
        if (const Handler h = currentHandler()) {
            Request request{Request::Message, text, title, QString()};
            request.icon = icon;
            request.buttons = buttons;
            request.def = def;
            return h(request).answer;
        }
    }
    if (isNonInteractive()) {
        emitLine(title.isEmpty() ? text : title + QLatin1String(": ") + text);
        return def;
    }
    QMessageBox box(standardIcon(icon), title, text, standardButtons(buttons), parent);
    box.setDefaultButton(toStandard(def));
    return fromStandard(box.exec(), def);
}

QString pickOpenFile(QWidget* parent, const QString& title, const QString& filter, int* filterIndex,
                     const QString& initial)
{
    return pickFile(Request::OpenFile, parent, title, filter, filterIndex, initial);
}

QString pickSaveFile(QWidget* parent, const QString& title, const QString& filter, int* filterIndex,
                     const QString& initial)
{
    return pickFile(Request::SaveFile, parent, title, filter, filterIndex, initial);
}

QString pickFolder(QWidget* parent, const QString& title, const QString& initial)
{
    const Handler h = g_batch.load() ? Handler() : currentHandler();
    if (h)
        return h(Request{Request::Folder, QString(), title, initial}).path;
    if (isNonInteractive()) {
        emitLine(title + QLatin1String(": no folder can be chosen in a non-interactive run"));
        return QString();
    }
    return QFileDialog::getExistingDirectory(parent, title, initial);
}

} // namespace platform::ui
