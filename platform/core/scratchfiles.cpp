/*
 * Writes, copies, renames and removes files by name, after checking that the name lies in a
 * private folder. A path is first reduced to a location, its folder's real path plus the
 * unfollowed last name, and that location is compared with the canonical roots. Writing uses the
 * stricter check, which also follows a link in the last name; removing and renaming need only the
 * name itself to be private, since they act on the link and not on what it leads to. System calls
 * get the location rather than the caller's path, so they act on the name that was checked.
 */
#include "platform/core/scratchfiles.h"

#include "platform/core/folders.h"
#include "platform/core/safesave.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::scratch {

namespace {

// The canonical form of path without following its last name: its
// folder's real path joined with that name; the empty text when the folder
// does not exist or the name is "." or "..".
QString realLocation(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    // Only the folder is resolved, because canonicalFilePath() gives an empty text for something
    // that does not exist, and a file about to be created must still get a location.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : joinPath(folder, name);
}

bool isInside(const QString& location, const QString& root)
{
    if (root.isEmpty())
        return false;
    // The closing slash keeps a sibling out: with root "/t/a", "/t/ab/x" does not start with
    // "/t/a/". The root itself does not count as inside either.
    const QString base = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return location.startsWith(base);
}

// This run's folders in the system folder: run-<pid>-XXXXXX.
bool isOwnRunFolderIn(const QString& location, const QString& system)
{
    if (!isInside(location, system))
        return false;
    // With system "/t" and location "/t/run-12-AbC123/x", rest is "run-12-AbC123/x" and first is
    // "run-12-AbC123", which matches only in the process with id 12.
    const QString rest = location.mid(system.size() + (system.endsWith(QLatin1Char('/')) ? 0 : 1));
    const QString first = rest.section(QLatin1Char('/'), 0, 0);
    static const QRegularExpression run(QStringLiteral("^run-(\\d+)-[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch m = run.match(first);
    return m.hasMatch() && m.captured(1).toLongLong() == qint64(::getpid());
}

bool inPrivateFolder(const QString& location)
{
    if (location.isEmpty())
        return false;
    const QString temp = tempFolder();
    // Both sides must be canonical for the prefix comparison to hold. A root that does not exist
    // becomes empty, which isInside() refuses.
    if (!temp.isEmpty() && isInside(location, QFileInfo(temp).canonicalFilePath()))
        return true;
    const QString system = systemFolder();
    return !system.isEmpty() && isOwnRunFolderIn(location, QFileInfo(system).canonicalFilePath());
}

// Callback for nftw(): a nonzero result stops the walk. An entry that has already vanished counts
// as removed.
int removeEntry(const char* path, const struct stat*, int type, struct FTW*)
{
    const int result = type == FTW_DP ? ::rmdir(path) : ::unlink(path);
    return result == 0 || errno == ENOENT ? 0 : -1;
}

// True when the name itself lies in the private folder, wherever a link of
// that name leads: enough to remove or rename the name.
bool nameIsPrivate(const QString& path)
{
    return inPrivateFolder(realLocation(path));
}

} // namespace

bool isPrivate(const QString& path)
{
    const QString location = realLocation(path);
    if (!inPrivateFolder(location))
        return false;
    // A link in the private folder may lead anywhere: what it names must
    // be private as well, or nothing is done through that name.
    struct stat info
    {};
    if (::lstat(QFile::encodeName(location).constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
        const QString target = QFileInfo(location).canonicalFilePath();
        // An empty target means the link leads to nothing that exists; it passes, as writeFile()
        // unlinks the link before creating the file.
        return target.isEmpty() || inPrivateFolder(target);
    }
    return true;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!isPrivate(path))
        return fail(QStringLiteral("Not in the private temporary folder: ") + path);
    const QByteArray name = QFile::encodeName(realLocation(path));
    struct stat info
    {};
    // Anything but a regular file is unlinked first, so that open() makes a new file instead of
    // following a link or opening a pipe; a folder is refused.
    if (::lstat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode) || ::unlink(name.constData()) != 0)
            return fail(QString::fromLocal8Bit(std::strerror(S_ISDIR(info.st_mode) ? EISDIR : errno)));
    }
    // O_NOFOLLOW makes the open fail if a link takes the name after the lstat() above. The mode
    // applies only to a newly made file.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    int failure = 0;
    // write() may take only part: if 4 of 10 bytes go out, the next round sends 6 from offset 4. A
    // result of 0 is reported as a full disk, so the loop cannot spin.
    for (qsizetype done = 0; failure == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failure = n < 0 ? errno : ENOSPC;
        else
            done += n;
    }
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    return failure == 0 || fail(QString::fromLocal8Bit(std::strerror(failure)));
}

bool copyFile(const QString& source, const QString& target, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    // The source is read into memory before writeFile() truncates the target.
    return writeFile(target, in.readAll(), error);
}

bool removeFile(const QString& path)
{
    if (!nameIsPrivate(path))
        return false;
    const QByteArray name = QFile::encodeName(realLocation(path));
    struct stat info
    {};
    return ::lstat(name.constData(), &info) == 0 && !S_ISDIR(info.st_mode) && ::unlink(name.constData()) == 0;
}

bool removeRunFile(const QString& path)
{
    return isPrivate(path) ? removeFile(path) : safesave::removeFile(path);
}

bool renameEntry(const QString& from, const QString& to)
{
    if (!nameIsPrivate(from) || !nameIsPrivate(to))
        return false;
    // rename() does not cross file systems, so this returns false when the two names lie on
    // different ones.
    return ::rename(QFile::encodeName(realLocation(from)).constData(), QFile::encodeName(realLocation(to)).constData())
           == 0;
}

bool removeFolder(const QString& folder)
{
    QString path = folder;
    // A trailing slash would leave fileName() empty, and the folder would be refused: "/t/a/" has
    // to become "/t/a".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString location = realLocation(path);
    if (!nameIsPrivate(path))
        return false;
    const QByteArray name = QFile::encodeName(location);
    struct stat info
    {};
    // lstat() sees a link as a link, so a link to a folder is refused here, as is a missing name.
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    // Depth first, links removed as names, never crossing into another
    // file system.
    return ::nftw(name.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT) == 0;
}

} // namespace platform::scratch
