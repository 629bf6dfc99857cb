#include "kestrane/common/modutilitystring.h"

#include "platform/core/locks.h"
#include "platform/core/ui.h"

#include <QFile>
#include <QLocale>

#include <atomic>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace {

platform::NamedLock& logLock()
{
    static platform::NamedLock lock(QStringLiteral("Folioshift_Global_Mutex"));
    return lock;
}

// One write() per line, so lines of processes that share the file but not
// our lock still never interleave inside a line.
bool appendLine(const QString& path, const QString& text)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray line = text.toUtf8() + "\r\n";
    qsizetype done = 0;
    bool ok = true;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + done, size_t(line.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += n;
    }
    return ::close(fd) == 0 && ok;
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
    LockLog();
    const bool written = logFile.isEmpty() || appendLine(logFile, text);
    // The box is shown after the lock is given back: a box nobody closes
    // must not stop every other copy of the program from logging.
    UnlockLog();
    if (!written)
        return false;
    if (bShowMessageBox)
        platform::ui::message(text, QStringLiteral("Kestrane"), platform::ui::Icon::Information);
    return true;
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
