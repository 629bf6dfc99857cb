/*
 * Temporary files, existence checks, copying and single deletions are handed to the platform
 * layer, while folder splitting, wildcard deletion and retrying are worked out here.
 * DeleteFileWithRetry repeats KillFile, which splits the path with FolderOfPath and passes one
 * name at a time to removeOne. Nothing is kept between calls; results come back as return values,
 * plus an error number from CopyFileSafe.
 */
#include "kestrane/common/modutilityfile.h"

#include "platform/core/filecopy.h"
#include "platform/core/folders.h"
#include "platform/core/safesave.h"
#include "platform/core/scratchfiles.h"
#include "platform/core/tempnames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

bool hasWildcard(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// "*" and "?" as the old wildcards; everything else, "[" included, literal.
QRegularExpression wildcardPattern(const QString& pattern)
{
    QString rx;
    for (QChar c : pattern) {
        if (c == QLatin1Char('*'))
            rx += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    // Anchoring makes the whole name match: "a?.doc" takes "ab.doc" but neither "ab.docx" nor
    // "xab.doc".
    return QRegularExpression(QRegularExpression::anchoredPattern(rx));
}

// A name (a link itself) goes; a folder, or a file of the user's this run
// reads, stays. The run's own scratch files (an engine's input among them)
// go whenever asked.
bool removeOne(const QString& path)
{
    return platform::scratch::removeRunFile(path);
}

} // namespace

QString MakeTempFileName(const QString& prefix)
{
    return platform::createTempFile(prefix, QStringLiteral(".DOC"));
}

bool FileExists(const QString& path)
{
    return platform::fileExists(path);
}

bool FolderExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return false;
    ::closedir(dir);
    return true;
}

bool CopyFileSafe(const QString& source, const QString& target, short& errorNumber)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Events run only on the application's own thread. Their handlers finish before the copy
    // starts, so callers must expect program state to change during this call.
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
    const short e = copyFileOver(source, target);
    // After a success errorNumber keeps the caller's old value, so the result has to be tested
    // first.
    if (e != 0)
        errorNumber = e;
    return e == 0;
}

short copyFileOver(const QString& source, const QString& target)
{
    return platform::copyFileOver(source, target);
}

QString FolderOfPath(const QString& path)
{
    const qsizetype at = path.lastIndexOf(QLatin1Char('/'));
    return at < 0 ? QString() : path.left(at + 1);
}

bool DeleteFileWithRetry(const QString& path, int maxWaits, int waitMs)
{
    if (!FileExists(path))
        return true;
    if (KillFile(path))
        return true;
    for (int waits = 1;; ++waits) {
        // The wait blocks the calling thread: with the default arguments, a file that stays
        // undeletable holds it for about 21 seconds.
        QThread::msleep(static_cast<unsigned long>(waitMs > 0 ? waitMs : 0));
        if (waits >= maxWaits)
            return false;
        if (KillFile(path))
            return true;
    }
}

bool KillFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString folder = FolderOfPath(path);
    const QString name = path.mid(folder.size());
    if (!hasWildcard(name))
        return removeOne(path);
    QString pattern = name;
    // "*.*" stands for every name here; taken literally it would demand a dot and skip "README".
    if (pattern == QLatin1String("*.*"))
        pattern = QStringLiteral("*");
    const QRegularExpression re = wildcardPattern(pattern);
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    QDir::Filters filters = QDir::Files | QDir::System | QDir::NoDotAndDotDot;
    // Dot files join only when the pattern itself starts with a dot, so "*" leaves ".profile"
    // alone.
    if (pattern.startsWith(QLatin1Char('.')))
        filters |= QDir::Hidden;
    bool any = false;
    bool all = true;
    for (const QString& entry : dir.entryList(filters)) {
        if (!re.match(entry).hasMatch())
            continue;
        any = true;
        // removeOne stands before "&&" so that one failure does not keep the later matches from
        // being tried.
        all = removeOne(dir.filePath(entry)) && all;
    }
    return any && all;
}

QString GetTempFolder()
{
    return platform::tempFolder();
}

QString RemoveTrailingBackslash(const QString& path)
{
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        return path.left(path.size() - 1);
    return path;
}
