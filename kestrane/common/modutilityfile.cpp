#include "kestrane/common/modutilityfile.h"

#include "platform/core/folders.h"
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

constexpr short kErrFileNotFound = 53;
constexpr short kErrIo = 57;
constexpr short kErrDiskFull = 61;
constexpr short kErrPermission = 70;
constexpr short kErrAccess = 75;
constexpr short kErrPathNotFound = 76;

short errorForTarget(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR: return kErrPathNotFound;
    case ENOSPC:
    case EDQUOT: return kErrDiskFull;
    default: return kErrAccess;
    }
}

// One copy attempt; 0 or the error number.
short copyOnce(const QByteArray& source, const QByteArray& target)
{
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno == ENOENT || errno == ENOTDIR ? kErrFileNotFound : kErrAccess;
    struct stat sst
    {};
    if (::fstat(in, &sst) != 0 || !S_ISREG(sst.st_mode)) {
        ::close(in);
        return kErrAccess;
    }
    // Truncating the target when it is the source itself would destroy it.
    struct stat tst
    {};
    if (::stat(target.constData(), &tst) == 0 && tst.st_dev == sst.st_dev && tst.st_ino == sst.st_ino) {
        ::close(in);
        return kErrPermission;
    }
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, sst.st_mode & 0777);
    if (out < 0) {
        const short e = errorForTarget(errno);
        ::close(in);
        return e;
    }
    short result = 0;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result = kErrIo;
            break;
        }
        ssize_t done = 0;
        while (done < n && result == 0) {
            const ssize_t w = ::write(out, buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                result = errno == ENOSPC || errno == EDQUOT ? kErrDiskFull : kErrIo;
            else
                done += w;
        }
        if (result != 0)
            break;
    }
    if (::close(out) != 0 && result == 0)
        result = kErrIo;
    ::close(in);
    return result;
}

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
    return QRegularExpression(QRegularExpression::anchoredPattern(rx));
}

bool removeOne(const QByteArray& path)
{
    struct stat st
    {};
    if (::lstat(path.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return ::unlink(path.constData()) == 0;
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
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
    const short e = copyFileOver(source, target);
    if (e != 0)
        errorNumber = e;
    return e == 0;
}

short copyFileOver(const QString& source, const QString& target)
{
    const QByteArray src = QFile::encodeName(source);
    const QByteArray dst = QFile::encodeName(target);
    short e = copyOnce(src, dst);
    if (e == kErrAccess) {
        struct stat st
        {};
        const bool existed = ::stat(dst.constData(), &st) == 0 && S_ISREG(st.st_mode);
        if (existed && ::chmod(dst.constData(), (st.st_mode & 07777) | S_IWUSR) == 0) {
            e = copyOnce(src, dst);
            // A read-only target stays read-only (the archive bit of the
            // old system has no counterpart here).
            ::chmod(dst.constData(), st.st_mode & 07777);
        }
    }
    return e;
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
        return removeOne(QFile::encodeName(path));
    QString pattern = name;
    if (pattern == QLatin1String("*.*"))
        pattern = QStringLiteral("*");
    const QRegularExpression re = wildcardPattern(pattern);
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    QDir::Filters filters = QDir::Files | QDir::System | QDir::NoDotAndDotDot;
    if (pattern.startsWith(QLatin1Char('.')))
        filters |= QDir::Hidden;
    bool any = false;
    bool all = true;
    for (const QString& entry : dir.entryList(filters)) {
        if (!re.match(entry).hasMatch())
            continue;
        any = true;
        all = removeOne(QFile::encodeName(dir.filePath(entry))) && all;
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
