// Every box and picker of the suite passes here, so a batch or headless run
// can never hang on a dialog nobody sees. The dialogs themselves belong to
// the widget library (platform/ui), which installs its presenter when it is
// loaded. Whether a box may be shown at all is decided by the batch flag and
// the display, not by which libraries a process happens to have loaded.
#include "platform/core/ui.h"

#include <QCoreApplication>
#include <QGuiApplication>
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

Presenter& presenterSlot()
{
    static Presenter p;
    return p;
}

Presenter currentPresenter()
{
    QMutexLocker locker(&hookMutex());
    return presenterSlot();
}

// A screen: a widget application, asked on its own thread, on a platform
// that draws. This holds whether or not the widget library is loaded (a
// component plugin may show its own widgets without it).
bool screenAvailable()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !app->inherits("QApplication") || QThread::currentThread() != app->thread())
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

bool noDisplay()
{
    const Presenter p = currentPresenter();
    return p.canShow ? !p.canShow() : !screenAvailable();
}

QString pickFile(Request::Kind kind, QWidget* parent, const QString& title, const QString& filter, int* filterIndex,
                 const QString& initial)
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
    const Presenter presenter = currentPresenter();
    if (!presenter.pick) {
        emitLine(title + QLatin1String(": no file can be chosen without the dialogs"));
        return QString();
    }
    Request request{kind, filter, title, initial};
    request.filterIndex = filterIndex ? *filterIndex : -1;
    const Reply r = presenter.pick(request, parent);
    if (filterIndex && !r.path.isEmpty() && r.filterIndex >= 0)
        *filterIndex = r.filterIndex;
    return r.path;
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

void setPresenter(Presenter presenter)
{
    QMutexLocker locker(&hookMutex());
    presenterSlot() = std::move(presenter);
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
    const Presenter presenter = currentPresenter();
    if (!presenter.message) {
        emitLine(title.isEmpty() ? text : title + QLatin1String(": ") + text);
        return def;
    }
    Request request{Request::Message, text, title, QString()};
    request.icon = icon;
    request.buttons = buttons;
    request.def = def;
    return presenter.message(request, parent);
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
    const Presenter presenter = currentPresenter();
    if (!presenter.pick) {
        emitLine(title + QLatin1String(": no folder can be chosen without the dialogs"));
        return QString();
    }
    return presenter.pick(Request{Request::Folder, QString(), title, initial}, parent).path;
}

} // namespace platform::ui
