/*
 * Creates folder trees, moves files through copyFileOver followed by a delete, and takes the last
 * name out of a path by its text alone.
 */
#include "kestrane/common/modutilityfilesystemobject.h"

#include "kestrane/common/modutilityfile.h"
#include "platform/core/safesave.h"

#include <QDir>

void CreateFolderTree(const QString& path)
{
    if (!path.isEmpty())
        QDir().mkpath(path);
}

bool MoveFile(const QString& source, const QString& target)
{
    // Copied, not renamed: the target keeps its own permissions.
    if (copyFileOver(source, target) != 0)
        return false;
    // Reached only once the copy has reported 0, so a failed copy leaves the source in place.
    return platform::safesave::removeFile(source);
}

QString FileNameOfPath(const QString& path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const QString name = p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
    // For "/" the loop above keeps the slash, and the name after it comes out empty.
    if (name.isEmpty() || name == QLatin1String("/") || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return name + QLatin1Char('.');
    return name.left(dot) + QLatin1Char('.') + name.mid(dot + 1);
}
