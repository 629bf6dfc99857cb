#include "platform/core/tempnames.h"

#include "platform/core/folders.h"
#include "platform/core/runfiles.h"
#include "platform/core/safesavefile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <unistd.h>

namespace platform {

namespace {

QString safePrefix(const QString& prefix)
{
    QString p = prefix.left(3);
    for (QChar& c : p) {
        if (c == QLatin1Char('/') || c.isNull())
            c = QLatin1Char('_');
    }
    return p;
}

} // namespace

QString createTempFile(const QString& prefix, const QString& ending, const QString& folder)
{
    QString dir = folder.isEmpty() ? runFolder() : folder;
    if (dir.isEmpty())
        return QString();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    QString safeEnding = ending;
    safeEnding.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString head = dir + safePrefix(prefix);
    // Four hex digits as the classic names have; widen only when a folder
    // is crowded with them.
    for (int attempt = 0; attempt < 256; ++attempt) {
        const quint32 width = attempt < 64 ? 0xFFFFu : 0xFFFFFFFFu;
        const quint32 n = QRandomGenerator::global()->generate() & width;
        const QString path = head + QString::number(n, 16).toUpper() + safeEnding;
        const int fd = safesave::createNewFile(QFile::encodeName(path).toStdString(), 0600);
        if (fd >= 0) {
            ::close(fd);
            // The run's end removes it, and a later run when this one was
            // killed (runfiles.h), unless the caller keeps it.
            noteTempFile(path);
            return path;
        }
        if (fd != -EEXIST)
            return QString();
    }
    return QString();
}

} // namespace platform
