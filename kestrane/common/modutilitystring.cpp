#include "kestrane/common/modutilitystring.h"

#include "kestrane/common/globals.h"

#include "platform/core/locks.h"
#include "platform/core/safesave.h"
#include "platform/core/ui.h"

#include <QFile>
#include <QLocale>

#include <atomic>
#include <cstdio>
#include <exception>

namespace {

platform::NamedLock& logLock()
{
    static platform::NamedLock lock(QStringLiteral("Folioshift_Global_Mutex"));
    return lock;
}

// How long a line waits for the log lock before it is written without it.
constexpr int kLogLockWaitMs = 5000;

void toStandardError(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// One write() per line, so lines of processes that share the file but not
// our lock still never interleave inside a line; a line that cannot be
// written whole is taken back. Only a regular file is a log: a FIFO without
// a reader would hold the open, and the log lock with it, for ever.
bool appendLine(const QString& path, const QString& text, QString* error)
{
    return platform::safesave::appendWhole(path, text.toUtf8() + "\r\n", error);
}

} // namespace

void LockLog()
{
    logLock().lock();
}

void UnlockLog()
{
    logLock().unlock();
}

bool LogMessage(const QString& text, const QString& logFile, bool bShowMessageBox)
{
    bool written = true;
    QString reason;
    if (!logFile.isEmpty()) {
        // A copy of the program that holds the lock for long is stuck: the
        // line is written without the lock rather than this run stuck too.
        const bool locked = logLock().lock(kLogLockWaitMs);
        if (!locked)
            toStandardError(QStringLiteral("The log lock could not be had; writing without it: ") + logFile);
        written = appendLine(logFile, text, &reason);
        if (locked)
            logLock().unlock();
    }
    if (!written) {
        toStandardError(QStringLiteral("Cannot write to the log file ") + logFile + QStringLiteral(" (") + reason
                        + QStringLiteral("): ") + text);
        return false;
    }
    // The box is shown without the lock held: a box nobody closes must not
    // stop every other copy of the program from logging.
    if (bShowMessageBox)
        platform::ui::message(text, QStringLiteral("Kestrane"), platform::ui::Icon::Information);
    return true;
}

void LogDetail(const QString& text)
{
    const QString detail = text.trimmed();
    if (detail.isEmpty())
        return;
    toStandardError(detail);
    if (!gsLogFile.isEmpty())
        LogMessage(detail, gsLogFile, false);
}

QString TextBeforeNull(const QString& text)
{
    const qsizetype at = text.indexOf(QChar(0));
    return at < 0 ? text : text.left(at);
}

QString TrimAtNull(const QString& text)
{
    return TextBeforeNull(text);
}

QString ProgressDots(const QString& text)
{
    static std::atomic_int counter{0};
    int n = counter.load();
    while (!counter.compare_exchange_weak(n, (n + 1) % 31)) {
    }
    return text.left(2 * n);
}

QString RemoveQuotes(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char('"'));
    return out;
}

bool TryStringToDouble(const QString& text, double& value)
{
    bool ok = false;
    const double v = QLocale().toDouble(text.trimmed(), &ok);
    if (ok)
        value = v;
    return ok;
}

double StringToDouble(const QString& text, double def)
{
    double value = 0;
    if (TryStringToDouble(text, value))
        return value;
    QString other = text;
    if (other.contains(QLatin1Char('.')))
        other.replace(QLatin1Char('.'), QLatin1Char(','));
    else
        other.replace(QLatin1Char(','), QLatin1Char('.'));
    if (TryStringToDouble(other, value))
        return value;
    return def;
}

QString FormatElapsedTime(qint32 seconds, short style, const QString& def)
{
    if (seconds < 0)
        return def;
    const qint32 days = seconds / 86400;
    const qint32 hours = seconds / 3600 % 24;
    const qint32 minutes = seconds / 60 % 60;
    const qint32 secs = seconds % 60;
    auto two = [](qint32 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    QString out;
    if (style == 1) {
        if (days != 0)
            out += QString::number(days) + QStringLiteral("d ");
        return out + QString::number(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(secs);
    }
    if (style == 2) {
        if (days != 0)
            out += QString::number(days) + (days == 1 ? QStringLiteral(" day ") : QStringLiteral(" days, "));
        out += QString::number(hours) + (hours == 1 ? QStringLiteral("hr ") : QStringLiteral("hrs "));
        out += two(minutes) + (minutes == 1 ? QStringLiteral("min ") : QStringLiteral("mins "));
        return out + two(secs) + (secs == 1 ? QStringLiteral("sec ") : QStringLiteral("secs"));
    }
    if (days != 0)
        out += QString::number(days) + QStringLiteral("d ");
    return out + QString::number(hours) + QStringLiteral("h ") + two(minutes) + QStringLiteral("m ") + two(secs)
           + QLatin1Char('s');
}

QString CaughtExceptionText()
{
    try {
        throw;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
