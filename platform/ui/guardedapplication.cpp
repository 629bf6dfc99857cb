// Event delivery with a last guard: Qt cannot carry an exception through its
// event loop (it stops the process), so one that leaves a handler is caught
// here, at the single place every event passes.
#include "platform/ui/guardedapplication.h"

#include "platform/com/com.h"
#include "platform/core/readfiles.h"
#include "platform/core/ui.h"

#include <QDebug>

#include <exception>

namespace platform::ui {

namespace {

GuardedApplication::Logger& logger()
{
    static GuardedApplication::Logger instance;
    return instance;
}

// One report at a time: an error box runs its own event loop, and a second
// fault inside it is logged only.
bool g_reporting = false;

void report(const QString& what)
{
    const QString text = QStringLiteral("An unexpected error stopped the last action: ") + what;
    if (logger())
        logger()(text);
    else
        qWarning().noquote() << text;
    if (g_reporting)
        return;
    g_reporting = true;
    message(text, QCoreApplication::applicationName(), Icon::Critical);
    g_reporting = false;
}

} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{}

GuardedApplication::~GuardedApplication() = default;

void GuardedApplication::setLogger(Logger log)
{
    logger() = std::move(log);
}

QString GuardedApplication::caughtText()
{
    try {
        throw;
    } catch (const platform::com::AutomationError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    // The files one action reads are its own: a later action may write them.
    const platform::readfiles::RunScope action;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The report must not throw in turn: a failing logger is dropped.
        const QString what = caughtText();
        try {
            report(what);
        } catch (...) {
            qWarning().noquote() << "An unexpected error stopped the last action:" << what;
        }
        return false;
    }
}

} // namespace platform::ui
