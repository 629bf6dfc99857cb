// File helpers of the spreadsheet conversion control.
#include "converters/gridmorph/gridmorphfiles.h"

#include "platform/core/filecopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace gridmorph {

bool FileExists(const QString& path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return false;
    return QFileInfo(trimmed).isFile();
}

bool FolderExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString FolderOfPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

bool MoveFile(const QString& source, const QString& target)
{
    // Through the safe save: the target is replaced whole or not at all,
    // and never when it is a file the run reads.
    if (platform::copyFileOver(source, target) != 0)
        return false;
    QFile file(source);
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    return file.remove();
}

PerSheetName::PerSheetName(const QString& target)
{
    m_folder = FolderOfPath(target);
    const QString name = target.mid(m_folder.size());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        m_base = name;
    } else {
        m_base = name.left(dot);
        m_extension = name.mid(dot + 1);
    }
}

std::optional<QString> PerSheetName::forLabel(const QString& label) const
{
    if (label == QLatin1String(".") || label == QLatin1String(".."))
        return std::nullopt;
    QString safe = label;
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    safe.replace(QLatin1Char('\\'), QLatin1Char('_'));
    safe.replace(QChar(u'\0'), QLatin1Char('_'));
    QString name = m_folder + m_base + QLatin1Char('-') + safe;
    if (!m_extension.isEmpty())
        name += QLatin1Char('.') + m_extension;
    return name;
}

} // namespace gridmorph
