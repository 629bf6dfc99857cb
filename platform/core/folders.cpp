// Folder answers shared by every component. Private folders are created
// 0700 and refused when another user owns them, so a planted folder in a
// shared /tmp cannot capture our temporary files.
#include "platform/core/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A lone "/" is kept, since the loop stops at one character: "/a//" becomes "/a", while "//"
// becomes "/".
QString stripTrailingSlashes(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString configHome()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME counts as unset, so the settings never depend on the current
    // folder.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return stripTrailingSlashes(base);
}

// Creates the folder (and its parents) and makes sure it is ours and 0700.
bool ensurePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // mkpath also succeeds for a folder that already exists, so the checks below judge an old
    // folder as strictly as a new one.
    if (!QDir().mkpath(path))
        return false;
    struct stat st
    {};
    // lstat looks at a link itself rather than at its target, so a link in the last place of the
    // path fails the S_ISDIR test even when it points to a folder of ours.
    if (::lstat(native.constData(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

} // namespace

QString programFolder()
{
    const QString home = qEnvironmentVariable("KESTRANE_HOME");
    if (!home.isEmpty())
        return stripTrailingSlashes(QDir::cleanPath(home));
    // applicationDirPath needs the application object. Without KESTRANE_HOME, a call made before
    // that object exists answers with the current folder, and later calls may answer differently.
    if (QCoreApplication::instance())
        return stripTrailingSlashes(QCoreApplication::applicationDirPath());
    return stripTrailingSlashes(QDir::currentPath());
}

QString programDataFolder()
{
    const QString folder = programFolder();
    // Asked afresh at each call, so the answer follows a change of the folder's permissions while
    // the program runs.
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
        return folder;
    return settingsFolder();
}

QString kestraneIniPath()
{
    return joinPath(programDataFolder(), QStringLiteral("Kestrane.INI"));
}

QString systemFolderPath()
{
    QString folder = qEnvironmentVariable("KESTRANE_SYSDIR");
    if (folder.isEmpty())
        folder = configHome() + QStringLiteral("/kestrane/system");
    return stripTrailingSlashes(QDir::cleanPath(folder));
}

QString systemFolder()
{
    // Callers must test for the empty text before joining: joinPath returns the bare name for an
    // empty folder, which would land in the current folder.
    const QString folder = systemFolderPath();
    if (!ensurePrivateFolder(folder))
        return QString();
    return folder;
}

QString tempFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A runtime folder that is missing, or whose subfolder is refused, is no failure yet: control
    // falls through to the temporary folder below.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()) {
        const QString folder = stripTrailingSlashes(runtime) + QStringLiteral("/kestrane");
        if (ensurePrivateFolder(folder))
            return folder + QLatin1Char('/');
    }
    QString tmp = qEnvironmentVariable("TMPDIR");
    if (tmp.isEmpty() || !QDir::isAbsolutePath(tmp))
        tmp = QStringLiteral("/tmp");
    // The user id keeps users who share /tmp apart: user 1000 gets /tmp/kestrane-1000/.
    const QString folder = stripTrailingSlashes(tmp) + QStringLiteral("/kestrane-") + QString::number(::geteuid());
    // A folder someone else made (or a link planted in its place) is never
    // used: temporary files would be theirs to read or replace.
    if (!ensurePrivateFolder(folder))
        return QString();
    return folder + QLatin1Char('/');
}

QString settingsFolder()
{
    const QString folder = configHome() + QStringLiteral("/kestrane");
    QDir().mkpath(folder);
    return folder;
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    QString left = folder;
    while (left.size() > 1 && left.endsWith(QLatin1Char('/')))
        left.chop(1);
    // Leading slashes of the name are dropped, so an absolute name still lands below the folder:
    // "/a/" and "/b" give "/a/b".
    qsizetype start = 0;
    while (start < name.size() && name.at(start) == QLatin1Char('/'))
        ++start;
    if (left == QLatin1String("/"))
        return left + name.mid(start);
    return left + QLatin1Char('/') + name.mid(start);
}

QString resolveProgramPath(const QString& value)
{
    QString path = value;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only a bare name is moved to the program folder; "sub\x.txt" comes back as "sub/x.txt",
    // still relative to the current folder.
    if (path.isEmpty() || path.contains(QLatin1Char('/')))
        return path;
    return joinPath(programFolder(), path);
}

QString resolveProgramOutputPath(const QString& value)
{
    QString path = value;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || path.contains(QLatin1Char('/')))
        return path;
    return joinPath(programDataFolder(), path);
}

bool fileExists(const QString& path)
{
    const QString p = path.trimmed();
    if (p.isEmpty())
        return false;
    struct stat st
    {};
    return ::stat(QFile::encodeName(p).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool matchesFileTypes(const QString& name, const QString& types)
{
    // Tested before the name is looked at, so ".*" also accepts names without an extension.
    if (types.contains(QLatin1String(".*")))
        return true;
    if (types.isEmpty() || name.isEmpty())
        return false;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    // A substring test lets a shorter extension match a longer one: "a.c" gives ".C", which occurs
    // in "*.CPP". Only the last extension counts, so "x.tar.gz" is looked up as ".GZ".
    return types.toUpper().contains(name.mid(dot).toUpper());
}

} // namespace platform
